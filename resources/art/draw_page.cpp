#include <QLinearGradient>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>

#include "art_groups.h"
#include "glyphs.h"

namespace pzr::art {

namespace {

// The colours of pzr.css each picture sits on, and the two drawn here for answers.
namespace on {
const QColor kTitleBar(0x35, 0x50, 0x6e);
const QColor kPaper(0xf6, 0xf3, 0xec);
const QColor kWhite(0xff, 0xff, 0xff);
const QColor kCommentHead(0xef, 0xe8, 0xda);
const QColor kRemoved(0xfb, 0xed, 0xea);
const QColor kAnswerHead(0xf6, 0xf1, 0xe7);
const QColor kMailHead(0x5e, 0x70, 0x73);
}  // namespace on

const QColor kLine(0xd9, 0xd0, 0xbe);     // box borders of the page
const QColor kMuted(0x8c, 0x82, 0x73);    // quiet text of the page
const QColor kOldPost(0xb0, 0x9e, 0x80);  // comments seen before
const QColor kKudos(0xe0, 0x3f, 0x7a);
const TileColours kTitleIdle{QColor(0x56, 0x70, 0x8f), QColor(0x40, 0x59, 0x77)};
const TileColours kPaperIdle{QColor(0xf1, 0xec, 0xe2), QColor(0xdc, 0xd3, 0xc3)};
const TileColours kNavyTile{QColor(0x2f, 0x55, 0xa0), QColor(0x0a, 0x2a, 0x66)};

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

// A rounded button with a symbol and a short label.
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

// A band piece whose left or right bottom corner (or neither) is rounded.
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

void drawTitleBar(const Output& out) {
    QImage post = blank("gray.bmp");
    {
        QPainter p;
        beginPainter(p, post);
        drawMark(p, QRectF(1, 1, 18, 18));
    }
    put(out, "gray.bmp", post, on::kTitleBar);
    put(out, "kill.bmp", glyphTile(20, 1, tile::kRed, Glyph::Cross, Qt::white, 4), on::kTitleBar);

    const QColor dim(0x9d, 0xae, 0xc2);
    put(out, "b1-1.bmp", labelButton("b1-1.bmp", kTitleIdle, Glyph::Globe, "Web", dim),
        on::kTitleBar);
    put(out, "b1-2.bmp", labelButton("b1-2.bmp", tile::kBlue, Glyph::Globe, "Web", Qt::white),
        on::kTitleBar);
    put(out, "b1-3.bmp", labelButton("b1-3.bmp", tile::kTeal, Glyph::Globe, "Web", Qt::white),
        on::kTitleBar);
    // Off the watchlist: add (hover teal); on it: the blue bookmark, hover red to remove.
    const struct {
        std::string_view name;
        const TileColours& tile;
        Glyph glyph;
    } watch[] = {
        {"b4-1.bmp", kTitleIdle, Glyph::Plus},
        {"b4-2.bmp", tile::kTeal, Glyph::Plus},
        {"b4-3.bmp", tile::kBlue, Glyph::Bookmark},
        {"b4-4.bmp", tile::kRed, Glyph::Cross},
    };
    for (const auto& b : watch)
        put(out, b.name, labelButton(b.name, b.tile, b.glyph, "Watchlist", Qt::white),
            on::kTitleBar);

    QImage mail = blank("mailicon.gif");
    {
        QPainter p;
        beginPainter(p, mail);
        drawGlyph(p, Glyph::Envelope, QRectF(0, -2, 16, 16), brand::kMint);
    }
    put(out, "mailicon.gif", mail, on::kTitleBar);
}

void drawDescription(const Output& out) {
    QImage loading = blank("loading.jpg");
    {
        QPainter p;
        beginPainter(p, loading);
        const QRectF card(0.5, 0.5, loading.width() - 1, loading.height() - 1);
        p.setPen(QPen(kLine, 1));
        p.setBrush(QColor(0xfa, 0xf8, 0xf3));
        p.drawRoundedRect(card, 6, 6);
        drawGlyph(p, Glyph::Picture, QRectF(56, 18, 48, 48), mix(brand::kTeal, Qt::white, 0.3));
        drawFittedText(p, QRectF(8, 70, 144, 18), "Plaatje wordt geladen", sansFont(12, true),
                       kMuted);
        const QColor dots[] = {brand::kMint, brand::kTeal, brand::kNavy};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(dots[i]);
            p.drawEllipse(QPointF(70 + 10 * i, 100), 3, 3);
        }
    }
    put(out, "loading.jpg", loading, on::kWhite);

