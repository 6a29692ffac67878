/*
 * Paints the row backgrounds of a tree in two strips, one for plain rows and one for selected
 * rows. The position in a strip carries the meaning: catOf and levelOf turn it into a category and
 * a level, and the paint functions choose their colours from those. drawTree fills both lists in
 * the same order, so an index stands for the same row in either strip.
 */
#include <QLinearGradient>

#include "art_groups.h"
#include "glyphs.h"

namespace pzr::art {

namespace {

// Index = CatId + 4 x Level + 1.
int catOf(int index) {
    // Index 0 is the row without a category and gives -1. After it come four rows of level 0 and
    // then those of level 1: index 3 is category 2 on level 0, index 7 is category 2 on level 1.
    return index == 0 ? -1 : (index - 1) % 4;
}
int levelOf(int index) {
    return index >= 5 ? 1 : 0;
}

void fillAcross(QPainter& p, const QRectF& box, const QColor& left, const QColor& right) {
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, left);
    fill.setColorAt(1, right);
    p.fillRect(box, fill);
}

void bottomLine(QPainter& p, const QRectF& box, const QColor& colour) {
    p.setPen(QPen(colour, 1));
    // Half a pixel above the edge is the middle of the last row, so the 1 pixel line fills just
    // that row.
    p.drawLine(QPointF(box.left(), box.bottom() - 0.5), QPointF(box.right(), box.bottom() - 0.5));
}

void watermark(QPainter& p, int cat, const QColor& colour) {
    // The row without a category has no glyph, and -1 must not reach categoryGlyph, which uses it
    // as an array index.
    if (cat >= 0) drawGlyph(p, categoryGlyph(cat), QRectF(138, 2, 15, 15), colour);
}

// Not selected: light tints under the tree's dark category text.
void paintPlain(QPainter& p, const QRectF& box, int index) {
    const int cat = catOf(index);
    // The category is tested before each lookup, as categoryColours has to be given a real
    // category and not -1.
    const QColor light = cat < 0 ? mix(brand::kTeal, Qt::white, 0.72) : categoryColours(cat).light;
    const QColor strong = cat < 0 ? brand::kTeal : categoryColours(cat).strong;
    // Pale enough that even the olive text of Geluid keeps its contrast; the bar on the
    // left carries the colour instead.
    if (levelOf(index) == 0) {
        fillAcross(p, box, mix(light, Qt::white, 0.4), Qt::white);
        p.fillRect(QRectF(0, 0, 3, box.height()), strong);
        watermark(p, cat, withAlpha(strong, 80));
        bottomLine(p, box, mix(strong, Qt::white, 0.45));
    } else {
        // Level 1 is kept quieter than level 0, with a narrower bar and no watermark.
        fillAcross(p, box, mix(light, Qt::white, 0.7), Qt::white);
        p.fillRect(QRectF(0, 0, 2, box.height()), mix(strong, Qt::white, 0.35));
        bottomLine(p, box, mix(light, Qt::white, 0.3));
    }
}

// Selected: saturated under white text (level 0), a mid tint under black text (level 1).
void paintSelected(QPainter& p, const QRectF& box, int index) {
    const int cat = catOf(index);
    if (levelOf(index) == 0) {
        const QColor left =
            cat < 0 ? brand::kNavy : mix(categoryColours(cat).dark, Qt::black, 0.35);
        const QColor right = cat < 0 ? brand::kTeal : categoryColours(cat).strong;
        fillAcross(p, box, left, mix(left, right, 0.6));
        // A white gloss that fades out halfway down. The last stop is fully transparent and holds
        // below that, so the lower half keeps its colour.
        QLinearGradient shine(box.topLeft(), box.bottomLeft());
        shine.setColorAt(0, QColor(255, 255, 255, 55));
        shine.setColorAt(0.5, QColor(255, 255, 255, 0));
        p.fillRect(box, shine);
        watermark(p, cat, QColor(255, 255, 255, 90));
        bottomLine(p, box, left.darker(130));
    } else {
        // No test for -1 is needed here: level 1 starts at index 5, and catOf gives 0 to 3 from
        // there.
        const CategoryColours c = categoryColours(cat);
        fillAcross(p, box, c.light, mix(c.light, Qt::white, 0.55));
        p.fillRect(QRectF(0, 0, 3, box.height()), c.strong);
        bottomLine(p, box, mix(c.strong, c.light, 0.3));
    }
}

QImage banner(int index, bool selected) {
    QImage image = canvas(kTreeImages.width, kTreeImages.height);
    QPainter p;
    beginPainter(p, image);
    selected ? paintSelected(p, image.rect(), index) : paintPlain(p, image.rect(), index);
    return image;
}

}  // namespace

void drawTree(const Output& out) {
    // Both strips are collected in full first, because out.strip takes all the images of a strip
    // at once.
    std::vector<QImage> plain, selected;
    for (int i = 0; i < kTreeImages.count; ++i) {
        plain.push_back(banner(i, false));
        selected.push_back(banner(i, true));
    }
    out.strip(kTreeImages, plain);
    out.strip(kTreeImages2, selected);
}

}  // namespace pzr::art
