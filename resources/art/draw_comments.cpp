/*
 * Draws the pictures of the comment section: symbols in the comment heads, action buttons, kudos
 * hearts, reply arrows, answer backgrounds, page buttons and the labelled action bar. drawComments
 * runs four groups, and none of them uses what another has drawn. A picture is built by a helper
 * such as glyphTile or labelButton, or painted on a blank made for its file name, and then goes to
 * put with the colour of the surface it belongs on. That colour has to match the place where the
 * page shows the picture.
 */
#include <QPainterPath>

#include "art_groups.h"
#include "page_parts.h"

namespace pzr::art {

using namespace page;

namespace {

const QColor kKudos(0xe0, 0x3f, 0x7a);
// Kept at namespace scope because the actions table below holds only a reference to it.
const TileColours kNavyTile{QColor(0x2f, 0x55, 0xa0), QColor(0x0a, 0x2a, 0x66)};

// Comment actions: a pale tile with a coloured symbol; on hover the tile takes the
// colour and the symbol turns white; greyed when the action is not open.
void drawActions(const Output& out) {
    // An empty greyed name means the action has no greyed picture, and the loop then writes two
    // files instead of three.
    const struct {
        std::string_view normal, hover, greyed;
        Glyph glyph;
        const TileColours& tile;
    } actions[] = {
        {"warn0.gif", "warn1.gif", {}, Glyph::Exclamation, tile::kOrange},
        {"edit.gif", "edit2.gif", "edit0.gif", Glyph::Pencil, tile::kBlue},
        {"delete.gif", "delete2.gif", "delete0.gif", Glyph::Cross, tile::kRed},
        {"quote.gif", "quote2.gif", {}, Glyph::Quote, tile::kTeal},
        {"reply.gif", "reply2.gif", {}, Glyph::Reply, kNavyTile},
    };
    for (const auto& a : actions) {
        // The symbol's colour is blended from the hover tile's own two colours, so the idle and
        // hover pictures stay related when a tile colour changes.
        const QColor ink = mix(a.tile.top, a.tile.bottom, 0.7);
        put(out, a.normal, glyphTile(16, 0.5, kPaperIdle, a.glyph, ink, 2.5), on::kCommentHead);
        put(out, a.hover, glyphTile(16, 0.5, a.tile, a.glyph, Qt::white, 2.5), on::kCommentHead);
        if (!a.greyed.empty()) {
            // A tile barely lighter than the comment head, ending in that very colour, so the
            // greyed button almost sinks into its surroundings.
            const TileColours faint{on::kCommentHead.lighter(103), on::kCommentHead};
            put(out, a.greyed, glyphTile(16, 0.5, faint, a.glyph, kLine, 2.5), on::kCommentHead);
        }
    }
}

// Hearts, filled up to the level; `box` is the width given to each heart.
QImage kudos(std::string_view name, int level, double box, const QColor& back) {
    // Only the name is passed to blank, so the picture's size goes with the name and `box` has to
    // suit it: five hearts of 9.6 take 48 pixels across, five of 7.2 take 36.
    QImage image = blank(name);
    QPainter p;
    beginPainter(p, image);
    // JPEG has no transparency, so the surface colour is painted into the picture itself.
    p.fillRect(image.rect(), back);
    const double top = (image.height() - box) / 2;
    // Levels of 0 or less leave each heart pale, and 5 or more fill the whole row.
    for (int i = 0; i < 5; ++i)
        drawGlyph(p, Glyph::Heart, QRectF(i * box, top, box, box),
                  i < level ? kKudos : mix(back, kOldPost, 0.45));
    return image;
}

// "↳": the answer's link to what it answers.
QImage replyArrow(std::string_view name, const QColor& ink, bool fresh) {
    QImage image = blank(name);
    QPainter p;
    beginPainter(p, image);
    QPainterPath line;
    // Down, round the corner and to the right. The line ends at x 10, half a pixel inside the
    // arrowhead that starts at 9.5, so no seam shows between them.
    line.moveTo(4, 2.5);
    line.lineTo(4, 7.5);
    line.quadTo(4, 11, 7.5, 11);
    line.lineTo(10, 11);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({{15, 11}, {9.5, 6.8}, {9.5, 15.2}}));
    if (fresh) {
        p.setBrush(brand::kAmber);
        p.drawEllipse(QPointF(12.5, 3.5), 2.6, 2.6);
    }
    return image;
}

void drawCommentHeads(const Output& out) {
    QImage options = glyphTile(24, 1, tile::kTeal, Glyph::Chat, Qt::white, 4.5);
    {
        QPainter p;
        beginPainter(p, options);  // a small chevron says a menu opens
        // The paper-coloured rim separates the badge from the tile. With radius 4.6 and half the
        // pen width it reaches 23.7, just inside the 24 pixel picture.
        p.setPen(QPen(on::kPaper, 1.2));
        p.setBrush(brand::kNavy);
        p.drawEllipse(QPointF(18.5, 18.5), 4.6, 4.6);
        drawGlyph(p, Glyph::ChevronDown, QRectF(15, 15.3, 7, 7), Qt::white);
    }
    put(out, "header3.bmp", options, on::kPaper);

    // Both variants start from the size of post.gif; the fresh one differs in ink and gains an
    // amber dot, edged in the head colour to set it off from the bubble.
    for (bool fresh : {false, true}) {
        QImage post = blank("post.gif");
        QPainter p;
        beginPainter(p, post);
        drawGlyph(p, Glyph::Chat, QRectF(0, 1, 16, 16), fresh ? brand::kTeal : kOldPost);
        if (fresh) {
            p.setPen(QPen(on::kCommentHead, 1));
            p.setBrush(brand::kAmber);
            p.drawEllipse(QPointF(12.5, 3.5), 3, 3);
        }
        // The painter lives until the end of the loop body, so it is ended here before the image
        // is passed on.
        p.end();
        put(out, fresh ? "post1.gif" : "post.gif", post, on::kCommentHead);
    }
    QImage jump = blank("newforum.gif");
    {
        QPainter p;
        beginPainter(p, jump);
        // A corner radius of half the side turns the 15 pixel tile into a disc.
        drawTile(p, QRectF(0.5, 0.5, 15, 15), 7.5, tile::kTeal.top, tile::kTeal.bottom);
        drawGlyph(p, Glyph::ChevronDown, QRectF(3, 3.5, 10, 10), Qt::white);
    }
    put(out, "newforum.gif", jump, on::kCommentHead);
    QImage mail = blank("mailicon2.gif");
    {
        QPainter p;
        beginPainter(p, mail);
        drawGlyph(p, Glyph::Envelope, QRectF(0, -2, 16, 16), QColor(0x8a, 0x72, 0x4e));
    }
    put(out, "mailicon2.gif", mail, on::kCommentHead);

    // Level 5 is included: six levels in two sizes make twelve pictures, the smaller "b" ones on
    // the answer head's colour.
    for (int level = 0; level <= 5; ++level) {
        const std::string n = "kudos" + std::to_string(level);
        put(out, n + ".jpg", kudos(n + ".jpg", level, 9.6, on::kCommentHead), on::kCommentHead);
        put(out, n + "b.jpg", kudos(n + "b.jpg", level, 7.2, on::kAnswerHead), on::kAnswerHead);
    }
    put(out, "replyarrow.gif", replyArrow("replyarrow.gif", kOldPost, false), on::kAnswerHead);
    put(out, "replyarrow2.gif", replyArrow("replyarrow2.gif", brand::kTeal, true),
        on::kAnswerHead);
}

// Answer backgrounds repeat both ways, so each is a whole period of its pattern.
void drawAnswerBackgrounds(const Output& out) {
    QImage indent = blank("replybg.gif");  // a dotted guide per level, in its middle
    indent.fill(on::kWhite);
    // Two pixels on, two off. The height must be a multiple of 4 for the dots to run on evenly
    // where the picture repeats.
    for (int y = 0; y < indent.height(); y += 4) {
        indent.setPixelColor(12, y, kLine);
        indent.setPixelColor(12, y + 1, kLine);
    }
    put(out, "replybg.gif", indent, on::kWhite);
    QImage head = blank("replybg1.gif");
    head.fill(on::kAnswerHead);
    put(out, "replybg1.gif", head, on::kAnswerHead);
    QImage bar = blank("replybar.gif");
    bar.fill(on::kWhite);
    // Each row is identical, so the bar repeats downwards without a seam whatever its height; the
    // middle column has its own blend to give it some depth.
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 1; x <= 3; ++x)
            bar.setPixelColor(x, y, mix(brand::kTeal, Qt::white, x == 2 ? 0.35 : 0.55));
    put(out, "replybar.gif", bar, on::kWhite);