    QImage eye = blank("eye.gif");
    {
        QPainter p;
        beginPainter(p, eye);
        drawGlyph(p, Glyph::Eye, QRectF(0, -2, 16, 16), brand::kTeal.darker(130));
    }
    put(out, "eye.gif", eye, on::kWhite);
    put(out, "trashcan.gif", glyphTile(24, 1, tile::kRed, Glyph::Trash, Qt::white, 4),
        on::kRemoved);
    put(out, "empty.gif", blank("empty.gif"), on::kWhite);
    QImage mark = blank("icon_pzr.gif");
    {
        QPainter p;
        beginPainter(p, mark);
        drawMark(p, QRectF(0.5, 0.5, 13, 13));
    }
    put(out, "icon_pzr.gif", mark, on::kWhite);
}

void drawPageFoot(const Output& out) {
    put(out, "botleft.bmp", bandPiece("botleft.bmp", -1, 8), on::kPaper);
    put(out, "botbot.bmp", bandPiece("botbot.bmp", 0, 0), on::kPaper);
    QImage footer = bandPiece("pzrfooter.gif", 0, 0);
    {
        QPainter p;
        beginPainter(p, footer);
        drawMark(p, QRectF(30, 5, 18, 18));
        drawFittedText(p, QRectF(54, 2, 40, 26), "PZR", sansFont(15, true), Qt::white, true);
    }
    put(out, "pzrfooter.gif", footer, on::kPaper);
}

// Comment actions: a pale tile with a coloured symbol; on hover the tile takes the
// colour and the symbol turns white; greyed when the action is not open.
void drawActions(const Output& out) {
    const struct {
        std::string_view normal, hover, greyed;
        Glyph glyph;
        const TileColours& tile;
    } actions[] = {
        {"warn0.gif", "warn1.gif", {}, Glyph::Warning, tile::kOrange},
        {"edit.gif", "edit2.gif", "edit0.gif", Glyph::Pencil, tile::kBlue},
        {"delete.gif", "delete2.gif", "delete0.gif", Glyph::Cross, tile::kRed},
        {"quote.gif", "quote2.gif", {}, Glyph::Quote, tile::kTeal},
        {"reply.gif", "reply2.gif", {}, Glyph::Reply, kNavyTile},
    };
    for (const auto& a : actions) {
        const QColor ink = mix(a.tile.top, a.tile.bottom, 0.7);
        put(out, a.normal, glyphTile(16, 0.5, kPaperIdle, a.glyph, ink, 2.5), on::kCommentHead);
        put(out, a.hover, glyphTile(16, 0.5, a.tile, a.glyph, Qt::white, 2.5), on::kCommentHead);
        if (!a.greyed.empty()) {
            const TileColours faint{on::kCommentHead.lighter(103), on::kCommentHead};
            put(out, a.greyed, glyphTile(16, 0.5, faint, a.glyph, kLine, 2.5), on::kCommentHead);
        }
    }
}

// Hearts, filled up to the level; `box` is the width given to each heart.
QImage kudos(std::string_view name, int level, double box, const QColor& back) {
    QImage image = blank(name);
    QPainter p;
    beginPainter(p, image);
    p.fillRect(image.rect(), back);
    const double top = (image.height() - box) / 2;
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
        p.setPen(QPen(on::kPaper, 1.2));
        p.setBrush(brand::kNavy);
        p.drawEllipse(QPointF(18.5, 18.5), 4.6, 4.6);
        drawGlyph(p, Glyph::ChevronDown, QRectF(15, 15.3, 7, 7), Qt::white);
    }
    put(out, "header3.bmp", options, on::kPaper);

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
        p.end();
        put(out, fresh ? "post1.gif" : "post.gif", post, on::kCommentHead);
    }
    QImage jump = blank("newforum.gif");
    {
        QPainter p;
        beginPainter(p, jump);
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
            QImage image = glyphTile(22, 0.5, hover ? tile::kTeal : slate, b.glyph, single, 5);
            if (b.twice) {
                QPainter p;
                beginPainter(p, image);
                for (double dx : {-3.0, 3.0})
                    drawGlyph(p, b.glyph, QRectF(6.5 + dx, 6.5, 9, 9), Qt::white);
            }
            put(out, name, image, on::kPaper);
        }
    }
    put(out, "but1-1.gif", labelButton("but1-1.gif", tile::kBlue, Glyph::Chat, "Reageren", Qt::white),
        on::kPaper);
    put(out, "but1-2.gif", labelButton("but1-2.gif", tile::kTeal, Glyph::Chat, "Reageren", Qt::white),
        on::kPaper);
    put(out, "but2-1.gif",
        labelButton("but2-1.gif", tile::kBlue, Glyph::Heart, "Kudos geven", Qt::white), on::kPaper);
    put(out, "but2-2.gif",
        labelButton("but2-2.gif", tile::kTeal, Glyph::Heart, "Kudos geven", Qt::white), on::kPaper);
    put(out, "but7-1.gif",
        labelButton("but7-1.gif", kPaperIdle, Glyph::Lock, "Forum gesloten", kMuted), on::kPaper);
}

