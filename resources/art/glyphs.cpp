/*
 * Builds the glyphs as filled outlines and paints them, alone, on a tile or as a mail icon with a
 * mark. A request enters at drawGlyph, which gets the outline from glyphPath and scales it into
 * the caller's box. The shape functions join and cut areas made by a few helpers, and a single
 * colour fills the result, so details inside a glyph are holes that show the background. Paths
 * exist in two scales, the 24 grid and the enlarged one, and only enlarged paths may be joined or
 * returned to drawGlyph.
 */
#include "glyphs.h"

#include <QPainterPath>
#include <QTransform>
#include <cmath>

namespace pzr::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Shapes are written in a 24 x 24 grid but built kUnit times larger: Qt flattens curves
// to about half a unit when it joins or cuts paths, which is invisible only at this size.
constexpr double kUnit = 100;

// The step from grid units to the enlarged scale, to be taken exactly once per path. circle,
// roundRect, polygon and stroked have done it already, and a path from one of them would become
// another 100 times larger here.
QPainterPath grid(const QPainterPath& path) {
    return QTransform::fromScale(kUnit, kUnit).map(path);
}

QPainterPath circle(double cx, double cy, double r) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return grid(path);
}

QPainterPath roundRect(double x, double y, double w, double h, double r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return grid(path);
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return grid(path);
}

// A stroked line (in grid units) turned into an area, so it can be joined or cut.
QPainterPath stroked(const QPainterPath& line, double width) {
    // The width is enlarged along with the line: 2.8 grid units become 280.
    QPainterPathStroker stroker;
    stroker.setWidth(width * kUnit);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(grid(line));
}

// Fills a closed outline and its rounded edge of `round` units.
QPainterPath rounded(const QPainterPath& outline, double round) {
    // The stroke lies half outside the outline, so the shape grows by round / 2 on all sides. A
    // value of 2 adds 1 unit, which must be left free at the edge of the grid.
    return stroked(outline, round).united(grid(outline));
}

QPainterPath polyline(std::initializer_list<QPointF> points, double width) {
    QPainterPath line;
    line.addPolygon(QPolygonF(QList<QPointF>(points)));
    return stroked(line, width);
}

// Returns a bare line in grid units, unlike the helpers above, so that more can be added to it
// before it goes to stroked. Angles are in degrees, counter-clockwise from the right.
QPainterPath arc(double cx, double cy, double r, double startDeg, double sweepDeg) {
    QPainterPath line;
    const QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    // Moves to the start of the arc first. Otherwise arcTo would join it to the path's origin with
    // a straight line.
    line.arcMoveTo(box, startDeg);
    line.arcTo(box, startDeg, sweepDeg);
    return line;
}

// Arrow head at `tip`, pointing along `angleDeg` (0 = right, counter-clockwise).
QPainterPath head(QPointF tip, double angleDeg, double size) {
    const double a = angleDeg * kPi / 180;
    // The y axis points down, so the sine has the opposite sign from the usual one. At 90 degrees
    // back is (0, size), which puts the base below the tip, and the arrow points up.
    const QPointF back(-std::cos(a) * size, std::sin(a) * size);
    // At right angles to back. The base is 1.5 times as wide as the head is long.
    const QPointF side(std::sin(a) * size * 0.75, std::cos(a) * size * 0.75);
    return polygon({tip, tip + back + side, tip + back - side});
}

QPainterPath spot() {
    // The ring covers radius 5.6 to 8.4, which leaves a gap of 2.7 around the dot in the middle.
    QPainterPath path = stroked(arc(12, 12.5, 7, 0, 360), 2.8);
    path = path.united(circle(12, 12.5, 2.9));
    return path.united(circle(19.2, 4.9, 2.0));
}

QPainterPath envelope(double x, double y, double w, double h) {
    QPainterPath body = roundRect(x, y, w, h, 1.8);
    QPainterPath flap;
    // The flap is a V cut out of the body, so it shows as a line in the background's colour. It
    // scales with w and h but the cut stays 1.7 wide, as mailArrow uses a smaller envelope.
    flap.moveTo(x + 0.6, y + 1.2);
    flap.lineTo(x + w / 2, y + h * 0.55);
    flap.lineTo(x + w - 0.6, y + 1.2);
    return body.subtracted(stroked(flap, 1.7));
}

