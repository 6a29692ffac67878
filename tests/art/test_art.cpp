// The pictures make_art draws: sizes and cells as the manifest gives them, text
// backgrounds that let the text read, and the same bytes on every run.
#include <QBuffer>
#include <QDirIterator>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringDecoder>
#include <map>
#include <numeric>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "art_manifest.h"
#include "art_strip.h"
#include "paint_kit.h"

using namespace pzr::art;

namespace {

QString qs(std::string_view s) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Luminance 0..1 of a region, transparent pixels taken over white: the mean, or the
// median where the picture carries its own text (the text is the smaller part).
double luminance(const QImage& image, const QRect& region, bool median = false) {
    // The region must lie inside the image and hold at least one pixel, since the mean divides by
    // the count and the median indexes with it.
    std::vector<double> values;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb px = image.pixel(x, y);
            const double a = qAlpha(px) / 255.0;
            // Lays the channel over white and scales it to 0..1: an opaque 51 gives 0.2, and any
            // value at alpha 0 gives 1.
            auto over = [a](int c) { return (c * a + 255 * (1 - a)) / 255.0; };
            // The weights add up to 1, so black gives 0 and white 1. The channels are weighted as
            // stored, without linearising, and the limits in textBackgroundsLetTheTextRead are on
            // this scale.
            values.push_back(0.2126 * over(qRed(px)) + 0.7152 * over(qGreen(px)) +
                             0.0722 * over(qBlue(px)));
        }
    }
    if (median) {
        // Sorts only far enough to put the middle value in its place; with an even count that is
        // the upper of the two, index 2 of 4.
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }
    return std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

// Every file a page names, with its size and how it meets the page.
struct PageFile {
    // Relative to the output folder, such as "cache/empty.gif"; the tests append it to dir().
    QString file;
    QSize size;
    Fit fit;
};
std::vector<PageFile> pageFiles() {
    // The name, difference and file count tests all draw on this list, so a picture added to one
    // of the manifest tables used here is covered by them without further change.
    std::vector<PageFile> files;
    for (const PagePicture& p : kPagePictures)
        files.push_back({qs(p.file), QSize(p.width, p.height), p.fit});
    for (int cat = 0; cat < int(kCategoryIcons.size()); ++cat)
        for (int scat = 0; scat < kCategoryIcons[cat].count; ++scat)
            files.push_back({QString::fromStdString(bannerFile(cat, scat)),
                             QSize(kBannerWidth, kBannerHeight), Fit::Shape});
    for (std::string_view name : kSmileys)
        files.push_back({QString::fromStdString(smileyFile(name)),
                         QSize(kSmileySize, kSmileySize), Fit::Shape});
    return files;
}

// Largest difference of one channel (alpha included) between two pixels.
int distance(QRgb a, QRgb b) {
    // The largest difference rather than the sum, so a tolerance holds per channel: (10, 200, 30,
    // 255) and (12, 190, 30, 255) are 10 apart.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// Blank means fully clear: one pixel of alpha 1 is enough to make it false, and opaque white is
// not blank. A null image has no pixels and counts as blank, so the tests compare the size as
// well.
bool isBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

}  // namespace

// Runs make_art into two temporary folders, checks the first against the manifest and finally
// against the second. Qt Test calls initTestCase first and then the other slots in the order
// declared. A slot ending in _data fills a table for the slot of the same name, which runs once
// per row and fetches its columns by name. gifKeepsThePicture is the exception that needs no
// folder: it calls the encoder directly.
class ArtTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stripsHoldDistinctCells_data();
    void stripsHoldDistinctCells();
    void picturesHaveTheirSize_data();
    void picturesHaveTheirSize();
    void trayIconsHoldEverySize();
    void busyAnimationDescribesItsFrames();
    void textBackgroundsLetTheTextRead_data();
    void textBackgroundsLetTheTextRead();
    void stripCellsAreCutAtTheGrid();
    void pagePicturesMatchTheirNames_data();
    void pagePicturesMatchTheirNames();
    void pageBackgroundsTileWithoutASeam_data();
    void pageBackgroundsTileWithoutASeam();
    void pagePicturesOfOneSizeDiffer();
    void smileyIndexLinksEverySmiley();
    void gifKeepsThePicture_data();
    void gifKeepsThePicture();
    void twoRunsGiveTheSameBytes();

