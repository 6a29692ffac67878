/*
 * Paints a page's pictures in five groups, one function each, and hands them to the shared Output
 * that drawPage passes down. The usual path is to take an image from blank, bandPiece or
 * labelButton, paint on it with a QPainter where needed, and give it to put under the same file
 * name with a ground colour. The banners differ: they are made on a canvas of fixed size and go
 * straight to out.pagePicture. In each case the painter must be finished with an image before that
 * image is handed on.
 */
#include <QLinearGradient>
#include <cstdlib>

#include "art_groups.h"
#include "page_parts.h"

namespace pzr::art {

using namespace page;

namespace {

void drawTitleBar(const Output& out) {
    QImage post = blank("gray.bmp");
    {
        // The inner block destroys the painter, which ends the painting, before the image is
        // passed to put. The other blocks of this kind are there for the same reason.
        QPainter p;
        beginPainter(p, post);
        drawMark(p, QRectF(1, 1, 18, 18));
    }
    put(out, "gray.bmp", post, on::kTitleBar);
    put(out, "kill.bmp", glyphTile(20, 1, tile::kRed, Glyph::Cross, Qt::white, 4), on::kTitleBar);

    const QColor dim(0x9d, 0xae, 0xc2);
    // The three states share glyph and text, and differ just in tile and ink. The file name is
    // passed twice, to labelButton and to put, and both must be the same.
    put(out, "b1-1.bmp", labelButton("b1-1.bmp", kTitleIdle, Glyph::Globe, "Web", dim),
        on::kTitleBar);
    put(out, "b1-2.bmp", labelButton("b1-2.bmp", tile::kBlue, Glyph::Globe, "Web", Qt::white),
        on::kTitleBar);
    put(out, "b1-3.bmp", labelButton("b1-3.bmp", tile::kTeal, Glyph::Globe, "Web", Qt::white),
        on::kTitleBar);
    // Off the watchlist: add (hover teal); on it: the blue bookmark, hover red to remove.
    const struct {
        std::string_view name;
        // A reference, so the rows point at the shared colour sets instead of copying them.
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
        // The box starts at -2 because the envelope leaves its top empty: it spans 5.5 to 19 of
        // the 24 grid, which is 3.7 to 12.7 in a box of 16, and 1.7 to 10.7 after the shift.
        drawGlyph(p, Glyph::Envelope, QRectF(0, -2, 16, 16), brand::kMint);
    }
    put(out, "mailicon.gif", mail, on::kTitleBar);
}

void drawDescription(const Output& out) {
    QImage loading = blank("loading.jpg");
    {
        QPainter p;
        beginPainter(p, loading);
        // The inset of half a pixel puts the middle of the 1 pixel pen at 0.5, so the line covers
        // 0 to 1, the outermost row. On whole numbers it would smear over two rows and lose its
        // outer half.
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
            // Centres at x 70, 80 and 90. The middle one is in line with the picture glyph (56 +
            // 24) and the text box (8 + 72).
            p.drawEllipse(QPointF(70 + 10 * i, 100), 3, 3);
        }
    }
    put(out, "loading.jpg", loading, on::kWhite);

    QImage eye = blank("eye.gif");
    {
        QPainter p;
        beginPainter(p, eye);
        // Raised by 2 like the mail icon, since the eye too leaves the top and bottom of its grid
        // empty.
        drawGlyph(p, Glyph::Eye, QRectF(0, -2, 16, 16), brand::kTeal.darker(130));
    }
    put(out, "eye.gif", eye, on::kWhite);
    put(out, "trashcan.gif", glyphTile(24, 1, tile::kRed, Glyph::Trash, Qt::white, 4),
        on::kRemoved);
    // Goes out just as blank returns it, with nothing painted on it.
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
    // The band is the background here, so the mark and the text have to be painted after it. The
    // mark ends at x 48 and the text box begins at 54.
    QImage footer = bandPiece("pzrfooter.gif", 0, 0);
    {
        QPainter p;
        beginPainter(p, footer);
        drawMark(p, QRectF(30, 5, 18, 18));
        drawFittedText(p, QRectF(54, 2, 40, 26), "PZR", sansFont(15, true), Qt::white, true);
    }
    put(out, "pzrfooter.gif", footer, on::kPaper);
}

// Head rows of the editor's preview: comments in the page's warm tone, mail in slate.
// The shading ends at one line's height; below it the colour holds, for taller heads.
void drawEditor(const Output& out) {
    const struct {
        std::string_view name;
        // The bottom colour is used twice, as the last stop of the shading and as the ground
        // colour given to put, so the two can't drift apart.
        QColor top, bottom;
    } heads[] = {
        {"frheader.bmp", QColor(0xf6, 0xf1, 0xe6), QColor(0xe6, 0xdc, 0xc9)},
        {"frheader2.bmp", QColor(0x70, 0x84, 0x87), on::kMailHead.darker(112)},
    };
    for (const auto& h : heads) {
        QImage image = blank(h.name);
        QPainter p;
        beginPainter(p, image);
        // The default spread of a gradient repeats the last stop beyond its end, which is what
        // fills the rows below 22.
        QLinearGradient fill(0, 0, 0, 22);
        fill.setColorAt(0, h.top);
        fill.setColorAt(1, h.bottom);
        p.fillRect(image.rect(), fill);
        // This painter lives until the end of the loop body, after the call to put, so it has to
        // be ended by hand.
        p.end();
        put(out, h.name, image, h.bottom);
    }
    // The white envelope of the mail head row; a message page shows it with the state's
    // mark: amber for new as on the comments, mint for replied, both light on the slate.
    const struct {
        std::string_view name;
        MailMark mark;
        QColor ink;
    } mail[] = {
        {"mail.gif", MailMark::None, {}},
        {"mail_new.gif", MailMark::New, brand::kAmber},
        {"mail_repl.gif", MailMark::Replied, brand::kMint},
    };
    for (const auto& m : mail)
        put(out, m.name, mailIcon(Glyph::Envelope, Qt::white, m.mark, m.ink), on::kMailHead);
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
        // The names and the icon counts are kept in separate tables. A list that is too short
        // would be read past its end below, and one that is too long would leave names without a
        // banner, so any difference stops the program.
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
            // The glyph's box of 22 sits in the middle of the dark plate of 28, with 3 pixels free
            // on each side.
            drawGlyph(p, categoryGlyph(cat), QRectF(7, 7, 22, 22), Qt::white);
            // The category text has a character outside ASCII, the middle dot, so its bytes are
            // read as UTF-8.
            drawFittedText(p, QRectF(40, 3, 154, 13), QString::fromUtf8(kCategory[cat]),
                           sansFont(11, false), withAlpha(Qt::white, 220), true);
            drawFittedText(p, QRectF(40, 14, 154, 20), kBannerNames[cat][scat], sansFont(16, true),
                           Qt::white, true);
            // Ends the painting before the image is handed over, as the painter is still in scope.
            p.end();
            out.pagePicture(bannerFile(cat, scat), kBannerWidth, kBannerHeight, banner,
                            on::kTitleBar);
        }
    }
}

}  // namespace

// The groups share nothing but out, and none of them uses an image that another has made.
void drawPage(const Output& out) {
    drawTitleBar(out);
    drawBanners(out);
    drawDescription(out);
    drawPageFoot(out);
    drawEditor(out);
}

}  // namespace pzr::art
