/*
 * Draws the program's mark and the pictures built round it: application icon, tray icons, logo,
 * busy animation, and the background and progress strip of the loading screen. drawMark is the
 * shared core: it paints the tile, then either the still symbol or one turned frame of the
 * spinner. The application icon, the first tray picture and the logo go through it. Frame numbers
 * pass from drawBrand through logo into drawMark, where a negative one selects the still mark.
 * Finished images go to Output, which is handed each picture's manifest entry with them.
 */
#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <cmath>

#include "art_groups.h"
#include "glyphs.h"

namespace pzr::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

void brandTile(QPainter& p, const QRectF& box, const QColor& from, const QColor& to) {
    drawTile(p, box, box.width() * 0.23, from, to, true);
}

// The spot symbol with its ring drawn as a comet that has turned `frame` steps.
void drawSpinner(QPainter& p, const QRectF& glyphBox, int frame) {
    // From here on units are those of a 24 by 24 grid laid over glyphBox, so pen widths scale with
    // it too; restore() gives the caller its own coordinates and pen back.
    p.save();
    p.translate(glyphBox.topLeft());
    p.scale(glyphBox.width() / 24, glyphBox.height() / 24);
    const QPointF centre(12, 12.5);
    const double step = 360.0 / kBusyAnimation.count;
    // Qt counts angles counter-clockwise, so subtracting turns the head clockwise. A frame equal
    // to the count would land on frame 0 again, so the animation loops without a jump.
    const double headDeg = 46.5 - step * frame;  // the still mark's spark sits at 46.5 deg
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 2.8));
    p.drawEllipse(centre, 7, 7);
    // The gradient also runs counter-clockwise from the head. It is fully transparent from 0.45 of
    // a turn (162 degrees), just past the 160 degree arc, so the tail has all but faded where it
    // stops.
    QConicalGradient tail(centre, headDeg);
    tail.setColorAt(0, Qt::white);
    tail.setColorAt(0.45, QColor(255, 255, 255, 0));
    tail.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(QPen(QBrush(tail), 2.8, Qt::SolidLine, Qt::RoundCap));
    // drawArc takes sixteenths of a degree; the rectangle encloses the radius 7 circle round the
    // centre.
    p.drawArc(QRectF(5, 5.5, 14, 14), int(headDeg * 16), int(160 * 16));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 2.9, 2.9);
    // Screen y grows downwards, hence the minus before the sine. At frame 0 the spark lies near
    // (19.2, 4.9), upper right.
    const double a = headDeg * kPi / 180;
    p.setBrush(brand::kMint);
    p.drawEllipse(centre + QPointF(10.5 * std::cos(a), -10.5 * std::sin(a)), 2.0, 2.0);
    p.restore();
}

QImage trayIcon(int size, int which) {
    QImage image = canvas(size, size);
    QPainter p;
    beginPainter(p, image);
    const QRectF box(0, 0, size, size);
    // The same 12% margin as in drawMark, so the symbols of the three tray pictures fill equal
    // areas.
    const QRectF glyphBox = box.adjusted(size * 0.12, size * 0.12, -size * 0.12, -size * 0.12);
    if (which == 0) {
        drawMark(p, box);
    } else if (which == 1) {  // new mail: a warm tile that flashes against the normal one
        brandTile(p, box, QColor(0xfb, 0xbf, 0x24), QColor(0xd9, 0x6a, 0x06));
        drawGlyph(p, Glyph::Envelope, glyphBox, Qt::white);
    } else {
        brandTile(p, box, brand::kBlue, brand::kMint.darker(125));
        drawGlyph(p, Glyph::Sync, glyphBox, Qt::white);
    }
    return image;
}

QImage logo(int frame) {
    QImage image = canvas(kLogo.width, kLogo.height);
    QPainter p;
    beginPainter(p, image);
    drawMark(p, QRectF(4, 4, 48, 48), frame);
    drawFittedText(p, QRectF(60, 1, 96, 40), "PZR", sansFont(36, true), brand::kNavy, true);
    QFont tagFont = sansFont(12, true);
    tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    p.setFont(tagFont);
    p.setPen(brand::kTeal);
    p.drawText(QRectF(61, 38, 140, 16), Qt::AlignLeft | Qt::AlignVCenter, "DERo3");
    return image;
}

}  // namespace