private:
    QString dir() const { return first_.path(); }
    QImage read(std::string_view file) const {
        // One common format matters because QImage counts images of different formats as unequal.
        // A file that cannot be read gives a null image.
        return QImage(artPath(dir(), file)).convertToFormat(QImage::Format_ARGB32);
    }
    // Each folder is deleted with its QTemporaryDir, so as members both last through all the
    // tests.
    QTemporaryDir first_, second_;
};

void ArtTest::initTestCase() {
    // Both folders are filled before any test runs. When a check fails here, Qt Test runs none of
    // the test functions, so they need not handle a missing output folder.
    for (const QTemporaryDir* d : {&first_, &second_}) {
        QProcess run;
        run.start(MAKE_ART, {d->path()});
        // False also when the program could not be started or is still running after 60 seconds;
        // the exit code means something only once it has finished.
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
    }
}

// The row carries an index into kAllStrips. newRow takes a C string, so the file names in the
// manifest must be null-terminated.
void ArtTest::stripsHoldDistinctCells_data() {
    QTest::addColumn<int>("which");
    for (int i = 0; i < int(kAllStrips.size()); ++i) QTest::newRow(kAllStrips[i].file.data()) << i;
}

// Every index has its own picture; only GuiImages 6 and 7 are empty on purpose.
void ArtTest::stripsHoldDistinctCells() {
    QFETCH(int, which);
    const Strip& s = kAllStrips[which];
    const QImage strip = read(s.file);
    // Must come before the cutting: copy() fills whatever lies beyond the image with clear pixels,
    // so a strip of the wrong size would give misleading cells.
    QCOMPARE(strip.size(), QSize(s.width * s.count, s.height));
    std::vector<QImage> cells;
    for (int i = 0; i < s.count; ++i)
        cells.push_back(strip.copy(i * s.width, 0, s.width, s.height));
    for (int i = 0; i < s.count; ++i) {
        const bool emptyOnPurpose = s.file == kGui.file && (i == 6 || i == 7);
        // Holds in both directions: a blank cell elsewhere fails, and so does anything drawn in
        // cells 6 or 7 of that strip.
        QVERIFY2(isBlank(cells[i]) == emptyOnPurpose, qPrintable(QString("cell %1").arg(i)));
        // Starting at i + 1 compares each pair once, so 4 cells take 6 comparisons. An
        // intentionally empty cell starts none, because 6 and 7 would be equal to each other.
        for (int j = i + 1; j < s.count && !emptyOnPurpose; ++j)
            QVERIFY2(cells[i] != cells[j], qPrintable(QString("cells %1 and %2").arg(i).arg(j)));
    }
}

void ArtTest::picturesHaveTheirSize_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("bitmap");
    // The last column chooses the expected format: PNG for these pictures, BMP for the live ones
    // below.
    for (const Picture& p : kAllPictures)
        QTest::newRow(p.file.data()) << qs(p.file) << QSize(p.width, p.height) << false;
    for (std::string_view kind : kLiveKinds) {
        const QString file = "live/" + qs(kind) + ".bmp";
        QTest::newRow(qPrintable(file)) << file << QSize(kLiveWidth, kLiveHeight) << true;
    }
}

void ArtTest::picturesHaveTheirSize() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(bool, bitmap);
    QImageReader reader(dir() + '/' + file);
    QCOMPARE(reader.format(), bitmap ? QByteArray("bmp") : QByteArray("png"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), size);
    // The right size alone would also be met by a canvas on which nothing was drawn.
    QVERIFY(!isBlank(image));
}

void ArtTest::trayIconsHoldEverySize() {
    for (std::string_view file : kTrayIcons) {
        QImageReader reader(artPath(dir(), file));
        QCOMPARE(reader.format(), QByteArray("ico"));
        QCOMPARE(reader.imageCount(), int(kTrayIconSizes.size()));
        // read() decodes the current image and jumpToNextImage() moves on, so the icon must hold
        // its images in the order of kTrayIconSizes. The count was compared before, so surplus
        // images fail too.
        for (int size : kTrayIconSizes) {
            const QImage image = reader.read();
            QCOMPARE(image.size(), QSize(size, size));
            reader.jumpToNextImage();
        }
    }
}

