#include "art_groups.h"
#include "glyphs.h"

namespace pzr::art {

namespace {

struct TileColours {
    QColor top, bottom;
};

const TileColours kBlueTile{QColor(0x2b, 0x7b, 0xe0), QColor(0x0d, 0x40, 0x94)};
const TileColours kTealTile{QColor(0x1c, 0xb5, 0xb0), QColor(0x0a, 0x6e, 0x86)};
const TileColours kSlateTile{QColor(0x5d, 0x70, 0x8a), QColor(0x2c, 0x3a, 0x50)};
const TileColours kAmberTile{QColor(0xfb, 0xbf, 0x24), QColor(0xd9, 0x6a, 0x06)};
const TileColours kOrangeTile{QColor(0xfb, 0x8c, 0x3c), QColor(0xc2, 0x41, 0x0c)};
const TileColours kRedTile{QColor(0xf2, 0x64, 0x64), QColor(0xb4, 0x1c, 0x1c)};
const TileColours kIdleTile{QColor(0xf7, 0xf9, 0xfb), QColor(0xdc, 0xe2, 0xe9)};

QImage tileIcon(int size, double margin, const TileColours& tile, Glyph glyph, const QColor& ink,
                double glyphInset) {
    QImage image = canvas(size, size);
    QPainter p;
    beginPainter(p, image);
    const QRectF box(margin, margin, size - 2 * margin, size - 2 * margin);
    drawTile(p, box, box.width() * 0.25, tile.top, tile.bottom);
    drawGlyph(p, glyph, box.adjusted(glyphInset, glyphInset, -glyphInset, -glyphInset), ink);
    return image;
}

void drawToolbar(const Output& out) {
    // In index order (see ToolbarPicture).
    const struct {
        Glyph glyph;
        const TileColours& tile;
    } tools[] = {
        {Glyph::Sync, kTealTile},      {Glyph::Envelope, kBlueTile},
        {Glyph::Gear, kBlueTile},      {Glyph::Plus, kTealTile},
        {Glyph::Bookmark, kBlueTile},  {Glyph::Star, kBlueTile},
        {Glyph::Person, kBlueTile},    {Glyph::Warning, kOrangeTile},
        {Glyph::Heart, kBlueTile},     {Glyph::Chat, kBlueTile},
        {Glyph::Question, kBlueTile},  {Glyph::Server, kSlateTile},
        {Glyph::Magnifier, kBlueTile}, {Glyph::Shield, kRedTile},
        {Glyph::Envelope, kAmberTile}, {Glyph::DoubleCheck, kBlueTile},
        {Glyph::Bookmark, kRedTile},
    };
    std::vector<QImage> cells;
    for (const auto& tool : tools)
        cells.push_back(tileIcon(kToolbar.width, 2, tool.tile, tool.glyph, Qt::white, 5));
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
        drawTile(p, box, box.width() / 2, kTealTile.top, kTealTile.bottom);
        drawGlyph(p, a.glyph, box.adjusted(3.5, 3.5, -3.5, -3.5), Qt::white);
        p.end();
        out.png(a.picture, image);
    }
}

void drawQuickFilters(const Output& out) {
    const struct {
        const Picture& picture;
        Glyph glyph;
        bool active;
        TileColours tile;
    } buttons[] = {
        {kNewOn, Glyph::Star, true, {QColor(0xf2, 0x64, 0x64), QColor(0xc0, 0x26, 0x2d)}},
        {kNewOff, Glyph::Star, false, kIdleTile},
        {kRateOff, Glyph::Bars, true, kAmberTile},
        {kRateOn, Glyph::Bars, false, kIdleTile},
        {kKilOn, Glyph::Trash, true, kSlateTile},
        {kKilOff, Glyph::Trash, false, kIdleTile},
    };
    for (const auto& b : buttons) {
        const QColor ink = b.active ? QColor(Qt::white) : brand::kSlate;
        out.png(b.picture, tileIcon(b.picture.width, 1, b.tile, b.glyph, ink, 4));
    }
}

}  // namespace

void drawControls(const Output& out) {
    drawToolbar(out);
    drawArrows(out);
    drawQuickFilters(out);
}

}  // namespace pzr::art