void drawMark(QPainter& p, const QRectF& box, int frame) {
    brandTile(p, box, brand::kNavy.lighter(125), brand::kTeal);
    const double inset = box.width() * 0.12;
    const QRectF glyphBox = box.adjusted(inset, inset, -inset, -inset);
    if (frame < 0) {
        drawGlyph(p, Glyph::Spot, glyphBox, Qt::white);
    } else {
        drawSpinner(p, glyphBox, frame);
    }
}

void drawBrand(const Output& out) {
    // Application icon: the mark with room for a soft shadow.
    QImage app = canvas(kAppIcon.width, kAppIcon.height);
    {
        // The block ends the painter before the image is handed to out.png.
        QPainter p;
        beginPainter(p, app);
        p.setPen(Qt::NoPen);
        // Six faint layers, each a pixel wider per side, stack into a soft edge: about 4% dark at
        // the rim and 21% where they overlap. They start 10 pixels lower than the mark, so the
        // shadow shows mostly below it.
        for (int i = 0; i < 6; ++i) {
            p.setBrush(QColor(10, 30, 60, 10));
            p.drawRoundedRect(QRectF(14 - i, 20 - i / 2.0, 228 + 2 * i, 228 + i), 56, 56);
        }
        drawMark(p, QRectF(14, 10, 228, 228));
    }
    out.png(kAppIcon, app);

    for (int which = 0; which < int(kTrayIcons.size()); ++which) {
        std::vector<QImage> sizes;
        // Each size is drawn afresh instead of being scaled from a larger one.
        for (int size : kTrayIconSizes) sizes.push_back(trayIcon(size, which));
        out.ico(kTrayIcons[which], sizes);
    }

    out.png(kLogo, logo(-1));
    std::vector<QImage> frames;
    for (int i = 0; i < kBusyAnimation.count; ++i) frames.push_back(logo(i));
    out.animation(kBusyAnimation, frames, kBusyFrameDelayMs);
}

void drawLoading(const Output& out) {
    const int w = kLoadingBackground.width, h = kLoadingBackground.height;
    QImage back = canvas(w, h);
    {
        QPainter p;
        beginPainter(p, back);
        QLinearGradient fill(0, 0, w, h);
        fill.setColorAt(0, brand::kNight);
        fill.setColorAt(0.6, brand::kNavy);
        fill.setColorAt(1, brand::kTeal.darker(170));
        p.fillRect(back.rect(), fill);
        // Large faint rings echo the mark without competing with the texts.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 14), 14));
        p.drawEllipse(QPointF(w - 30, h + 10), 90, 90);
        p.setPen(QPen(QColor(255, 255, 255, 10), 8));
        p.drawEllipse(QPointF(24, -20), 60, 60);
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        // The half pixel offset centres the one pixel pen on the outermost pixels, which keeps the
        // border sharp.
        p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
        p.setPen(QPen(withAlpha(brand::kMint, 120), 2));
        p.drawLine(QPointF(1, h - 2), QPointF(w - 1, h - 2));
    }
    out.png(kLoadingBackground, back);

    // Progress picture n: ten ring segments, n of them lit, around the spot's dot.
    std::vector<QImage> cells;
    // Eleven cells, as both 0 and 10 lit segments need a picture; the cell index is the number
    // lit.
    for (int n = 0; n <= 10; ++n) {
        QImage cell = canvas(kLoadingProgress.width, kLoadingProgress.height);
        QPainter p;
        beginPainter(p, cell);
        const QPointF c(kLoadingProgress.width / 2.0, kLoadingProgress.height / 2.0);
        const QRectF ring(c.x() - 17, c.y() - 17, 34, 34);
        // Segment 0 runs from 87 to 57 degrees and segment 1 starts at 51, so a gap is centred on
        // the top.
        for (int s = 0; s < 10; ++s) {
            const bool lit = s < n;
            p.setPen(QPen(lit ? mix(brand::kMint, Qt::white, s / 12.0) : QColor(255, 255, 255, 45),
                          5, Qt::SolidLine, Qt::FlatCap));
            // Clockwise from the top; 36 degrees a segment with a 6 degree gap.
            p.drawArc(ring, int((90 - 36 * s - 3) * 16), int(-30 * 16));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(n == 10 ? brand::kMint : QColor(Qt::white));
        p.drawEllipse(c, 5, 5);
        cells.push_back(cell);
    }
    out.strip(kLoadingProgress, cells);
}

}  // namespace pzr::art