void ArtTest::busyAnimationDescribesItsFrames() {
    QImageReader reader(artPath(dir(), kBusyAnimation.file));
    QCOMPARE(reader.format(), QByteArray("png"));  // sniffed: the name ends in ".dat"
    // The frame layout travels in the PNG's own text entries. A missing entry reads as an empty
    // string and toInt() gives 0, which fails against any other manifest value.
    QCOMPARE(reader.text("FrameWidth").toInt(), kBusyAnimation.width);
    QCOMPARE(reader.text("FrameHeight").toInt(), kBusyAnimation.height);
    QCOMPARE(reader.text("FrameCount").toInt(), kBusyAnimation.count);
    QCOMPARE(reader.text("FrameDelay").toInt(), kBusyFrameDelayMs);
}

// The widgets paint text over these pictures in fixed colours: white over the selected
// category banners, the loading window, the notices and the mail head row; dark or black
// over the rest.
// Page banners and buttons carry their own text. The limits keep about 4.5:1 contrast
// for white and far more for the dark text.
void ArtTest::textBackgroundsLetTheTextRead_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRect>("textArea");
    QTest::addColumn<bool>("whiteText");
    QTest::addColumn<bool>("ownText");
    // Covers x 0..109 and y 0..18 of the first cell; translated() moves it one cell width further
    // for each index.
    const QRect bannerText(0, 0, 110, 19);
    for (int i = 0; i < kTreeImages.count; ++i) {
        const QRect cell = bannerText.translated(i * kTreeImages.width, 0);
        QTest::addRow("tree %d", i) << qs(kTreeImages.file) << cell << false << false;
        // In the selected strip only cells 0 to 4 are held to the limit for white text; the
        // others, like the whole plain strip, are held to the one for dark text.
        QTest::addRow("selected tree %d", i) << qs(kTreeImages2.file) << cell << (i < 5) << false;
    }
    QTest::newRow("loading") << qs(kLoadingBackground.file) << QRect(20, 55, 320, 80) << true
                             << false;
    for (std::string_view kind : kLiveKinds)
        QTest::newRow(kind.data()) << "live/" + qs(kind) + ".bmp" << QRect(30, 10, 150, 75) << true
                                   << false;
    // The first banner of each category stands for the rest of that category here.
    for (int cat = 0; cat < int(kCategoryIcons.size()); ++cat)
        QTest::addRow("banner %d", cat) << QString::fromStdString(bannerFile(cat, 0))
                                        << QRect(40, 3, 154, 30) << true << true;
    for (const char* button : {"b1-2.bmp", "b1-3.bmp", "b4-1.bmp", "b4-2.bmp", "b4-3.bmp",
                               "b4-4.bmp", "but1-1.gif", "but1-2.gif", "but2-1.gif", "but2-2.gif"})
        QTest::newRow(button) << QString("cache/") + button << QRect(24, 3, 28, 16) << true << true;
    // Held to the limit for dark text, unlike the buttons above, and over a wider area: x 24..113
    // instead of 24..51.
    QTest::newRow("but7-1.gif") << "cache/but7-1.gif" << QRect(24, 3, 90, 16) << false << true;
    // pzr.css writes the mail head row (name and date) in white over the band's first line.
    QTest::newRow("frheader2.bmp") << "cache/frheader2.bmp" << QRect(0, 0, 8, 22) << true << false;
}

void ArtTest::textBackgroundsLetTheTextRead() {
    QFETCH(QString, file);
    QFETCH(QRect, textArea);
    QFETCH(bool, whiteText);
    QFETCH(bool, ownText);
    // ownText selects the median: light lettering inside the area would raise the mean and could
    // push a dark button over its limit.
    const double l = luminance(QImage(dir() + '/' + file), textArea, ownText);
    // The limits leave a gap: a mid-tone of 0.5 fails for white text and for dark text alike.
    if (whiteText) {
        QVERIFY2(l < 0.45, qPrintable(QString::number(l)));
    } else {
        QVERIFY2(l > 0.7, qPrintable(QString::number(l)));
    }
}

