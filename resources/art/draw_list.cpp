/*
 * Draws the image strips for the rows and headers of the lists: status discs, format labels,
 * rating pips, category and link marks, watchlist arrows and mail states. The functions collect
 * cells in a vector and hand it to Output with the strip's manifest entry. The order of the cells
 * is the contract, since a cell is later found by its index alone. drawList runs the groups, and
 * none depends on another.
 */
#include <QLinearGradient>

#include "art_groups.h"
#include "glyphs.h"

namespace pzr::art {

namespace {

// Short labels of the group "a" values (format or platform), in value order.
const std::vector<QString> kIconLabels[4] = {
    {"DivX", "WMV", "MPG", "DVD5", "HD", "FOTO", "BD", "HDDVD", "WMVHD", "x264", "DVD9"},
    {"MP3", "WMA", "WAV", "OGG", "LOSSL", "DTS", "AAC", "APE", "FLAC"},
    {"WIN", "MAC", "LNX", "PSX", "PS2", "PSP", "XBOX", "X360", "GBA", "NGC", "NDS", "WII", "PS3",
     "PDA"},
    {"WIN", "MAC", "LNX", "OS/2", "PDA", "NAV"},
};

// A 9 pixel circle centred on (5, 5), made from a tile whose corner radius is half its side; the
// symbol sits one pixel inside it.
QImage disc(const QColor& top, const QColor& bottom, Glyph glyph) {
    QImage image = canvas(kStatus.width, kStatus.height);
    QPainter p;
    beginPainter(p, image);
    drawTile(p, QRectF(0.5, 0.5, 9, 9), 4.5, top, bottom);
    drawGlyph(p, glyph, QRectF(1.5, 1.5, 7, 7), Qt::white);
    return image;
}

void drawStatus(const Output& out) {
    // The third status has a plain dot instead of a Glyph, so it is drawn by hand on the same
    // circle that disc uses.
    QImage spot = canvas(kStatus.width, kStatus.height);
    {
        QPainter p;
        beginPainter(p, spot);
        drawTile(p, QRectF(0.5, 0.5, 9, 9), 4.5, brand::kBlue, brand::kNavy);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(5, 5), 1.8, 1.8);
    }
    // Cell 0 is the red cross, 1 the green plus and 2 the blue spot.
    out.strip(kStatus,
              {disc(QColor(0xf2, 0x64, 0x64), QColor(0xb4, 0x1c, 0x1c), Glyph::Cross),
               disc(QColor(0x4a, 0xd0, 0x86), QColor(0x15, 0x80, 0x4a), Glyph::Plus), spot});
}

void drawCategoryIcons(const Output& out) {
    for (int cat = 0; cat < 4; ++cat) {
        const Strip& strip = kCategoryIcons[cat];
        const CategoryColours c = categoryColours(cat);
        std::vector<QImage> cells;
        // The label's position becomes the cell index, so DVD9 is cell 10 of the first strip. New
        // labels belong at the end, and the strip's count in the manifest has to follow.
        for (const QString& label : kIconLabels[cat]) {
            QImage cell = canvas(strip.width, strip.height);
            QPainter p;
            beginPainter(p, cell);
            drawTile(p, QRectF(0.5, 0.5, strip.width - 1, strip.height - 1), 3,
                     mix(c.strong, c.dark, 0.25), mix(c.strong, c.dark, 0.6));
            // Labels differ in length, from "HD" to "WMVHD", so the text is fitted into the cell
            // less two pixels on each side.
            drawFittedText(p, QRectF(2, 0, strip.width - 4, strip.height), label, sansFont(9, true),
                           Qt::white);
            cells.push_back(cell);
        }
        out.strip(strip, cells);
    }
}

// Five pips, each worth two steps; a pip at one step is filled pale. The colour goes
// from red over amber to green with the rating.
void drawRating(const Output& out) {
    const QColor track(0xdf, 0xe5, 0xeb);
    std::vector<QImage> cells;
    // Ratings 0 to 10 inclusive give eleven cells, with the rating as index.
    for (int n = 0; n <= 10; ++n) {
        // 0 to 3 is red, 4 to 6 amber and 7 to 10 green; the lit pips of one cell share that
        // colour.
        const QColor fill = n <= 3   ? QColor(0xe5, 0x48, 0x4d)
                            : n <= 6 ? QColor(0xf0, 0x9a, 0x0b)
                                     : QColor(0x22, 0xa8, 0x5a);
        QImage cell = canvas(kRating.width, kRating.height);
        QPainter p;
        beginPainter(p, cell);
        p.setPen(Qt::NoPen);
        for (int pip = 0; pip < 5; ++pip) {
            // Pips are 5.5 wide at a pitch of 7.5, leaving gaps of 2; the last one ends at x 36.
            const QRectF box(pip * 7.5 + 0.5, 3.5, 5.5, 7);
            // The steps that fall to this pip, held to 0..2. For a rating of 5 the pips get 2, 2,
            // 1, 0, 0: two full, one pale and two in the track colour.
            const int filled = std::min(2, std::max(0, n - 2 * pip));
            p.setBrush(filled == 2 ? fill : filled == 1 ? withAlpha(fill, 110) : track);
            p.drawRoundedRect(box, 1.8, 1.8);
        }
        cells.push_back(cell);
    }
    out.strip(kRating, cells);
}

// The cell groups are pushed in index order, so moving or dropping a loop would renumber the cells
// that follow.
void drawGui(const Output& out) {
    std::vector<QImage> cells;
    const QRectF full(0, 0, kGui.width, kGui.height);
    for (int cat = 0; cat < 4; ++cat) {  // 0..3: category marks for selected rows
        const CategoryColours c = categoryColours(cat);
        QImage cell = canvas(kGui.width, kGui.height);
        QPainter p;
        beginPainter(p, cell);
        const QRectF box = full.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 4.5, 4.5);  // white rim against the same-coloured row
        // The tile is one pixel smaller on each side than the white shape under it, and its radius
        // is one less, so the rim keeps an even width round the corners.
        drawTile(p, box.adjusted(1, 1, -1, -1), 3.5, mix(c.strong, c.dark, 0.2),
                 mix(c.strong, c.dark, 0.65));
        drawGlyph(p, categoryGlyph(cat), box.adjusted(3, 3, -3, -3), Qt::white);
        cells.push_back(cell);
    }
    // false comes first, so cell 4 is the normal link and cell 5 the selected one, where a white
    // disc sets the globe off from the row colour.
    for (bool selected : {false, true}) {  // 4, 5: web link
        QImage cell = canvas(kGui.width, kGui.height);
        QPainter p;
        beginPainter(p, cell);
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(full.center(), 8, 8);
        }
        drawGlyph(p, Glyph::Globe, full.adjusted(1.5, 1.5, -1.5, -1.5),
                  selected ? brand::kNavy : brand::kBlue);
        cells.push_back(cell);
    }
    // Both fill their places so that the header bands start at 8.
    cells.push_back(canvas(kGui.width, kGui.height));  // 6, 7: not used
    cells.push_back(canvas(kGui.width, kGui.height));
    for (int cat = 0; cat < 4; ++cat) {  // 8..11: header band, the same in every column
        const CategoryColours c = categoryColours(cat);
        QImage cell = canvas(kGui.width, kGui.height);
        QPainter p;
        beginPainter(p, cell);
        // The gradient runs straight down, so no pixel depends on its column and the cell can be
        // repeated or stretched sideways. Its colours are translucent: a white sheen at the top,
        // clear at 0.45, then the category colour.
        QLinearGradient band(full.topLeft(), full.bottomLeft());
        band.setColorAt(0, QColor(255, 255, 255, 170));
        band.setColorAt(0.45, QColor(255, 255, 255, 0));
        band.setColorAt(1, withAlpha(c.strong, 110));
        p.fillRect(full, band);
        // A stronger line in the lowest pixel row closes the band.
        p.fillRect(QRectF(0, kGui.height - 1, kGui.width, 1), withAlpha(c.strong, 220));
        cells.push_back(cell);
    }
    out.strip(kGui, cells);
}

