#include "page_parts.h"

#include <QLinearGradient>
#include <cstdio>
#include <cstdlib>

namespace pzr::art::page {

namespace {

// The band of the page foot and of the comment box foot: the title bar's colour with a
// mint line on top. It changes only downwards, so it tiles sideways.
void paintBand(QPainter& p, const QRectF& box, const QPainterPath& shape) {
    QLinearGradient fill(0, box.top(), 0, box.bottom());
    fill.setColorAt(0, on::kTitleBar.lighter(118));
    fill.setColorAt(1, on::kTitleBar.darker(118));
    p.save();
    p.setClipPath(shape);
    p.fillRect(box, fill);
    p.fillRect(QRectF(box.left(), box.top(), box.width(), 1), withAlpha(brand::kMint, 190));
    p.restore();
}

}  // namespace

const PagePicture& find(std::string_view name) {
    for (const PagePicture& p : kPagePictures)
        if (p.file.substr(6) == name) return p;  // after "cache/"
    std::fprintf(stderr, "make_art: %.*s is not in the manifest\n", int(name.size()), name.data());
    std::exit(1);
}

QImage blank(std::string_view name) {
    const PagePicture& p = find(name);
    return canvas(p.width, p.height);
}

void put(const Output& out, std::string_view name, const QImage& image, const QColor& matte) {
    const PagePicture& p = find(name);
    out.pagePicture(p.file, p.width, p.height, image, matte);
}

QImage labelButton(std::string_view name, const TileColours& tile, Glyph glyph,
                   const QString& label, const QColor& ink) {
    QImage image = blank(name);
    QPainter p;
    beginPainter(p, image);
    const int w = image.width(), h = image.height();
    // A deeper top than the icon tiles, so the white label reads.
    drawTile(p, QRectF(0.5, 0.5, w - 1, h - 1), 5, mix(tile.top, tile.bottom, 0.6).darker(122),
             tile.bottom.darker(110));
    const double g = h - 9;
    drawGlyph(p, glyph, QRectF(7, (h - g) / 2, g, g), ink);
    drawFittedText(p, QRectF(g + 12, 0, w - g - 18, h), label, sansFont(12, true), ink, true);
    return image;
}

QImage bandPiece(std::string_view name, int corner, double radius) {
    QImage image = blank(name);
    QPainter p;
    beginPainter(p, image);
    const QRectF box(0, 0, image.width(), image.height());
    QPainterPath shape;
    if (corner == 0) {
        shape.addRect(box);
    } else {
        const double reach = 3 * radius;
        shape.addRoundedRect(box.adjusted(corner > 0 ? -reach : 0, -reach, corner < 0 ? reach : 0, 0),
                             radius, radius);
    }
    paintBand(p, box, shape);
    return image;
}

}  // namespace pzr::art::page
