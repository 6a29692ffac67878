/*
 * Draws one picture for each name in kSmileys and writes an HTML page that links to them all.
 * drawSmileys makes an empty canvas per name and drawSmiley paints it through a Face, first the
 * head and then the features that the name asks for. That order matters, because the head is a
 * filled disc that covers what was painted before it. The page is built from the same list, so a
 * new name needs a branch in drawSmiley but no change to the page code.
 */
#include <QLinearGradient>
#include <QPainterPath>
#include <cstdlib>

#include "art_groups.h"
#include "glyphs.h"

namespace pzr::art {

namespace {

const QColor kFeature(0x4a, 0x2e, 0x10);
const QColor kTongue(0xe8, 0x5a, 0x6a);
const QColor kBody(0xff, 0xff, 0xff);  // the smileys sit in white comment bodies

// The colours of one head: top and bottom are the ends of its shading, rim is the outline.
struct Skin {
    QColor top, bottom, rim;
};
const Skin kYellow{QColor(0xff, 0xe7, 0x7a), QColor(0xf5, 0xae, 0x22), QColor(0xc0, 0x80, 0x10)};
const Skin kRedFace{QColor(0xff, 0xa0, 0x70), QColor(0xe0, 0x40, 0x2a), QColor(0xa8, 0x26, 0x18)};
const Skin kGreen{QColor(0xd8, 0xee, 0xa6), QColor(0x96, 0xc4, 0x50), QColor(0x5e, 0x8a, 0x2a)};
const Skin kPurple{QColor(0xc4, 0x96, 0xf0), QColor(0x7e, 0x44, 0xc8), QColor(0x56, 0x2a, 0x98)};

// A painter with the strokes and shapes the smileys are made of, in coordinates where the head's
// centre is (10, 10) and y grows downwards. Its drawing methods set the pen and brush they need
// themselves, so a branch can call them without regard to what the last one left behind.
class Face {
public:
    explicit Face(QImage& image) { beginPainter(p_, image); }