QPainterPath gear() {
    QPainterPath body = circle(12, 12, 6.6);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        // The tooth is made around the origin and reaches in to 5.2 from the centre, inside the
        // body's radius of 6.6, so the union has no seam.
        tooth.addRoundedRect(QRectF(-1.9, -10.2, 3.8, 5), 0.9, 0.9);
        QTransform t;
        t.translate(12, 12);
        // Qt applies the last added step first: the tooth is turned about the origin and then
        // moved to the centre. The other order would swing it round the corner of the grid.
        t.rotate(45.0 * i);
        body = body.united(grid(t.map(tooth)));
    }
    return body.subtracted(circle(12, 12, 2.8));
}

QPainterPath star(double cx, double cy, double outer, double inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        // Ten corners at 36 degree steps, outer and inner in turn. With y pointing down, -90
        // degrees is the top, so the star stands on two points.
        const double a = (-90 + 36.0 * i) * kPi / 180;
        const QPointF pt(cx + r * std::cos(a), cy + r * std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return rounded(path, 1.2);
}

QPainterPath heart() {
    QPainterPath path;
    path.moveTo(12, 20.5);
    path.cubicTo(4, 15, 2.2, 11, 3.2, 7.6);
    // The right half below repeats the left with x as 24 - x. A change to one side needs the same
    // change on the other.
    path.cubicTo(4.4, 3.6, 10, 3.2, 12, 7.4);
    path.cubicTo(14, 3.2, 19.6, 3.6, 20.8, 7.6);
    path.cubicTo(21.8, 11, 20, 15, 12, 20.5);
    path.closeSubpath();
    return rounded(path, 0.8);
}

QPainterPath chat() {
    QPainterPath bubble = roundRect(2.5, 3.5, 19, 13, 4.5);
    // The top of the tail lies inside the bubble, which ends at 16.5, so the two become one
    // outline.
    bubble = bubble.united(polygon({{6.5, 14}, {5.5, 21}, {12.5, 15}}));
    for (int i = 0; i < 3; ++i) bubble = bubble.subtracted(circle(7.5 + 4.5 * i, 10, 1.5));
    return bubble;
}

QPainterPath question() {
    // Starts at the left and runs clockwise over the top to -70 degrees, at the lower right. The
    // line then leads back to the middle, above the dot.
    QPainterPath line = arc(12, 8.6, 4.6, 160, -230);
    line.lineTo(12, 14.4);
    return stroked(line, 2.8).united(circle(12, 19.2, 1.8));
}

QPainterPath server() {
    QPainterPath path;
    for (double y : {3.5, 13.5}) {
        QPainterPath unit = roundRect(3.5, y, 17, 7, 2);
        // The holes are cut from each unit before it joins the path.
        unit = unit.subtracted(circle(7.3, y + 3.5, 1.3));
        unit = unit.subtracted(roundRect(11, y + 2.7, 6.5, 1.6, 0.8));
        path = path.united(unit);
    }
    return path;
}

QPainterPath shield() {
    QPainterPath path;
    path.moveTo(12, 2.5);
    path.lineTo(20, 5.5);
    path.cubicTo(20, 13, 17.5, 18.5, 12, 21.5);
    path.cubicTo(6.5, 18.5, 4, 13, 4, 5.5);
    path.closeSubpath();
    return grid(path).subtracted(polyline({{8.2, 12}, {11, 14.8}, {16, 9}}, 2.4));
}

QPainterPath film() {
    QPainterPath path = roundRect(2.5, 4.5, 19, 15, 3);
    return path.subtracted(polygon({{9.5, 8.2}, {16.5, 12}, {9.5, 15.8}}));
}

QPainterPath note() {
    QPainterPath noteHead;
    // The note head is made around the origin so that the tilt turns it about its own centre,
    // before it is moved into place.
    noteHead.addEllipse(QPointF(0, 0), 3.3, 2.5);
    QPainterPath path;
    for (QPointF at : {QPointF(7, 17.5), QPointF(17, 15.5)}) {
        QTransform tilt;
        tilt.translate(at.x(), at.y());
        tilt.rotate(-20);
        path = path.united(grid(tilt.map(noteHead)));
    }
    path = path.united(polygon({{8.6, 17}, {8.6, 5.5}, {10.6, 5.5}, {10.6, 17}}));
    path = path.united(polygon({{18.6, 15}, {18.6, 3.5}, {20.6, 3.5}, {20.6, 15}}));
    return path.united(polygon({{8.6, 5.5}, {20.6, 2.5}, {20.6, 6.2}, {8.6, 9.2}}));
}

QPainterPath gamepad() {
    QPainterPath body;
    body.moveTo(7, 6.5);
    body.lineTo(17, 6.5);
    body.cubicTo(21, 6.5, 22.5, 12, 22.5, 16);
    body.cubicTo(22.5, 19.5, 19.5, 20, 17.5, 17.5);
    body.lineTo(15.5, 15);
    body.lineTo(8.5, 15);
    body.lineTo(6.5, 17.5);
    body.cubicTo(4.5, 20, 1.5, 19.5, 1.5, 16);
    body.cubicTo(1.5, 12, 3, 6.5, 7, 6.5);
    body.closeSubpath();
    // Two crossing bars, both centred on (7.3, 11), cut the cross-shaped pad. The circles after
    // them cut the buttons.
    body = grid(body).subtracted(roundRect(4.6, 10.1, 5.4, 1.8, 0.5));
    body = body.subtracted(roundRect(6.4, 8.3, 1.8, 5.4, 0.5));
    body = body.subtracted(circle(16, 9.8, 1.25));
    return body.subtracted(circle(18.4, 12.2, 1.25));
}

QPainterPath window() {
    QPainterPath path = roundRect(2.5, 3.5, 19, 17, 3);
    // The inside is cut out first and the two panes are added in the hole. Cutting last would
    // remove them again.
    path = path.subtracted(roundRect(4.8, 8.5, 14.4, 9.7, 1.2));
    path = path.united(roundRect(6.8, 10.5, 4.5, 5.8, 0.8));
    return path.united(roundRect(13, 10.5, 4.2, 2.2, 0.6));
}

QPainterPath globe() {
    // All lines are gathered in one path and stroked once. The two short parallels end close to
    // the circle, which is at x 4.8 and 19.2 at their height, so the strokes run together.
    QPainterPath lines = arc(12, 12, 8.5, 0, 360);
    QPainterPath meridian;
    meridian.addEllipse(QPointF(12, 12), 3.8, 8.5);
    lines.addPath(meridian);
    lines.moveTo(3.5, 12);
    lines.lineTo(20.5, 12);
    lines.moveTo(5, 7.5);
    lines.lineTo(19, 7.5);
    lines.moveTo(5, 16.5);
    lines.lineTo(19, 16.5);
    return stroked(lines, 1.7);
}

QPainterPath arrow() {
    QPainterPath path;
    path.addPolygon(QPolygonF({{3, 9}, {12, 9}, {12, 4}, {21, 12}, {12, 20}, {12, 15}, {3, 15}}));
    path.closeSubpath();
    return rounded(path, 1.6);
}

QPainterPath trash() {
    QPainterPath path = roundRect(3.5, 5, 17, 2.6, 1.2);
    path = path.united(roundRect(9, 2.5, 6, 3.5, 1.2));
    QPainterPath outline;
    outline.addPolygon(QPolygonF({{5.5, 8.8}, {18.5, 8.8}, {17.2, 21}, {6.8, 21}}));
    outline.closeSubpath();
    QPainterPath can = rounded(outline, 1.2);
    // The slots are cut from the can alone, before the lid and handle join it.
    for (double x : {9.3, 12.0, 14.7}) can = can.subtracted(roundRect(x - 0.7, 11, 1.4, 7.6, 0.7));
    return path.united(can);
}

QPainterPath bars() {
    // For all three bars y plus height is 20.5, so they stand on one line.
    QPainterPath path = roundRect(3, 14, 4.6, 6.5, 1.2);
    path = path.united(roundRect(9.7, 9.5, 4.6, 11, 1.2));
    return path.united(roundRect(16.4, 4, 4.6, 16.5, 1.2));
}

QPainterPath sync() {
    // Each arc covers 140 degrees, which leaves two gaps of 40 degrees for the arrow heads.
    QPainterPath path = stroked(arc(12, 12, 7.2, 20, 140), 2.6);
    path = path.united(stroked(arc(12, 12, 7.2, 200, 140), 2.6));
    // Heads at the end of each arc, pointing along its travel.
    const double r = 7.2;
    auto at = [r](double deg) {
        return QPointF(12 + r * std::cos(deg * kPi / 180), 12 - r * std::sin(deg * kPi / 180));
    };
    // The tip is moved beyond the arc's end so that the head's base covers the round end of the
    // stroke. The second head is the first turned by half a circle: opposite point, negated shift,
    // angle plus 180.
    path = path.united(head(at(160) + QPointF(-0.6, 3.2), -100, 4.6));
    return path.united(head(at(340) + QPointF(0.6, -3.2), 80, 4.6));
}

QPainterPath download() {
    QPainterPath path = polyline({{12, 3.5}, {12, 13}}, 2.8);
    // The base of the head is at 11.3 and the shaft ends at 13, so they overlap.
    path = path.united(head(QPointF(12, 16.5), -90, 5.2));
    return path.united(polyline({{4, 15.5}, {4, 20.3}, {20, 20.3}, {20, 15.5}}, 2.6));
}

QPainterPath chevron(double rotation) {
    QTransform t;
    // The path is already enlarged at this point, so the centre must be too. Positive angles turn
    // clockwise on screen: 90 makes the right chevron point down.
    t.translate(12 * kUnit, 12 * kUnit);
    t.rotate(rotation);
    t.translate(-12 * kUnit, -12 * kUnit);
    return t.map(polyline({{9, 5.5}, {15.5, 12}, {9, 18.5}}, 3.2));
}

QPainterPath openEnvelope() {
    QPainterPath outline;
    outline.addPolygon(QPolygonF({{2.5, 10.5}, {12, 3.5}, {21.5, 10.5}, {21.5, 20}, {2.5, 20}}));
    outline.closeSubpath();
    QPainterPath fold;  // the inside of the flap, seen from above
    fold.moveTo(3.2, 11.4);
    fold.lineTo(12, 17);
    fold.lineTo(20.8, 11.4);
    return rounded(outline, 1.6).subtracted(stroked(fold, 1.9));
}

QPainterPath mailArrow(bool in) {
    QPainterPath path = envelope(1.5, 8, 15, 11);
    // The arrow runs from y0 to y1. The shaft stops 3 short and the tip goes 1 further, so for the
    // incoming mail the shaft ends at 8.5, right at the base of a head with its tip at 12.5. A
    // longer shaft would stick out beside the point.
    const double y0 = in ? 2.5 : 11.5, y1 = in ? 11.5 : 2.5;
    path = path.united(polyline({{20, y0}, {20, y1 + (in ? -3 : 3)}}, 2.4));
    return path.united(head(QPointF(20, y1 + (in ? 1 : -1)), in ? -90 : 90, 4));
}

QPainterPath pencil() {
    QPainterPath body;
    body.addPolygon(QPolygonF({{15.5, 4}, {20, 8.5}, {9, 19.5}, {4.5, 15}}));
    body.closeSubpath();
    QPainterPath path = rounded(body, 1).united(polygon({{4.2, 16.6}, {7.4, 19.8}, {3, 21}}));
    // This cut separates the end of the pencil from its body.
    return path.subtracted(polyline({{13.4, 6.1}, {17.9, 10.6}}, 1.1));
}

// Two filled commas, as a quotation opens.
QPainterPath quote() {
    QPainterPath path;
    for (double x : {7.0, 16.5}) {
        path = path.united(circle(x, 13, 3.6));
        QPainterPath tail;
        // The tail starts on the left edge of the round part and ends at its centre, so the two
        // overlap when they are joined.
        tail.moveTo(x - 3.6, 13);
        tail.cubicTo(x - 3.6, 8.5, x - 1.5, 6, x + 2, 5);
        tail.lineTo(x + 2.6, 6.6);
        tail.cubicTo(x, 7.8, x - 0.6, 9.6, x, 13);
        tail.closeSubpath();
        path = path.united(grid(tail));
    }
    return path;
}

QPainterPath reply() {
    QPainterPath line;
    line.moveTo(9, 9.5);
    line.lineTo(14, 9.5);
    line.cubicTo(18.5, 9.5, 20.5, 12.5, 20.5, 19.5);
    return stroked(line, 2.8).united(head(QPointF(3, 9.5), 180, 6.5));
}

QPainterPath returnArrow() {
    QPainterPath line;
    // Much heavier than reply, because mailIcon draws it in a box of just 11 pixels, where the
    // stroke of 5 comes to about 2.3 pixels.
    line.moveTo(9.5, 9);
    line.lineTo(12, 9);
    line.cubicTo(18.5, 9, 21.2, 12.5, 21.2, 17.5);
    line.lineTo(21.2, 20.5);
    return stroked(line, 5).united(head(QPointF(1, 9), 180, 10));
}

QPainterPath eye() {
    QPainterPath lid;
    lid.moveTo(1.5, 12);
    lid.cubicTo(6, 4.5, 18, 4.5, 22.5, 12);
    lid.cubicTo(18, 19.5, 6, 19.5, 1.5, 12);
    lid.closeSubpath();
    // The hole has to be cut before the pupil is added. Their radii leave a ring of 2 units open
    // between them.
    QPainterPath path = grid(lid).subtracted(circle(12, 12, 4.6));
    return path.united(circle(12, 12, 2.6));
}

QPainterPath picture() {
    QPainterPath path = roundRect(2, 4, 20, 16, 3).subtracted(roundRect(4, 6, 16, 12, 1.2));
    path = path.united(polygon({{4, 18}, {9.5, 11}, {13, 15}, {15.5, 12.5}, {20, 18}}));
    return path.united(circle(16, 9.3, 1.8));
}

QPainterPath lock() {
    QPainterPath path = roundRect(4.5, 10.5, 15, 11, 2.4);
    path = path.subtracted(circle(12, 15, 1.7)).subtracted(roundRect(11.2, 15, 1.6, 3.8, 0.8));
    // The shackle is a half circle with two short legs at x 7.4 and 16.6, the ends of the arc. The
    // legs run to 11, just into the body that starts at 10.5.
    return path.united(stroked(arc(12, 9.5, 4.6, 0, 180), 2.4))
        .united(polyline({{7.4, 9.5}, {7.4, 11}}, 2.4))
        .united(polyline({{16.6, 9.5}, {16.6, 11}}, 2.4));
}

// Gives the outline in the enlarged scale, built anew on each call.
QPainterPath glyphPath(Glyph glyph) {
    switch (glyph) {
        case Glyph::Spot:
            return spot();
        case Glyph::Sync:
            return sync();
        case Glyph::Envelope:
            return envelope(2.5, 5.5, 19, 13.5);
        case Glyph::EnvelopeIn:
            return mailArrow(true);
        case Glyph::EnvelopeOut:
            return mailArrow(false);
        case Glyph::EnvelopeOpen:
            return openEnvelope();
        case Glyph::Gear:
            return gear();
        case Glyph::Plus:
            return polyline({{12, 4.5}, {12, 19.5}}, 3.4)
                .united(polyline({{4.5, 12}, {19.5, 12}}, 3.4));
        // The braces are needed for the local path: without them the later case labels would jump
        // over its initialisation, which C++ does not allow.
        case Glyph::Bookmark: {
            QPainterPath b;
            b.addPolygon(QPolygonF({{6, 3}, {18, 3}, {18, 21}, {12, 16.2}, {6, 21}}));
            b.closeSubpath();
            return rounded(b, 1.4);
        }
        case Glyph::Star:
            return star(12, 12.8, 10, 4.3);
        case Glyph::Person: {
            QPainterPath body;
            body.moveTo(3.5, 21);
            body.cubicTo(3.5, 15, 7.5, 13, 12, 13);
            body.cubicTo(16.5, 13, 20.5, 15, 20.5, 21);
            body.closeSubpath();
            return grid(body).united(circle(12, 7.5, 4.4));
        }
        case Glyph::Warning: {
            QPainterPath outline;
            outline.addPolygon(QPolygonF({{12, 3.2}, {21.5, 20}, {2.5, 20}}));
            outline.closeSubpath();
            QPainterPath t = rounded(outline, 2);
            t = t.subtracted(roundRect(10.8, 8.4, 2.4, 6.8, 1.2));
            return t.subtracted(circle(12, 17.4, 1.3));
        }
        case Glyph::Heart:
            return heart();
        case Glyph::Chat:
            return chat();
        case Glyph::Question:
            return question();
        case Glyph::Server:
            return server();
        case Glyph::Magnifier:
            return stroked(arc(10.3, 10.3, 5.6, 0, 360), 2.8)
                .united(polyline({{14.6, 14.6}, {20, 20}}, 3.6));
        case Glyph::Shield:
            return shield();
        case Glyph::DoubleCheck:
            // The second tick has just a stub of its short stroke, so that it does not cross the
            // first one.
            return polyline({{2.5, 12.5}, {6.5, 16.5}, {13.5, 8}}, 2.6)
                .united(polyline({{10.5, 15.5}, {11.5, 16.5}, {21, 6.5}}, 2.6));
        case Glyph::Film:
            return film();
        case Glyph::Note:
            return note();
        case Glyph::Gamepad:
            return gamepad();
        case Glyph::Window:
            return window();
        case Glyph::Globe:
            return globe();
        case Glyph::Arrow:
            return arrow();
        case Glyph::Trash:
            return trash();
        case Glyph::Bars:
            return bars();
        case Glyph::Check:
            return polyline({{5, 12.5}, {10, 17.5}, {19.5, 6.5}}, 3.2);
        case Glyph::Cross:
            return polyline({{6.5, 6.5}, {17.5, 17.5}}, 3.2)
                .united(polyline({{17.5, 6.5}, {6.5, 17.5}}, 3.2));
        case Glyph::Download:
            return download();
        case Glyph::ChevronLeft:
            return chevron(180);
        case Glyph::ChevronRight:
            return chevron(0);
        case Glyph::ChevronUp:
            return chevron(-90);
        case Glyph::ChevronDown:
            return chevron(90);
        case Glyph::Pencil:
            return pencil();
        case Glyph::Quote:
            return quote();
        case Glyph::Reply:
            return reply();
        case Glyph::Return:
            return returnArrow();
        case Glyph::Eye:
            return eye();
        case Glyph::Picture:
            return picture();
        case Glyph::Lock:
            return lock();
        case Glyph::Exclamation:
            return polyline({{12, 4.5}, {12, 13.5}}, 4.2).united(circle(12, 19.2, 2.4));
    }
    // A value outside the list gives an empty path, for which drawGlyph paints nothing.
    return {};
}

}  // namespace

