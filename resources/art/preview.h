// A contact sheet of everything make_art wrote, enlarged and shown the way the program
// uses it (captions over the tree banners, text over the notices), for review only.
#pragma once

#include "paint_kit.h"

namespace pzr::art {

void writeContactSheet(const Output& out, const QString& file);

}  // namespace pzr::art