    void head(const Skin& skin) {
        // The shading runs over the visible height: the disc spans 1.4 to 18.6 and half of the 0.9
        // pen adds 0.45 at both ends.
        QLinearGradient fill(0, 1, 0, 19);
        fill.setColorAt(0, skin.top);
        fill.setColorAt(1, skin.bottom);
        p_.setPen(QPen(skin.rim, 0.9));
        p_.setBrush(fill);
        p_.drawEllipse(QPointF(10, 10), 8.6, 8.6);
    }
    // The height is a radius, so the default eye is 3.6 tall and 2.2 wide. The two eyes lie 3 to
    // either side of the centre.
    void eyes(double height = 1.8) {
        p_.setPen(Qt::NoPen);
        p_.setBrush(kFeature);
        for (double x : {7.0, 13.0}) p_.drawEllipse(QPointF(x, 8), 1.1, height);
    }
    // Closed eyes: arcs bowed up (happy) or down (asleep).
    void closedEye(double x, bool happy) { line({{x - 1.8, 8.6}, {x, happy ? 6.6 : 10}, {x + 1.8, 8.6}}); }
    // A curve through three points (the middle one pulls it), or a straight line.
    void line(std::initializer_list<QPointF> points, double width = 1.4, QColor ink = kFeature) {
        // At least two points are needed, as pt[1] is read in both cases. The pointer is good for
        // this call, for which the list's array stays alive.
        const QPointF* pt = points.begin();
        QPainterPath path(pt[0]);
        // The curve goes only halfway to its middle point. In smile the ends are at y 11.8 and the
        // middle point at 16.2, so the mouth's lowest point is at 14.
        if (points.size() == 3)
            path.quadTo(pt[1], pt[2]);
        else
            path.lineTo(pt[1]);
        p_.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p_.setBrush(Qt::NoBrush);
        p_.drawPath(path);
    }
    void smile() { line({{6, 11.8}, {10, 16.2}, {14, 11.8}}); }
    // The middle point lies above the ends, so the curve bows up, to y 13.2.
    void frown() { line({{6.6, 15}, {10, 11.4}, {13.4, 15}}); }
    // An open mouth below a straight top; teeth or a tongue inside.
    void openMouth(bool teeth, bool tongue) {
        QPainterPath mouth(QPointF(5.4, 11.4));
        mouth.lineTo(14.6, 11.4);
        mouth.quadTo(14.4, 17.4, 10, 17.4);
        mouth.quadTo(5.6, 17.4, 5.4, 11.4);
        p_.setPen(Qt::NoPen);
        p_.setBrush(kFeature);
        p_.drawPath(mouth);
        // The clip holds for the teeth and tongue alone. Without the restore it would cut off
        // whatever is drawn on this Face afterwards.
        p_.save();
        p_.setClipPath(mouth);
        // Wider than the mouth on purpose of the clip: the strip runs from 5 to 15 and the mouth
        // from 5.4 to 14.6, so the clip gives the teeth their slanted ends.
        if (teeth) p_.fillRect(QRectF(5, 11.4, 10, 1.8), Qt::white);
        if (tongue) {
            p_.setBrush(kTongue);
            // The ellipse reaches down to 19.4 but the mouth ends at 17.4, so just the tongue's
            // upper part shows. There is still no pen, as set for the mouth.
            p_.drawEllipse(QPointF(10, 17.2), 3.2, 2.2);
        }
        p_.restore();
    }
    void fill(const QPainterPath& path, const QColor& colour) {
        p_.setPen(Qt::NoPen);
        p_.setBrush(colour);
        p_.drawPath(path);
    }
    void ellipse(QPointF centre, double rx, double ry, const QColor& colour) {
        QPainterPath path;
        path.addEllipse(centre, rx, ry);
        fill(path, colour);
    }
    // For shapes that the methods above don't cover. The caller must set both pen and brush, since
    // those of the last call are still in place.
    QPainter& painter() { return p_; }

private:
    // Painting ends when the Face is destroyed, so the image may be used only after that. In
    // drawSmiley this happens on return.
    QPainter p_;
};

// A drop with its point at (x, y) and its round end 4.4 below. The curves go three quarters of the
// way to their control points, so it is about 2.7 wide.
QPainterPath tear(double x, double y) {
    QPainterPath drop(QPointF(x, y));
    drop.cubicTo(x + 1.8, y + 2.6, x + 1.8, y + 4.4, x, y + 4.4);
    drop.cubicTo(x - 1.8, y + 4.4, x - 1.8, y + 2.6, x, y);
    return drop;
}

// Picks the features by name. The head is common to all names, and a name that matches no branch
// ends the program.
void drawSmiley(QImage& image, std::string_view name) {
    Face f(image);
    const bool devil = name == "devil";
    if (devil) {  // horns behind the head
        QPainterPath horns;
        // The tip (2.2, 0.4) lies outside the head, but the other two corners are about 7.3 from
        // its centre, within the radius of 8.6. The head painted next hides the base, and the horn
        // seems to grow from behind it. The second horn is the mirror image, with x as 20 - x.
        horns.addPolygon(QPolygonF({{2.2, 0.4}, {7.4, 3.2}, {3.6, 6.4}}));
        horns.addPolygon(QPolygonF({{17.8, 0.4}, {12.6, 3.2}, {16.4, 6.4}}));
        f.fill(horns, kPurple.rim);
    }
    f.head(name == "angry" ? kRedFace : name == "sick" ? kGreen : devil ? kPurple : kYellow);
    if (name == "smile") {
        f.eyes();
        f.smile();
    } else if (name == "wink") {
        f.closedEye(7, true);
        // The open eye has the place and size that eyes gives the right one, as eyes can't draw
        // just one.
        f.ellipse({13, 8}, 1.1, 1.8, kFeature);
        f.smile();
    } else if (name == "grin") {
        f.eyes();
        f.openMouth(true, false);
    } else if (name == "laugh") {
        f.closedEye(7, true);
        f.closedEye(13, true);
        f.openMouth(true, true);
    } else if (name == "neutral") {
        f.eyes();
        f.line({{6.6, 13.4}, {13.4, 13.4}});
    } else if (name == "sad") {
        f.eyes();
        f.frown();
    } else if (name == "cry") {
        f.closedEye(7, false);
        f.closedEye(13, false);
        f.frown();
        f.fill(tear(5.6, 10.6), QColor(0x3b, 0x9c, 0xf0));
    } else if (name == "cool") {
        QPainterPath glasses;
        glasses.addRoundedRect(QRectF(3.6, 6.2, 5.6, 3.8), 1.6, 1.6);
        glasses.addRoundedRect(QRectF(10.8, 6.2, 5.6, 3.8), 1.6, 1.6);
        glasses.addRect(QRectF(8.6, 6.6, 2.8, 1));
        f.fill(glasses, QColor(0x1b, 0x24, 0x30));
        // A half-transparent glint on the left lens, so it has to come after the glasses.
        f.line({{4.8, 7}, {6.2, 7}}, 0.8, QColor(255, 255, 255, 160));
        f.smile();
    } else if (name == "tongue") {
        f.eyes();
        f.ellipse({11.2, 14.2}, 2.2, 2.6, kTongue);
        // Drawn after the tongue, whose top is at 11.6, so that the mouth line at 12.8 runs across
        // it.
        f.line({{6, 12.8}, {14, 12.8}});
    } else if (name == "confused") {
        f.eyes();
        f.line({{5.8, 6}, {8.2, 5.2}}, 1.1);
        QPainterPath wave(QPointF(6, 13.8));
        // The control points lie on either side of the line, which gives an S shape. Face::line
        // takes one middle point at most and can't make it, so the painter is used directly.
        wave.cubicTo(8, 11.8, 10.5, 15.6, 14, 12.6);
        f.painter().setPen(QPen(kFeature, 1.4, Qt::SolidLine, Qt::RoundCap));
        f.painter().setBrush(Qt::NoBrush);
        f.painter().drawPath(wave);
    } else if (name == "surprised") {
        f.eyes(2.2);
        f.ellipse({10, 14}, 2.1, 2.6, kFeature);
    } else if (name == "angry") {
        // The brows slope down towards the middle, and the flatter eyes start at y 6.6 instead of
        // 6.2 to leave them room.
        f.line({{4.8, 5.2}, {8.6, 7.2}}, 1.3);
        f.line({{15.2, 5.2}, {11.4, 7.2}}, 1.3);
        f.eyes(1.4);
        f.frown();
    } else if (name == "blush") {
        f.closedEye(7, true);
        f.closedEye(13, true);
        // The cheeks are partly transparent, so the shading of the head shows through.
        f.ellipse({5, 11.6}, 2.1, 1.3, QColor(0xf0, 0x5a, 0x78, 150));
        f.ellipse({15, 11.6}, 2.1, 1.3, QColor(0xf0, 0x5a, 0x78, 150));
        f.line({{7.4, 12.8}, {10, 15}, {12.6, 12.8}});
    } else if (name == "sleep") {
        f.closedEye(7, false);
        f.closedEye(13, false);
        f.ellipse({10, 14.2}, 1.4, 1.2, kFeature);
        QPainterPath z;
        z.moveTo(13.6, 0.8);
        z.lineTo(17.8, 0.8);
        z.lineTo(13.6, 5);
        z.lineTo(17.8, 5);
        QPainter& p = f.painter();
        p.setBrush(Qt::NoBrush);
        // The letter is drawn twice, first wide in white and then narrower in blue. This leaves a
        // white edge of 0.9 on each side, (3.2 - 1.4) / 2, that keeps it apart from the head where
        // they overlap.
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(z);
        p.setPen(QPen(brand::kBlue, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(z);
    } else if (name == "love") {
        for (double x : {7.0, 13.0})
            drawGlyph(f.painter(), Glyph::Heart, QRectF(x - 3.2, 4.6, 6.4, 6.4), QColor(0xe0, 0x24, 0x40));
        f.smile();
    } else if (name == "sick") {
        f.eyes(1.4);
        QPainterPath wave(QPointF(5.8, 13.6));
        // Four arcs of 2.1 wide, from x 5.8 to 14.2. The control point is in turn above (12.2) and
        // below (14.8) the line, which makes the mouth wavy.
        for (int i = 0; i < 4; ++i)
            wave.quadTo(6.85 + 2.1 * i, i % 2 ? 14.8 : 12.2, 7.9 + 2.1 * i, 13.4);
        f.painter().setPen(QPen(kFeature, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        f.painter().setBrush(Qt::NoBrush);
        f.painter().drawPath(wave);
    } else if (name == "angel") {
        f.closedEye(7, true);
        f.closedEye(13, true);
        f.smile();
        QPainter& p = f.painter();
        p.setBrush(Qt::NoBrush);
        // The white ring goes under the blue one and shows 0.65 on each side, so the halo stands
        // out from the head, whose top it crosses.
        p.setPen(QPen(Qt::white, 2.6));
        p.drawEllipse(QPointF(10, 2.4), 5.2, 1.6);
        p.setPen(QPen(QColor(0x3b, 0xb4, 0xf0), 1.3));
        p.drawEllipse(QPointF(10, 2.4), 5.2, 1.6);
    } else if (devil) {
        f.line({{4.8, 5.6}, {8.6, 7.4}}, 1.3);
        f.line({{15.2, 5.6}, {11.4, 7.4}}, 1.3);
        f.eyes(1.5);
        f.line({{5.6, 11.6}, {10, 16.4}, {14.4, 11.6}}, 1.5);
        // Short strokes across both ends of the grin, as mouth corners.
        f.line({{5, 12.2}, {5.8, 11}}, 1.2);
        f.line({{15, 12.2}, {14.2, 11}}, 1.2);
    } else {
        std::abort();  // a name in the manifest without a drawing
    }
}

// The editor's smiley pane: every smiley a link to "#" + its name. White, like the
// comment bodies the smileys are finished for.
QByteArray indexPage() {
    QByteArray html =
        "<!DOCTYPE html>\n<html lang=\"nl\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Smileys</title>\n<style>\n"
        "body { margin: 0; padding: 6px; background: #FFFFFF; color: #8C8273;\n"
        "  font: 11px Arial, Helvetica, sans-serif; }\n"
        "p { margin: 0 0 4px 2px; }\n"
        "a { display: inline-block; margin: 1px; padding: 3px; line-height: 0;\n"
        "  border: 1px solid transparent; border-radius: 6px; }\n"
        "a:hover, a:focus { background: #F1FBFA; border-color: #5FE0CF; outline: none; }\n"
        "img { border: 0; }\n"
        "</style>\n</head>\n<body>\n<p>Klik op een smiley om hem in je bericht te zetten.</p>\n";
    for (std::string_view name : kSmileys) {
        // A string_view need not end in a zero byte, so the length is passed along. The name goes
        // into the attributes as it is, which means it must hold no quotes or markup characters.
        const QByteArray n(name.data(), qsizetype(name.size()));
        html += "<a href=\"#" + n + "\" title=\"" + n + "\"><img src=\"" + n + ".gif\" width=\"" +
                QByteArray::number(kSmileySize) + "\" height=\"" + QByteArray::number(kSmileySize) +
                "\" alt=\"" + n + "\"></a>\n";
    }
    return html + "</body>\n</html>\n";
}

}  // namespace

void drawSmileys(const Output& out) {
    for (std::string_view name : kSmileys) {
        // A new canvas for each name, so nothing of the previous smiley is left in it.
        QImage image = canvas(kSmileySize, kSmileySize);
        drawSmiley(image, name);
        out.pagePicture(smileyFile(name), kSmileySize, kSmileySize, image, kBody);
    }
    out.text(kSmileyIndex, indexPage());
}

}  // namespace pzr::art