    put(out, "for_l.bmp", bandPiece("for_l.bmp", -1, 5), on::kPaper);
    put(out, "for_m.bmp", bandPiece("for_m.bmp", 0, 0), on::kPaper);
    put(out, "for_r.bmp", bandPiece("for_r.bmp", 1, 5), on::kPaper);
}

// Page buttons under the comments (slate, teal on hover) and the action bar.
void drawCommentBar(const Output& out) {
    // The names are stems: "forum_first" becomes forum_first.gif and, for hover,
    // forum_first_hl.gif.
    const struct {
        std::string_view name;
        Glyph glyph;
        bool twice;
    } pages[] = {
        {"forum_first", Glyph::ChevronLeft, true},
        {"forum_prev", Glyph::ChevronLeft, false},
        {"forum_next", Glyph::ChevronRight, false},
        {"forum_last", Glyph::ChevronRight, true},
    };
    const TileColours slate{on::kTitleBar.lighter(125), on::kTitleBar};
    for (const auto& b : pages) {
        for (bool hover : {false, true}) {
            const std::string name = std::string(b.name) + (hover ? "_hl.gif" : ".gif");
            // First and last page: the chevron twice, a step apart.
            const QColor single = b.twice ? QColor(Qt::transparent) : QColor(Qt::white);
            // For the double chevrons glyphTile gets a transparent ink, leaving a bare tile on
            // which the pair is drawn next.
            QImage image = glyphTile(22, 0.5, hover ? tile::kTeal : slate, b.glyph, single, 5);
            if (b.twice) {
                QPainter p;
                beginPainter(p, image);
                // The pair covers 3.5 to 12.5 and 9.5 to 18.5, which leaves 3.5 pixels free on
                // both sides of the 22 pixel tile.
                for (double dx : {-3.0, 3.0})
                    drawGlyph(p, b.glyph, QRectF(6.5 + dx, 6.5, 9, 9), Qt::white);
            }
            put(out, name, image, on::kPaper);
        }
    }
    // The two pictures of a button differ only in tile colour, blue or teal, so label and symbol
    // must be changed in both calls.
    put(out, "but1-1.gif", labelButton("but1-1.gif", tile::kBlue, Glyph::Chat, "Reageren", Qt::white),
        on::kPaper);
    put(out, "but1-2.gif", labelButton("but1-2.gif", tile::kTeal, Glyph::Chat, "Reageren", Qt::white),
        on::kPaper);
    put(out, "but2-1.gif",
        labelButton("but2-1.gif", tile::kBlue, Glyph::Heart, "Kudos geven", Qt::white), on::kPaper);
    put(out, "but2-2.gif",
        labelButton("but2-2.gif", tile::kTeal, Glyph::Heart, "Kudos geven", Qt::white), on::kPaper);
    // The closed forum has a single picture, in the idle tile and muted ink, with no teal partner.
    put(out, "but7-1.gif",
        labelButton("but7-1.gif", kPaperIdle, Glyph::Lock, "Forum gesloten", kMuted), on::kPaper);
}

}  // namespace

void drawComments(const Output& out) {
    drawCommentHeads(out);
    drawActions(out);
    drawAnswerBackgrounds(out);
    drawCommentBar(out);
}

}  // namespace pzr::art