void ArtTest::stripCellsAreCutAtTheGrid() {
    const ArtStrip toolbar(dir(), kToolbar);
    QVERIFY(toolbar.isValid());
    QCOMPARE(toolbar.count(), kToolbar.count);
    const QImage whole = read(kToolbar.file);
    for (int i : {0, int(kToolWatchlist), int(kToolWatchAlert)}) {
        // toImage() may return another format than read() does, so the cell is converted before
        // the two are compared.
        QCOMPARE(toolbar.cell(i).toImage().convertToFormat(QImage::Format_ARGB32),
                 whole.copy(i * kToolbar.width, 0, kToolbar.width, kToolbar.height));
    }
    // Valid indexes run from 0 to count - 1, so these are the nearest ones outside on either side.
    QVERIFY(toolbar.cell(-1).isNull());
    QVERIFY(toolbar.cell(kToolbar.count).isNull());
    // A strip whose file does not have the manifest's size is refused.
    const ArtStrip wrong(dir(), Strip{kToolbar.file, 32, 32, 16});
    QVERIFY(!wrong.isValid());
    QVERIFY(wrong.cell(0).isNull());
}

// Fit goes into the table as an int and is cast back in the test.
void ArtTest::pagePicturesMatchTheirNames_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fit");
    for (const PageFile& f : pageFiles())
        QTest::newRow(qPrintable(f.file)) << f.file << f.size << int(f.fit);
}

// The format is the one the name ends with (a page shows them by name), the size the
// manifest's; a GIF shape keeps its corners clear; only the spacer is empty.
void ArtTest::pagePicturesMatchTheirNames() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(int, fit);
    QImageReader reader(dir() + '/' + file);
    const QString suffix = file.section('.', -1);
    // Qt calls the format "jpeg" where the files end in "jpg"; for the other suffixes the two
    // names are the same.
    QCOMPARE(reader.format(), suffix == "jpg" ? QByteArray("jpeg") : suffix.toLatin1());
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    const bool spacer = file == "cache/empty.gif";
    QCOMPARE(isBlank(image), spacer);
    // Comes after the size comparison, so the corner coordinates lie inside the image; a 40 by 40
    // picture is probed at 0 and 39. The spacer is left out, having been checked as wholly clear.
    if (Fit(fit) == Fit::Shape && !spacer) {
        QCOMPARE(suffix, QString("gif"));
        for (QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                              QPoint(size.width() - 1, size.height() - 1)})
            QVERIFY2(qAlpha(image.pixel(corner)) == 0, qPrintable(QString("corner %1,%2")
                                                                  .arg(corner.x()).arg(corner.y())));
    }
}

void ArtTest::pageBackgroundsTileWithoutASeam_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("across");
    QTest::addColumn<bool>("down");
    for (const PagePicture& p : kPagePictures) {
        // TileX repeats only across, TileY only down and TileXY both ways, hence the two negated
        // tests: across is false just for TileY, down just for TileX.
        if (p.fit == Fit::TileX || p.fit == Fit::TileY || p.fit == Fit::TileXY)
            QTest::newRow(p.file.data()) << qs(p.file) << (p.fit != Fit::TileY)
                                         << (p.fit != Fit::TileX);
    }
}

// Where a background meets its next copy the step is no larger than any step inside it.
void ArtTest::pageBackgroundsTileWithoutASeam() {
    QFETCH(QString, file);
    QFETCH(bool, across);
    QFETCH(bool, down);
    const QImage image = read(file.toStdString());
    // Without this a null image would pass: no pixel is visited, both maxima stay 0, and 0 <= 0
    // holds.
    QVERIFY(!image.isNull());
    auto seam = [&image](bool sideways) {
        const int along = sideways ? image.width() : image.height();
        const int other = sideways ? image.height() : image.width();
        // `a` counts along the direction of tiling and `o` across it; swapping the coordinates
        // here lets one loop serve both directions.
        auto px = [&](int a, int o) { return sideways ? image.pixel(a, o) : image.pixel(o, a); };
        int inside = 0, wrap = 0;
        // Both maxima are taken over all lines before they are compared. Values 10, 12, 14, 12
        // step by at most 2 inside and by 2 from last to first, which passes; 10, 20, 30, 40 step
        // by 10 inside but 30 at the wrap, which fails.
        for (int o = 0; o < other; ++o) {
            for (int a = 0; a + 1 < along; ++a) inside = std::max(inside, distance(px(a, o), px(a + 1, o)));
            wrap = std::max(wrap, distance(px(along - 1, o), px(0, o)));
        }
        return wrap <= inside;
    };
    if (across) QVERIFY2(seam(true), "left and right edges do not meet");
    if (down) QVERIFY2(seam(false), "top and bottom edges do not meet");
}

