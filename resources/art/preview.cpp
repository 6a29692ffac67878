/*
 * Loads the pictures already written under an Output folder and paints them, section by section,
 * onto one tall image that is saved as a single contact sheet. Control starts in
 * writeContactSheet: pictures come in through load, are cut by cell, blown up by enlarge and
 * handed to a Sheet, which keeps the cursor. The mock-up functions combine several pictures and
 * sample text on an image of their own, which then goes onto the sheet as one picture. Pictures
 * are read back from disk, so they must be written before this runs.
 */
#include "preview.h"

#include <QImageReader>
#include <cstdio>

namespace pzr::art {

namespace {

// The index picks one image from a file that holds several, such as the sizes in a tray icon;
// other files use the default 0. A file that cannot be read gives a null image, since
// convertToFormat passes null on.
QImage load(const Output& out, std::string_view file, int index = 0) {
    QImageReader reader(out.path(file));
    reader.jumpToImage(index);
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Cells lie side by side without gaps, so with a width of 16 cell 3 starts at x 48. QImage::copy
// fills whatever lies outside the strip with transparent pixels.
QImage cell(const QImage& strip, const Strip& s, int i) {
    return strip.copy(i * s.width, 0, s.width, s.height);
}

// FastTransformation repeats pixels instead of blending them: at factor 3 each pixel becomes a 3
// by 3 block, so single pixels can be judged.
QImage enlarge(const QImage& image, int factor) {
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Places pictures left to right, wrapping, with a caption under each.
class Sheet {
public:
    // The painter stays open on image_ until finish. The height is fixed room for all sections
    // together; anything painted below it is clipped, so raise it when the sheet outgrows it.
    Sheet() : image_(canvas(1400, 7000)) {
        image_.fill(QColor(0xf4, 0xf6, 0xf8));
        p_.begin(&image_);
    }
    // Closes the open row first, so a title starts at the left margin below the tallest picture so
    // far. A title takes 36 pixels in all: 10 above it and 26 for its line.
    void section(const QString& title) {
        newRow();
        y_ += 10;
        p_.setFont(sansFont(16, true));
        p_.setPen(brand::kInk);
        p_.drawText(QPointF(12, y_ + 16), title);
        y_ += 26;
    }
    void put(const QImage& picture, const QString& caption = {}) {
        // Wraps when the picture would enter the right margin: on a sheet 1400 wide the limit is
        // 1388, so a picture of 100 at x 1300 moves to the next row. A picture wider than a whole
        // row is still drawn, from the left margin.
        if (x_ + picture.width() > image_.width() - 12) newRow();
        p_.drawImage(x_, y_, picture);
        if (!caption.isEmpty()) {
            p_.setFont(sansFont(10, false));
            p_.setPen(brand::kSlate);
            p_.drawText(QPointF(x_, y_ + picture.height() + 11), caption);
        }
        x_ += picture.width() + 12;
        // A caption adds 14 to the height: its baseline lies 11 below the picture, which leaves 3
        // for descenders.
        rowHeight_ = std::max(rowHeight_, picture.height() + (caption.isEmpty() ? 0 : 14));
    }
    void newRow() {
        // x_ is past the margin once something has been put in the row. An empty row adds no
        // height, so calling this twice in succession leaves no extra gap.
        if (x_ > 12) y_ += rowHeight_ + 10;
        x_ = 12;
        rowHeight_ = 0;
    }
    // Called once, as the last step. newRow brings the height of the last row into y_, the painter
    // is ended before the image is copied, and the unused part below is cut off.
    QImage finish() {
        newRow();
        p_.end();
        return image_.copy(0, 0, image_.width(), y_ + 10);
    }

private:
    QImage image_;
    // Declared after image_, so it is destroyed first and does not outlive the image it paints on.
    QPainter p_;
    // x_ and y_ are the top left of the next picture; rowHeight_ is the tallest picture in the
    // open row, caption included.
    int x_ = 12, y_ = 0, rowHeight_ = 0;
};

// Reads the file once and cuts all cells from it. The captions are the cell indexes that cell()
// takes, so a picture on the sheet can be traced back to its index in code.
void putStrip(Sheet& sheet, const Output& out, const Strip& s, int factor) {
    const QImage strip = load(out, s.file);
    for (int i = 0; i < s.count; ++i)
        sheet.put(enlarge(cell(strip, s, i), factor), QString::number(i));
    sheet.newRow();
}

// The tree as it looks: each banner with a caption in the node's font and colour.
QImage treeNode(const QImage& banner, int index, bool selected) {
    // Indexed by node, so index must be 0 to 8: node 0 is the overview, 1 to 4 the main categories
    // and 5 to 8 one child of each.
    static const char* kCaptions[9] = {"Overzicht (12)", "Beeld (3)",   "Geluid",
                                       "Spelletjes",     "Applicaties", "DivX (2)",
                                       "Lossless",       "Windows",     "PDA / Navigatie"};
    QImage node = banner.copy();
    QPainter p;
    beginPainter(p, node);
    // Maps a node to its category: 2 and 6 both give 1, since (6 - 1) % 4 is 1. The overview has
    // no category and gets -1, which must not reach categoryColours.
    const int cat = index == 0 ? -1 : (index - 1) % 4;
    const bool level0 = index < 5;
    // Main nodes are larger and turn bold when selected; child nodes are smaller and bold in both
    // states.
    QFont font = sansFont(level0 ? 12 : 9, !level0 || selected);
    font.setItalic(selected);
    p.setFont(font);
    // darker(200) halves the brightness, so a child's caption is a deeper shade of its parent's
    // colour. The selected colour below replaces either one.
    QColor colour = level0 ? (cat < 0 ? QColor(Qt::black) : categoryColours(cat).dark)
                           : categoryColours(cat).dark.darker(200);
    if (selected) colour = level0 ? Qt::white : Qt::black;
    p.setPen(colour);
    p.drawText(QRectF(level0 ? 4 : 16, 0, 150, node.height()), Qt::AlignVCenter, kCaptions[index]);
    return node;
}

// A few rows of the post list with every picture in its place.
QImage listRows(const Output& out) {
    const QImage status = load(out, kStatus.file), rating = load(out, kRating.file);
    const QImage gui = load(out, kGui.file), watch = load(out, kWatchlist.file);
    // The widths put the column edges at 0, 20, 55, 95, 295 and 315, and the fixed x positions
    // further down are offsets from these. They add up to 355, leaving 5 pixels of the 360 white.
    const int widths[] = {20, 35, 40, 200, 20, 40};  // S, Cat, Rtg, Titel, L, WL
    const int rowH = 18;
    QImage rows = canvas(360, rowH * 7);
    rows.fill(Qt::white);
    QPainter p;
    beginPainter(p, rows);
    p.setFont(sansFont(11, false));
    // Row 0 is the category header, row 3 the selected post and row 5 a deleted one. The remaining
    // rows are ordinary posts, with the category cycling through 0 to 3.
    for (int r = 0; r < 7; ++r) {
        const int cat = r % 4, y = r * rowH;
        const bool header = r == 0, selected = r == 3;
        const CategoryColours c = categoryColours(cat);
        if (header) {
            // The plain fill goes first because the band is stretched over it, so the colour shows
            // where the band is transparent.
            p.fillRect(0, y, rows.width(), rowH, c.light);
            p.drawImage(QRect(0, y, rows.width(), rowH), cell(gui, kGui, kGuiBand + cat));
            p.setFont(sansFont(12, true));
            p.setPen(Qt::black);
            p.drawText(QRect(100, y, 200, rowH), Qt::AlignVCenter, "Beeld");
            // Restores the row font for the posts that follow; it is otherwise set just once,
            // before the loop.
            p.setFont(sansFont(11, false));
            continue;
        }
        int x = 0;
        for (int col = 0; col < 6; ++col) {
            const QRect box(x, y, widths[col], rowH);
            // A selected row is strong under the title and light under the last two columns, while
            // its first three stay white. Other even rows are grey except under the watch list
            // column.
            if (selected && col == 3) p.fillRect(box, c.strong);
            if (selected && (col == 4 || col == 5)) p.fillRect(box, c.light);
            if (!selected && r % 2 == 0 && col != 5) p.fillRect(box, QColor(0xf0, 0xf0, 0xf0));
            x += widths[col];
        }
        const QImage icons = load(out, kCategoryIcons[cat].file);
        p.drawImage(5, y + 4, cell(status, kStatus, r == 5 ? kStatusDeleted : kStatusSpot));
        // The remainder keeps the icon index inside the strip, whatever number of icons the
        // category has.
        p.drawImage(20, y + 2, cell(icons, kCategoryIcons[cat], r % kCategoryIcons[cat].count));
        // Steps of three spread the sample ratings over the strip: rows 1 to 6 show cells 3, 6, 9,
        // 1, 4 and 7.
        p.drawImage(57, y + 1, cell(rating, kRating, (r * 3) % 11));
        // The category mark sits at the start of the title column, which is why the title of a
        // selected row starts at 115 instead of 97.
        if (selected) p.drawImage(95, y, cell(gui, kGui, kGuiCatMark + cat));
        p.setPen(selected ? Qt::white : (r == 5 ? QColor(0xaa, 0xaa, 0xaa) : Qt::black));
        p.drawText(QRect(selected ? 115 : 97, y, 200, rowH), Qt::AlignVCenter,
                   "Voorbeeld van een aanmelding");
        // Row 4 shows a post without a link picture. The selected variant is drawn one pixel
        // further left and up than the plain one.
        if (r != 4) {
            p.drawImage(selected ? 296 : 297, y + (selected ? 0 : 1),
                        cell(gui, kGui, selected ? kGuiLinkSelected : kGuiLink));
        }
        // Rows 1 and 4 count as watched; they use cell 1, drawn 8 pixels further right than cell
        // 0.
        const bool watched = r % 3 == 1;
        p.drawImage(315 + (watched ? 10 : 2), y + 1, cell(watch, kWatchlist, watched ? 1 : 0));
    }
    return rows;
}

// Wraps a sample notice inside the text area of the picture. The kind is added in brackets to tell
// the notices apart, and is passed with its length because a string_view need not end in a zero.
QImage liveWithText(const Output& out, std::string_view kind) {
    QImage picture = load(out, "live/" + std::string(kind) + ".bmp");
    QPainter p;
    beginPainter(p, picture);
    p.setFont(sansFont(12, false));
    p.setPen(Qt::white);
    p.drawText(QRectF(30, 10, 150, 75), Qt::TextWordWrap,
               "Het overzicht is succesvol bijgewerkt. (" +
                   QString::fromUtf8(kind.data(), kind.size()) + ")");
    return picture;
}

// Gives the part after the last slash: "cache/mail.gif" becomes "mail.gif", and a name without a
// slash comes back whole.
QString name(std::string_view file) {
    return QString::fromUtf8(file.data(), qsizetype(file.size())).section('/', -1);
}

// Tiles a picture over a rectangle from its top left, as a page background does.
void tile(QPainter& p, const QRect& box, const QImage& image) {
    // The clip cuts the last tiles off at the edge of the box. It must be undone afterwards, or
    // everything the caller draws next would be clipped too.
    p.save();
    p.setClipRect(box);
    // bottom() and right() of a QRect are the last pixels inside it, hence the <=. A 20-pixel
    // image over a box 50 high is drawn at offsets 0, 20 and 40, the last one cut in half.
    for (int y = box.top(); y <= box.bottom(); y += image.height())
        for (int x = box.left(); x <= box.right(); x += image.width()) p.drawImage(x, y, image);
    p.restore();
}

// The details page in miniature: title bar, a comment with an answer, the comment bar and
// the page foot, laid out the way the templates and pzr.css place the pictures.
QImage pageMock(const Output& out) {
    auto pic = [&out](const char* file) { return load(out, std::string("cache/") + file); };
    QImage page = canvas(640, 330);
    page.fill(QColor(0xf6, 0xf3, 0xec));
    QPainter p;
    beginPainter(p, page);
    const QColor bar(0x35, 0x50, 0x6e);
    p.fillRect(0, 0, 640, 58, bar);
    p.drawImage(4, 6, pic("gray.bmp"));
    p.drawImage(31, 6, load(out, bannerFile(0, 10)));
    p.setPen(Qt::white);
    p.setFont(sansFont(17, true));
    p.drawText(QRectF(240, 6, 220, 36), Qt::AlignVCenter, "Voorbeeld van een titel");
    p.drawImage(472, 13, pic("b1-2.bmp"));
    p.drawImage(532, 13, pic("b4-1.bmp"));
    p.setFont(sansFont(12, false));
    p.setPen(QColor(0xd8, 0xe2, 0xee));
    p.drawText(QPointF(31, 54), "Gespot door Iemand");
    p.drawImage(146, 44, pic("mailicon.gif"));
    p.drawText(QPointF(166, 54), "op 14-12-24 · PZR ID #1234 · Kudos 7");

    // Covers x 31 to 610 and y 70 to 219. The parts of the comment block take their x from this
    // box, so moving it sideways moves them along, but many y values are plain numbers and need
    // changing by hand.
    const QRect forum(31, 70, 580, 150);
    p.drawImage(4, 70, pic("header3.bmp"));
    p.fillRect(forum, Qt::white);
    p.setPen(QColor(0xd9, 0xd0, 0xbe));
    // A one-pixel pen draws the right and bottom lines at x + width and y + height, so the box is
    // shrunk by one to keep the border inside it.
    p.drawRect(forum.adjusted(0, 0, -1, -1));
    p.fillRect(forum.left() + 1, 71, forum.width() - 2, 20, QColor(0xef, 0xe8, 0xda));
    const char* actions[] = {"warn0.gif", "edit.gif", "delete2.gif", "quote.gif", "reply.gif"};
    // Draws the head line of one comment at y. The indent moves the icon, name and mail picture,
    // while kudos, date and action pictures keep their columns. It leaves an 11-pixel font and a
    // black pen behind, and the text after the first call relies on that pen.
    auto head = [&](int y, int indent, const char* icon, const char* kudos) {
        p.drawImage(forum.left() + 2 + indent, y + 2, pic(icon));
        p.setFont(sansFont(12, true));
        p.setPen(QColor(0x70, 0x5e, 0x42));
        p.drawText(QPointF(forum.left() + 22 + indent, y + 14), "Lezer");
        p.drawImage(forum.left() + 64 + indent, y + 4, pic("mailicon2.gif"));
        // The seventh character tells the two kinds of name apart: in "kudos2b.jpg" it is the b,
        // which lowers the picture by one pixel, and in "kudos3.jpg" it is the dot.
        p.drawImage(forum.left() + 250, y + (kudos[6] == 'b' ? 5 : 4), pic(kudos));
        p.setFont(sansFont(11, false));
        p.setPen(Qt::black);
        p.drawText(QPointF(forum.left() + 310, y + 14), "#2 - 14-12 , 20:15");
        for (int i = 0; i < 5; ++i) p.drawImage(forum.left() + 470 + 18 * i, y + 2, pic(actions[i]));
    };
    head(71, 0, "post1.gif", "kudos3.jpg");
    p.setFont(sansFont(12, false));
    p.drawText(QPointF(forum.left() + 10, 110), "Bedankt voor het delen!");
    p.drawImage(forum.left() + 180, 98, load(out, smileyFile("grin")));
    // The background is tiled before head draws the answer's line on top of it.
    tile(p, QRect(forum.left() + 1, 124, forum.width() - 2, 20), pic("replybg1.gif"));
    head(124, 15, "replyarrow2.gif", "kudos2b.jpg");
    tile(p, QRect(forum.left() + 8, 146, 25, 60), pic("replybg.gif"));
    // Starts where the previous strip ends: 8 + 25 is 33.
    tile(p, QRect(forum.left() + 33, 146, 5, 60), pic("replybar.gif"));
    p.setFont(sansFont(12, false));
    p.setPen(Qt::black);
    p.drawText(QPointF(forum.left() + 52, 162), "Graag gedaan");
    p.drawImage(forum.left() + 140, 150, load(out, smileyFile("wink")));
    p.drawImage(forum.left(), forum.bottom() + 1, pic("for_l.bmp"));
    // The middle of the foot fills what the corners leave: 12 pixels on the left and 8 on the
    // right, so 560 of the 580.
    tile(p, QRect(forum.left() + 12, forum.bottom() + 1, forum.width() - 20, 10), pic("for_m.bmp"));
    p.drawImage(forum.right() - 7, forum.bottom() + 1, pic("for_r.bmp"));

    int x = 160;
    for (const char* b : {"forum_first.gif", "forum_prev_hl.gif", "but1-1.gif", "but2-2.gif",
                          "forum_next.gif", "forum_last.gif"}) {
        const QImage image = pic(b);
        p.drawImage(x, 244, image);
        // Advances by the width of the picture just drawn, so buttons of different widths keep an
        // even gap of 4.
        x += image.width() + 4;
    }
    p.drawImage(0, 280, pic("botleft.bmp"));
    tile(p, QRect(25, 280, 615, 28), pic("botbot.bmp"));
    // Centres a picture 120 wide in the 615 pixels right of the left corner, which puts it at x
    // 272.
    p.drawImage(25 + (615 - 120) / 2, 280, pic("pzrfooter.gif"));
    return page;
}

// The mail window: inbox rows with their state pictures (a sent row has none), then the
// head row of a message page for each state, its texts in the colours pzr.css gives them.
QImage mailMock(const Output& out) {
    const QImage states = load(out, kMailStates.file);
    // The list takes 80 pixels and each message 54, so the messages start at y 80, 134 and 188 and
    // the canvas is 242 high.
    const int rowH = 18, listH = 4 * rowH + 8, headH = 22, bodyH = 26;
    QImage mock = canvas(440, listH + 3 * (headH + bodyH + 6));
    mock.fill(Qt::white);
    QPainter p;
    beginPainter(p, mock);
    const struct {
        const char *date, *subject, *who;
        int state;  // -1: sent, no picture
    } rows[] = {
        {"14-12-24 (20:15)", "Vraag over de ondertitels", "Lezer", kMailNew},
        {"13-12-24 (09:02)", "Bedankt!", "Iemand", kMailReplied},
        {"12-12-24", "Re: de nieuwe versie", "Lezer", kMailRead},
        {"11-12-24 (17:40)", "Re: Bedankt!", "Iemand", -1},
    };
    for (int r = 0; r < 4; ++r) {
        const int y = r * rowH;
        // Row 1 is the selected one. It is tested first because it is odd too and would otherwise
        // get the grey stripe.
        if (r == 1)
            p.fillRect(0, y, mock.width(), rowH, QColor(0x30, 0x8c, 0xc6));
        else if (r % 2)
            p.fillRect(0, y, mock.width(), rowH, QColor(0xf0, 0xf0, 0xf0));
        p.setPen(r == 1 ? Qt::white : Qt::black);
        // Bold marks a new message.
        p.setFont(sansFont(11, rows[r].state == kMailNew));
        p.drawText(QRect(4, y, 110, rowH), Qt::AlignVCenter, rows[r].date);
        if (rows[r].state >= 0) p.drawImage(118, y + 1, cell(states, kMailStates, rows[r].state));
        p.drawText(QRect(140, y, 200, rowH), Qt::AlignVCenter, rows[r].subject);
        p.drawText(QRect(350, y, 90, rowH), Qt::AlignVCenter, rows[r].who);
    }
    const QImage band = load(out, "cache/frheader2.bmp");
    const char* icons[] = {"cache/mail.gif", "cache/mail_new.gif", "cache/mail_repl.gif"};
    for (int i = 0; i < 3; ++i) {
        const int y = listH + i * (headH + bodyH + 6);
        tile(p, QRect(0, y, mock.width(), headH), band);
        p.drawImage(4, y + 3, load(out, icons[i]));
        p.setFont(sansFont(12, true));
        p.setPen(Qt::white);  // .mh
        p.drawText(QRectF(28, y, 280, headH), Qt::AlignVCenter, "Lezer");
        p.setFont(sansFont(12, false));
        p.setPen(QColor(0xe8, 0xf0, 0xf1));  // the date cell of the band
        p.drawText(QRectF(315, y, 125, headH), Qt::AlignCenter, "14-12-24 (20:15)");
        p.setPen(QColor(0xd9, 0xd0, 0xbe));
        // The half pixels put the one-pixel pen on pixel centres, which keeps the border sharp
        // when antialiasing is on.
        p.drawRect(QRectF(0.5, y + headH + 0.5, mock.width() - 1, bodyH - 1));
        p.setPen(QColor(0x2b, 0x26, 0x20));  // .mt
        p.drawText(QRectF(8, y + headH + 4, 420, bodyH - 8), Qt::AlignVCenter,
                   "Hoi, weet jij waar de ondertitels te vinden zijn?");
    }
    return mock;
}

}  // namespace

void writeContactSheet(const Output& out, const QString& file) {
    Sheet sheet;
    sheet.section("Application icon, tray icons (every size), logo");
    sheet.put(
        load(out, kAppIcon.file).scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation),
        "pzr.png (1/2)");
    for (std::string_view ico : kTrayIcons) {
        // Leaves out the last size. The first picture carries the caption, ten characters taken
        // after the first six of the file name, so a name needs at least 16 characters.
        for (int i = 0; i < int(kTrayIconSizes.size()) - 1; ++i)
            sheet.put(load(out, ico, i),
                      i == 0 ? QString::fromUtf8(ico.data() + 6, 10) : QString());
        sheet.put(enlarge(load(out, ico, 0), 4), "16 px x4");
    }
    sheet.newRow();
    sheet.put(enlarge(load(out, kLogo.file), 2), "logo.png x2");
    const QImage busy = load(out, kBusyAnimation.file);
    for (int i = 0; i < kBusyAnimation.count; ++i)
        sheet.put(cell(busy, kBusyAnimation, i).copy(0, 0, 56, 56), QString::number(i));

    sheet.section("Loading window (progress 6 placed), progress pictures");
    QImage loading = load(out, kLoadingBackground.file);
    {
        // The inner block ends the painter before the finished window is put on the sheet.
        QPainter p;
        beginPainter(p, loading);
        // Cell 6 matches the "6 van de 10" in the sample text below; change them together.
        p.drawImage(kLoadingProgressX, kLoadingProgressY,
                    cell(load(out, kLoadingProgress.file), kLoadingProgress, 6));
        p.setPen(Qt::white);
        p.setFont(sansFont(13, true));
        p.drawText(QRectF(0, 56, 360, 22), Qt::AlignCenter,
                   "Bezig met het downloaden van spots ..");
        p.setFont(sansFont(11, false));
        p.drawText(QRectF(0, 80, 360, 18), Qt::AlignCenter, "6 van de 10 pakketjes gedownload");
    }
    sheet.put(loading);
    sheet.newRow();
    putStrip(sheet, out, kLoadingProgress, 1);

    sheet.section("Toolbar x1 and x2, panel arrows x2, quick filters x2");
    putStrip(sheet, out, kToolbar, 1);
    putStrip(sheet, out, kToolbar, 2);
    for (const Picture& pic : kAllPictures) {
        // The width limit picks the small pictures out of the full list. The caption drops six
        // characters in front and four at the end, so a 13-character name keeps its middle three.
        if (pic.width <= 24)
            sheet.put(enlarge(load(out, pic.file), 2),
                      QString::fromUtf8(pic.file.data() + 6, pic.file.size() - 10));
    }

    sheet.section("Tree banners with captions (x2): plain, selected");
    const QImage plain = load(out, kTreeImages.file), selected = load(out, kTreeImages2.file);
    // One row per node, plain on the left and selected on the right, both from the same index in
    // their own strip.
    for (int i = 0; i < kTreeImages.count; ++i) {
        sheet.put(enlarge(treeNode(cell(plain, kTreeImages, i), i, false), 2), QString::number(i));
        sheet.put(enlarge(treeNode(cell(selected, kTreeImages2, i), i, true), 2),
                  QString::number(i));
        sheet.newRow();
    }

    sheet.section("Post list rows (x2) and its image lists (x3)");
    sheet.put(enlarge(listRows(out), 2));
    sheet.newRow();
    putStrip(sheet, out, kStatus, 3);
    for (const Strip& s : kCategoryIcons) putStrip(sheet, out, s, 2);
    putStrip(sheet, out, kRating, 3);
    putStrip(sheet, out, kGui, 3);
    putStrip(sheet, out, kWatchlist, 3);

    sheet.section("Mail window (x2): inbox rows, message head rows; state pictures (x3)");
    sheet.put(enlarge(mailMock(out), 2));
    sheet.newRow();
    putStrip(sheet, out, kMailStates, 3);

    sheet.section("Live notices with sample text");
    for (std::string_view kind : kLiveKinds)
        sheet.put(liveWithText(out, kind), QString::fromUtf8(kind.data(), kind.size()));

    sheet.section("Details page in miniature (x2)");
    sheet.put(enlarge(pageMock(out), 2));
    sheet.section("Details page pictures (x2)");
    for (const PagePicture& pic : kPagePictures)
        sheet.put(enlarge(load(out, pic.file), 2), name(pic.file));
    sheet.section("Category banners (cbg_<Cat><SCat>.gif)");
    for (int cat = 0; cat < int(kCategoryIcons.size()); ++cat) {
        // The number of icons in a category also serves as its number of banners, with one group
        // of rows per category.
        for (int scat = 0; scat < kCategoryIcons[cat].count; ++scat)
            sheet.put(load(out, bannerFile(cat, scat)), name(bannerFile(cat, scat)));
        sheet.newRow();
    }
    sheet.section("Smileys (x1 and x3)");
    for (std::string_view smiley : kSmileys) sheet.put(load(out, smileyFile(smiley)));
    sheet.newRow();
    for (std::string_view smiley : kSmileys)
        sheet.put(enlarge(load(out, smileyFile(smiley)), 3), name(smiley));

    // The file name's extension decides the image format. A failed save is reported on stderr and
    // not returned, so the caller cannot tell.
    if (!sheet.finish().save(file))
        std::fprintf(stderr, "make_art: cannot write %s\n", qPrintable(file));
}

}  // namespace pzr::art
