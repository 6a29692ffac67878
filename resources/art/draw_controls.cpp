/*
 * Draws the toolbar strip, the round arrow buttons and the quick filter buttons. Each group is a
 * local table of symbols and colours that a loop turns into images: the toolbar's become cells of
 * one strip, the others go out as separate PNG pictures. drawControls runs the three, which share
 * nothing but the output.
 */
#include "art_groups.h"
#include "glyphs.h"

namespace pzr::art {

namespace {

void drawToolbar(const Output& out) {
    // In index order (see ToolbarPicture).
    const struct {
        Glyph glyph;
        const TileColours& tile;
    } tools[] = {
        {Glyph::Sync, tile::kTeal},      {Glyph::Envelope, tile::kBlue},
        {Glyph::Gear, tile::kBlue},      {Glyph::Plus, tile::kTeal},
        {Glyph::Bookmark, tile::kBlue},  {Glyph::Star, tile::kBlue},
        {Glyph::Person, tile::kBlue},    {Glyph::Warning, tile::kOrange},
        {Glyph::Heart, tile::kBlue},     {Glyph::Chat, tile::kBlue},
        {Glyph::Question, tile::kBlue},  {Glyph::Server, tile::kSlate},
        {Glyph::Magnifier, tile::kBlue}, {Glyph::Shield, tile::kRed},
        {Glyph::Envelope, tile::kAmber}, {Glyph::DoubleCheck, tile::kBlue},
        {Glyph::Bookmark, tile::kRed},
    };
    // A row's place in the table is its cell index: the blue envelope is cell 1 and the amber one
    // cell 14. Inserting a row in the middle shifts the cells after it.
    std::vector<QImage> cells;
    for (const auto& tool : tools)
        cells.push_back(glyphTile(kToolbar.width, 2, tool.tile, tool.glyph, Qt::white, 5));
    out.strip(kToolbar, cells);
}

void drawArrows(const Output& out) {
    const struct {
        const Picture& picture;
        Glyph glyph;
    } arrows[] = {
        {kArrowLeft, Glyph::ChevronLeft},
        {kArrowRight, Glyph::ChevronRight},
        {kArrowUp, Glyph::ChevronDown},  // f_up brings the toolbar down into view
        {kArrowDown, Glyph::ChevronUp},  // f_down folds it away
    };
    for (const auto& a : arrows) {
        QImage image = canvas(a.picture.width, a.picture.height);
        QPainter p;
        beginPainter(p, image);
        const QRectF box(0.5, 0.5, a.picture.width - 1, a.picture.height - 1);
        // Half the width as corner radius makes a square picture's tile a disc.
        drawTile(p, box, box.width() / 2, tile::kTeal.top, tile::kTeal.bottom);
        drawGlyph(p, a.glyph, box.adjusted(3.5, 3.5, -3.5, -3.5), Qt::white);
        // Ends painting before the image is written, as the painter itself lives to the end of the
        // loop body.
        p.end();
        out.png(a.picture, image);
    }
}

void drawQuickFilters(const Output& out) {
    // The active column, not the picture's name, decides the ink: white when set, slate otherwise.
    // The tile is chosen separately in each row, so the two must be kept in agreement.
    const struct {
        const Picture& picture;
        Glyph glyph;
        bool active;
        TileColours tile;
    } buttons[] = {
        {kNewOn, Glyph::Star, true, {QColor(0xf2, 0x64, 0x64), QColor(0xc0, 0x26, 0x2d)}},
        {kNewOff, Glyph::Star, false, tile::kIdle},
        {kRateOff, Glyph::Bars, true, tile::kAmber},
        {kRateOn, Glyph::Bars, false, tile::kIdle},
        {kKilOn, Glyph::Trash, true, tile::kSlate},
        {kKilOff, Glyph::Trash, false, tile::kIdle},
    };
    for (const auto& b : buttons) {
        const QColor ink = b.active ? QColor(Qt::white) : brand::kSlate;
        out.png(b.picture, glyphTile(b.picture.width, 1, b.tile, b.glyph, ink, 4));
    }
}

}  // namespace

void drawControls(const Output& out) {
    drawToolbar(out);
    drawArrows(out);
    drawQuickFilters(out);
}

}  // namespace pzr::art