// A hover or greyed state that came out the same as the normal one, or two banners or
// smileys drawn alike, show up here: pictures of one size all differ.
void ArtTest::pagePicturesOfOneSizeDiffer() {
    // Images of different sizes differ anyway, so only pairs within one size group need comparing.
    std::map<std::pair<int, int>, std::vector<std::pair<QString, QImage>>> bySize;
    for (const PageFile& f : pageFiles())
        bySize[{f.size.width(), f.size.height()}].push_back({f.file, read(f.file.toStdString())});
    for (const auto& [size, pictures] : bySize)
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t j = i + 1; j < pictures.size(); ++j)
                QVERIFY2(pictures[i].second != pictures[j].second,
                         qPrintable(pictures[i].first + " = " + pictures[j].first));
}

// The index links every smiley under its name, and the folder holds nothing else.
void ArtTest::smileyIndexLinksEverySmiley() {
    QFile index(artPath(dir(), kSmileyIndex));
    QVERIFY(index.open(QIODevice::ReadOnly));
    const QByteArray html = index.readAll();
    // A decoder object remembers malformed input, so hasError() can be asked once the text has
    // been decoded.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(html);
    QVERIFY(!utf8.hasError());
    QVERIFY(text.contains("<meta charset=\"utf-8\">"));
    QVERIFY(!text.contains("<script", Qt::CaseInsensitive));
    // The index lies in the folder that is listed below, so it belongs to the expected files
    // itself.
    QStringList expected{QFileInfo(qs(kSmileyIndex)).fileName()};
    for (std::string_view s : kSmileys) {
        const QString name = qs(s);
        // With only these characters a name can stand in the link, the title and the file name
        // without escaping.
        QVERIFY2(QRegularExpression("^[a-z0-9_]+$").match(name).hasMatch(), qPrintable(name));
        // arg() fills every %1 with the same name, so the anchor, the title and the picture must
        // agree for the link to be found.
        const QString link = QString("<a href=\"#%1\" title=\"%1\"><img src=\"%1.gif\"").arg(name);
        QCOMPARE(text.count(link), 1);
        expected << name + ".gif";
    }
    // Each expected link occurs once, so an equal total means that there are no further links.
    QCOMPARE(text.count("<a "), int(kSmileys.size()));
    QStringList found = QDir(QFileInfo(artPath(dir(), kSmileyIndex)).path()).entryList(QDir::Files);
    // Sorting both the same way makes the comparison independent of the folder's order and the
    // manifest's.
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

void ArtTest::gifKeepsThePicture_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QColor>("matte");
    QTest::addColumn<int>("tolerance");  // per channel, where colours had to be merged
    auto blank = [](int w, int h) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    };
    uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic, which wraps on overflow, give the same noise on every
    // run. The comma advances the seed first; the shift then drops the low bits, which repeat
    // soonest in such a generator.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };

    QImage one = blank(1, 1);
    one.setPixel(0, 0, qRgb(200, 30, 40));
    QTest::newRow("one pixel") << one << QColor(Qt::white) << 0;
    QTest::newRow("nothing but clear") << blank(5, 3) << QColor(Qt::white) << 0;
    QImage edge = blank(4, 1);  // alpha 127 goes, 128 stays and is laid over the matte
    edge.setPixel(0, 0, qRgba(0, 0, 0, 127));
    edge.setPixel(1, 0, qRgba(0, 0, 0, 128));
    edge.setPixel(2, 0, qRgba(255, 0, 0, 255));
    QTest::newRow("alpha edge") << edge << QColor(0x35, 0x50, 0x6e) << 0;
    QImage many = blank(255, 3);  // exactly 255 colours and a clear row: no merging
    // Red differs in every column, so the 255 colours are distinct; with one entry for clear they
    // fill the 256 that a GIF colour table can hold.
    for (int x = 0; x < 255; ++x) {
        many.setPixel(x, 0, qRgb(x, 255 - x, x / 2));
        many.setPixel(x, 1, qRgb(x, 255 - x, x / 2));
    }
    QTest::newRow("255 colours") << many << QColor(Qt::white) << 0;
    QImage ramps = blank(300, 2);  // about 500 colours: two ramps share the merged table
    // x * 255 / 299 takes every value from 0 to 255, 149 giving 127. The grey and the red ramp
    // have 256 shades each and share black: 511 colours, more than one table holds.
    for (int x = 0; x < 300; ++x) {
        ramps.setPixel(x, 0, qRgb(x * 255 / 299, x * 255 / 299, x * 255 / 299));
        ramps.setPixel(x, 1, qRgb(x * 255 / 299, 0, 0));
    }
    QTest::newRow("merged ramps") << ramps << QColor(Qt::white) << 4;
    QImage noise = blank(256, 160);  // long random runs: the code table fills and clears
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            const uint32_t r = next();
            // At most 7 * 3 = 21 colours besides clear, so nothing has to be merged and the
            // tolerance can be 0.
            noise.setPixel(x, y, r % 5 == 0 ? qRgba(0, 0, 0, 0) : qRgb(r % 7 * 40, r % 3 * 90, 77));
        }
    QTest::newRow("table fills") << noise << QColor(Qt::white) << 0;
}