void drawWatchlist(const Output& out) {
    std::vector<QImage> cells;
    // Cell 0 is the grey arrow and cell 1 the blue one, so a bool can serve as the index.
    for (bool on : {false, true}) {
        QImage cell = canvas(kWatchlist.width, kWatchlist.height);
        QPainter p;
        beginPainter(p, cell);
        drawGlyph(p, Glyph::Arrow, QRectF(0, 0, 16, 16),
                  on ? brand::kBlue : QColor(0xc3, 0xcc, 0xd6));
        cells.push_back(cell);
    }
    out.strip(kWatchlist, cells);
}

// The mail window's inbox rows: read (open, quiet), new (closed, blue, amber dot like a
// new comment) and replied (closed, quiet, teal return arrow).
void drawMailStates(const Output& out) {
    // The cells are 0 read, 1 new and 2 replied; the read one has no mark and so passes an empty
    // colour.
    out.strip(kMailStates,
              {mailIcon(Glyph::EnvelopeOpen, brand::kSlate, MailMark::None, {}),
               mailIcon(Glyph::Envelope, brand::kBlue, MailMark::New, brand::kAmber),
               mailIcon(Glyph::Envelope, brand::kSlate, MailMark::Replied, brand::kTeal)});
}

}  // namespace

void drawList(const Output& out) {
    drawStatus(out);
    drawCategoryIcons(out);
    drawRating(out);
    drawGui(out);
    drawWatchlist(out);
    drawMailStates(out);
}

}  // namespace pzr::art