// The category must be 0 to 3. It is used as an index without a check, so callers have to keep -1
// away from here.
Glyph categoryGlyph(int cat) {
    constexpr Glyph kGlyphs[4] = {Glyph::Film, Glyph::Note, Glyph::Gamepad, Glyph::Window};
    return kGlyphs[cat];
}

void drawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& colour) {
    p.save();
    p.translate(box.topLeft());
    // Maps the whole enlarged grid onto the box: a width of 16 gives 16 / 2400. Width and height
    // are scaled apart, so a box that is not square stretches the glyph.
    p.scale(box.width() / (24 * kUnit), box.height() / (24 * kUnit));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(glyphPath(glyph));
    // Puts back the transform, pen and brush of the caller, who can go on in the old coordinates.
    p.restore();
}

QImage glyphTile(int size, double margin, const TileColours& tile, Glyph glyph, const QColor& ink,
                 double glyphInset) {
    QImage image = canvas(size, size);
    QPainter p;
    beginPainter(p, image);
    const QRectF box(margin, margin, size - 2 * margin, size - 2 * margin);
    // A size of 20 with margin 1 gives a tile of 18 with corners of 4.5. An inset of 4 then leaves
    // a box of 10 for the glyph, as the inset counts from the tile and not from the image.
    drawTile(p, box, box.width() * 0.25, tile.top, tile.bottom);
    drawGlyph(p, glyph, box.adjusted(glyphInset, glyphInset, -glyphInset, -glyphInset), ink);
    return image;
}

