// One function per group of pictures; each writes its files through `out`.
#pragma once

#include "paint_kit.h"

namespace pzr::art {

void drawBrand(const Output& out);     // application and tray icons, logo, busy animation
void drawLoading(const Output& out);   // loading window background and progress pictures
void drawControls(const Output& out);  // toolbar, panel arrows, quick-filter buttons
void drawTree(const Output& out);      // category tree banners
void drawList(const Output& out);      // image lists of the post list
void drawLive(const Output& out);      // live notice pictures
void drawPage(const Output& out);      // details page: title bar, description, foot, editor
void drawComments(const Output& out);  // details page: the comment list
void drawSmileys(const Output& out);   // smileys and their index page

// The brand mark: a blue-to-teal tile with the spot symbol. frame < 0 draws it still;
// frame 0..kBusyAnimation.count-1 draws the spinning ring of the busy animation.
void drawMark(QPainter& p, const QRectF& box, int frame = -1);

}  // namespace pzr::art