// Head rows of the editor's preview: comments in the page's warm tone, mail in slate.
// The shading ends at one line's height; below it the colour holds, for taller heads.
void drawEditor(const Output& out) {
    const struct {
        std::string_view name;
        QColor top, bottom;
    } heads[] = {
        {"frheader.bmp", QColor(0xf6, 0xf1, 0xe6), QColor(0xe6, 0xdc, 0xc9)},
        {"frheader2.bmp", QColor(0x70, 0x84, 0x87), on::kMailHead.darker(112)},
    };
    for (const auto& h : heads) {
        QImage image = blank(h.name);
        QPainter p;
        beginPainter(p, image);
        QLinearGradient fill(0, 0, 0, 22);
        fill.setColorAt(0, h.top);
        fill.setColorAt(1, h.bottom);
        p.fillRect(image.rect(), fill);
        p.end();
        put(out, h.name, image, h.bottom);
    }
    QImage mail = blank("mail.gif");
    {
        QPainter p;
        beginPainter(p, mail);
        drawGlyph(p, Glyph::Envelope, QRectF(0, 0, 16, 16), Qt::white);
    }
    put(out, "mail.gif", mail, on::kMailHead);
}

// Names of the values of group "a" of each main category, in value order.
const std::vector<QString> kBannerNames[4] = {
    {"DivX", "WMV", "MPG", "DVD5", "HD Overig", "Afbeeldingen", "Blu-ray", "HD DVD", "WMVHD",
     "x264HD", "DVD9"},
    {"MP3", "WMA", "WAV", "OGG", "Lossless", "DTS", "AAC", "APE", "Flac"},
    {"Windows", "Macintosh", "Linux", "PSX", "PS2", "PSP", "XBox", "XBox 360", "Gameboy Advance",
     "Gamecube", "Nintendo DS", "Wii", "PS3", "PDA"},
    {"Windows", "Macintosh", "Linux", "OS2", "PDA", "Navigatiesystemen"},
};

void drawBanners(const Output& out) {
    static const char* kCategory[4] = {"Beeld · Formaat", "Geluid · Formaat",
                                       "Spelletjes · Platform", "Applicaties · Platform"};
    for (int cat = 0; cat < 4; ++cat) {
        if (int(kBannerNames[cat].size()) != kCategoryIcons[cat].count) std::abort();
        const CategoryColours c = categoryColours(cat);
        for (int scat = 0; scat < kCategoryIcons[cat].count; ++scat) {
            QImage banner = canvas(kBannerWidth, kBannerHeight);
            QPainter p;
            beginPainter(p, banner);
            drawTile(p, QRectF(0.5, 0.5, kBannerWidth - 1, kBannerHeight - 1), 6,
                     mix(c.strong, c.dark, 0.55).darker(125), c.dark.darker(140));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 45));
            p.drawRoundedRect(QRectF(4, 4, 28, 28), 5, 5);
            drawGlyph(p, categoryGlyph(cat), QRectF(7, 7, 22, 22), Qt::white);
            drawFittedText(p, QRectF(40, 3, 154, 13), QString::fromUtf8(kCategory[cat]),
                           sansFont(11, false), withAlpha(Qt::white, 220), true);
            drawFittedText(p, QRectF(40, 14, 154, 20), kBannerNames[cat][scat], sansFont(16, true),
                           Qt::white, true);
            p.end();
            out.pagePicture(bannerFile(cat, scat), kBannerWidth, kBannerHeight, banner,
                            on::kTitleBar);
        }
    }
}

}  // namespace

void drawPage(const Output& out) {
    drawTitleBar(out);
    drawBanners(out);
    drawDescription(out);
    drawPageFoot(out);
    drawCommentHeads(out);
    drawActions(out);
    drawAnswerBackgrounds(out);
    drawCommentBar(out);
    drawEditor(out);
}

}  // namespace pzr::art