QImage mailIcon(Glyph envelope, const QColor& ink, MailMark mark, const QColor& markInk) {
    QImage image = canvas(16, 16);
    QPainter p;
    beginPainter(p, image);
    drawGlyph(p, envelope, QRectF(0, 0, 16, 16), ink);
    if (mark == MailMark::None) return image;
    // The ring: the mark drawn clear, shifted round a small circle.
    const auto drawMark = [&p, mark](const QColor& colour, QPointF shift) {
        if (mark == MailMark::New) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(13, 3) + shift, 2.9, 2.9);
        } else {
            drawGlyph(p, Glyph::Return, QRectF(QPointF(5, 5) + shift, QSizeF(11, 11)), colour);
        }
    };
    // In this mode the shape makes pixels transparent and its colour has no effect. drawGlyph
    // keeps the mode, as it saves and restores the painter's state without setting another.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (int i = 0; i < 12; ++i) {
        // Twelve steps of 30 degrees at a distance of 1.1 widen the cleared area by about that
        // much all round. The dot of radius 2.9 gets a hole of about 4, which keeps it apart from
        // the envelope.
        const double a = i * kPi / 6;
        drawMark(Qt::black, QPointF(1.1 * std::cos(a), 1.1 * std::sin(a)));
    }
    // Back to normal painting before the mark itself, which would otherwise be erased too.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawMark(markInk, {});
    return image;
}

}  // namespace pzr::art