// Qt's reader gets back every pixel: clear where alpha was below half, elsewhere the
// colour laid over the matte.
void ArtTest::gifKeepsThePicture() {
    QFETCH(QImage, image);
    QFETCH(QColor, matte);
    QFETCH(int, tolerance);
    QByteArray bytes = encodeGif(image, matte);
    // The buffer points at `bytes`, which must stay alive while it is read; QImageReader opens the
    // buffer itself. With no file name to go by, the format is named outright.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "gif");
    const QImage back = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(back.size(), image.size());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            const int a = qAlpha(px);
            // Adding 127 rounds the division to the nearest value: black at alpha 128 over a matte
            // of 53 gives (0 + 53 * 127 + 127) / 255 = 26.
            auto over = [a](int c, int m) { return (c * a + m * (255 - a) + 127) / 255; };
            const QRgb want = a < 128 ? qRgba(0, 0, 0, 0)
                                      : qRgb(over(qRed(px), matte.red()),
                                             over(qGreen(px), matte.green()),
                                             over(qBlue(px), matte.blue()));
            const QRgb got = back.pixel(x, y);
            if (a < 128) {
                // Only alpha is compared here, as the colour stored under a clear pixel is never
                // seen.
                QVERIFY2(qAlpha(got) == 0, qPrintable(QString("%1,%2 not clear").arg(x).arg(y)));
            } else {
                QVERIFY2(distance(got, want) <= tolerance,
                         qPrintable(QString("%1,%2: %3 for %4").arg(x).arg(y)
                                        .arg(got, 8, 16).arg(want, 8, 16)));
            }
        }
    }
}

void ArtTest::twoRunsGiveTheSameBytes() {
    QStringList files;
    QDirIterator it(first_.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(first_.path()).relativeFilePath(it.next());
    // Ties the folder to the manifest: a file too many or too few fails, and an empty folder
    // cannot pass for want of anything to compare.
    QCOMPARE(files.size(), int(kAllStrips.size() + kAllPictures.size() + kTrayIcons.size() +
                               kLiveKinds.size() + pageFiles().size() + 1));  // + smiley index
    for (const QString& f : files) {
        QFile a(first_.filePath(f)), b(second_.filePath(f));
        // The names come from the first folder, so a file that the second run did not write fails
        // here, at opening.
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(f));
    }
}

// Supplies main() and the application object. The include after it is needed because a class with
// Q_OBJECT stands in a .cpp file, and it must follow the class definition.
QTEST_MAIN(ArtTest)
#include "test_art.moc"
