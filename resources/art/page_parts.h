// Shared by the drawings of the details page: the colours of the places the pictures sit
// in, and the pieces several of them are made of. Internal to make_art.
#pragma once

#include <QPainterPath>

#include "glyphs.h"
#include "paint_kit.h"

namespace pzr::art::page {

// The colours of pzr.css each picture sits on, and the two drawn here for answers.
namespace on {
inline const QColor kTitleBar(0x35, 0x50, 0x6e);
inline const QColor kPaper(0xf6, 0xf3, 0xec);
inline const QColor kWhite(0xff, 0xff, 0xff);
inline const QColor kCommentHead(0xef, 0xe8, 0xda);
inline const QColor kRemoved(0xfb, 0xed, 0xea);
inline const QColor kAnswerHead(0xf6, 0xf1, 0xe7);
inline const QColor kMailHead(0x5e, 0x70, 0x73);
}  // namespace on

inline const QColor kLine(0xd9, 0xd0, 0xbe);     // box borders of the page
inline const QColor kMuted(0x8c, 0x82, 0x73);    // quiet text of the page
inline const QColor kOldPost(0xb0, 0x9e, 0x80);  // comments seen before
inline const TileColours kTitleIdle{QColor(0x56, 0x70, 0x8f), QColor(0x40, 0x59, 0x77)};
inline const TileColours kPaperIdle{QColor(0xf1, 0xec, 0xe2), QColor(0xdc, 0xd3, 0xc3)};

// The manifest entry of a file in cache/; make_art stops when there is none.
const PagePicture& find(std::string_view name);
// A transparent canvas of the picture's size.
QImage blank(std::string_view name);
// Writes the picture, finished on the colour it sits on.
void put(const Output& out, std::string_view name, const QImage& image, const QColor& matte);

// A rounded button with a symbol and a short label.
QImage labelButton(std::string_view name, const TileColours& tile, Glyph glyph,
                   const QString& label, const QColor& ink);
// A piece of the band under the comment box and at the page foot: the title bar's colour
// with a mint line on top; its bottom left (corner < 0) or right (> 0) end rounded.
QImage bandPiece(std::string_view name, int corner, double radius);

}  // namespace pzr::art::page
