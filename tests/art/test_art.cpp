// The pictures make_art draws: sizes and cells as the manifest gives them, text
// backgrounds that let the text read, and the same bytes on every run.
#include <QDirIterator>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "art_manifest.h"
#include "art_strip.h"

using namespace pzr::art;

namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Mean luminance 0..1 of a region, transparent pixels taken over white.
double luminance(const QImage& image, const QRect& region) {
    double sum = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb px = image.pixel(x, y);
            const double a = qAlpha(px) / 255.0;
            auto over = [a](int c) { return (c * a + 255 * (1 - a)) / 255.0; };
            sum += 0.2126 * over(qRed(px)) + 0.7152 * over(qGreen(px)) + 0.0722 * over(qBlue(px));
        }
    }
    return sum / (region.width() * region.height());
}

bool isBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

}  // namespace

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
    void twoRunsGiveTheSameBytes();

private:
    QString dir() const { return first_.path(); }
    QImage read(std::string_view file) const {
        return QImage(artPath(dir(), file)).convertToFormat(QImage::Format_ARGB32);
    }
    QTemporaryDir first_, second_;
};

void ArtTest::initTestCase() {
    for (const QTemporaryDir* d : {&first_, &second_}) {
        QProcess run;
        run.start(MAKE_ART, {d->path()});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
    }
}

void ArtTest::stripsHoldDistinctCells_data() {
    QTest::addColumn<int>("which");
    for (int i = 0; i < int(kAllStrips.size()); ++i) QTest::newRow(kAllStrips[i].file.data()) << i;
}

// Every index has its own picture; only GuiImages 6 and 7 are empty on purpose.
void ArtTest::stripsHoldDistinctCells() {
    QFETCH(int, which);
    const Strip& s = kAllStrips[which];
    const QImage strip = read(s.file);
    QCOMPARE(strip.size(), QSize(s.width * s.count, s.height));
    std::vector<QImage> cells;
    for (int i = 0; i < s.count; ++i)
        cells.push_back(strip.copy(i * s.width, 0, s.width, s.height));
    for (int i = 0; i < s.count; ++i) {
        const bool emptyOnPurpose = s.file == kGui.file && (i == 6 || i == 7);
        QVERIFY2(isBlank(cells[i]) == emptyOnPurpose, qPrintable(QString("cell %1").arg(i)));
        for (int j = i + 1; j < s.count && !emptyOnPurpose; ++j)
            QVERIFY2(cells[i] != cells[j], qPrintable(QString("cells %1 and %2").arg(i).arg(j)));
    }
}

void ArtTest::picturesHaveTheirSize_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("bitmap");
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
    QVERIFY(!isBlank(image));
}

void ArtTest::trayIconsHoldEverySize() {
    for (std::string_view file : kTrayIcons) {
        QImageReader reader(artPath(dir(), file));
        QCOMPARE(reader.format(), QByteArray("ico"));
        QCOMPARE(reader.imageCount(), int(kTrayIconSizes.size()));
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
    QCOMPARE(reader.text("FrameWidth").toInt(), kBusyAnimation.width);
    QCOMPARE(reader.text("FrameHeight").toInt(), kBusyAnimation.height);
    QCOMPARE(reader.text("FrameCount").toInt(), kBusyAnimation.count);
    QCOMPARE(reader.text("FrameDelay").toInt(), kBusyFrameDelayMs);
}

// The widgets paint text over these pictures in fixed colours: white over the selected
// category banners, the loading window and the notices; dark or black over the rest.
// The limits keep about 4.5:1 contrast for white and far more for the dark text.
void ArtTest::textBackgroundsLetTheTextRead_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRect>("textArea");
    QTest::addColumn<bool>("whiteText");
    const QRect bannerText(0, 0, 110, 19);
    for (int i = 0; i < kTreeImages.count; ++i) {
        const QRect cell = bannerText.translated(i * kTreeImages.width, 0);
        QTest::addRow("tree %d", i) << qs(kTreeImages.file) << cell << false;
        QTest::addRow("selected tree %d", i) << qs(kTreeImages2.file) << cell << (i < 5);
    }
    QTest::newRow("loading") << qs(kLoadingBackground.file) << QRect(20, 55, 320, 80) << true;
    for (std::string_view kind : kLiveKinds)
        QTest::newRow(kind.data()) << "live/" + qs(kind) + ".bmp" << QRect(30, 10, 150, 75) << true;
}

void ArtTest::textBackgroundsLetTheTextRead() {
    QFETCH(QString, file);
    QFETCH(QRect, textArea);
    QFETCH(bool, whiteText);
    const double l = luminance(QImage(dir() + '/' + file), textArea);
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
        QCOMPARE(toolbar.cell(i).toImage().convertToFormat(QImage::Format_ARGB32),
                 whole.copy(i * kToolbar.width, 0, kToolbar.width, kToolbar.height));
    }
    QVERIFY(toolbar.cell(-1).isNull());
    QVERIFY(toolbar.cell(kToolbar.count).isNull());
    // A strip whose file does not have the manifest's size is refused.
    const ArtStrip wrong(dir(), Strip{kToolbar.file, 32, 32, 16});
    QVERIFY(!wrong.isValid());
    QVERIFY(wrong.cell(0).isNull());
}

void ArtTest::twoRunsGiveTheSameBytes() {
    QStringList files;
    QDirIterator it(first_.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(first_.path()).relativeFilePath(it.next());
    QCOMPARE(files.size(),
             int(kAllStrips.size() + kAllPictures.size() + kTrayIcons.size() + kLiveKinds.size()));
    for (const QString& f : files) {
        QFile a(first_.filePath(f)), b(second_.filePath(f));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(f));
    }
}

QTEST_MAIN(ArtTest)
#include "test_art.moc"
