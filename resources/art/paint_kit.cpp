/*
 * Turns finished drawings into files and supplies the canvases, fonts, colours and shapes they are
 * made with. A drawing starts on a canvas, goes through beginPainter and the tile and text
 * helpers, and ends in an Output writer, which encodes it and hands the bytes to Output::write.
 * Strips pass through joinCells first; GIF pictures pass through encodeGif, which runs quantise
 * and then lzw. The shared state is the pair of font family names, so loadFonts has to run after
 * the QGuiApplication exists and before the first sansFont.
 */
#include "paint_kit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainterPath>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace pzr::art {

namespace {

// Ends the process at once with status 1, so callers need no error path. The attribute is also
// what lets addFont finish without a return value.
[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "make_art: %s\n", qPrintable(message));
    std::exit(1);
}

QString gRegularFamily, gBoldFamily;

// Tries the files in order and stops at the first that Qt accepts, so a later name is loaded only
// as a fallback.
QString addFont(const QStringList& files) {
    for (const QString& f : files) {
        const int id = QFontDatabase::addApplicationFont(f);
        if (id >= 0) return QFontDatabase::applicationFontFamilies(id).value(0);
    }
    fail("none of these fonts can be read: " + files.join(", "));
}

QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Canvases are premultiplied while PNG stores straight alpha, so each image is brought to one
    // format before encoding.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        fail("PNG encoding failed: " + writer.errorString());
    return bytes;
}

// A mismatch with the expected size ends the program before the picture is written.
void checkSize(const QImage& image, int width, int height, std::string_view file) {
    if (image.width() != width || image.height() != height)
        fail(QString("%1: drawn %2x%3, expected %4x%5")
                 .arg(QString::fromUtf8(file.data(), file.size()))
                 .arg(image.width())
                 .arg(image.height())
                 .arg(width)
                 .arg(height));
}

// Palette indexes of a picture; index 0 is transparent, colour i sits at index i + 1.
struct Indexed {
    // At most 255 entries, which leaves room for index 0 in a byte.
    std::vector<QRgb> colours;
    // One entry per pixel, row by row from the top left.
    std::vector<uint8_t> index;
};

// Groups colours with their lowest `drop` bits ignored and starts over with one more bit dropped
// while more than 255 groups remain. It ends at drop = 6 at the latest: keep is then 0xc0, four
// levels per channel, so at most 64 groups.
Indexed quantise(const QImage& source, const QColor& matte) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int drop = 0;; ++drop) {
        const int keep = (0xff << drop) & 0xff;
        std::unordered_map<QRgb, int> slotOf;
        std::vector<std::array<int64_t, 4>> sums;  // r, g, b, count of each colour
        Indexed out;
        // The count is tested per row, so it can pass 255 within a row and uint8_t(slot + 1) can
        // wrap. Such an attempt is discarded below, indexes included.
        for (int y = 0; y < image.height() && sums.size() <= 255; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                const int a = qAlpha(px);
                if (a < 128) {
                    out.index.push_back(0);
                    continue;
                }
                // Rounded integer blend: a = 255 gives c itself, and a = 128 with c = 255 over m =
                // 0 gives (32640 + 127) / 255 = 128.
                auto over = [a](int c, int m) { return (c * a + m * (255 - a) + 127) / 255; };
                const int rgb[3] = {over(qRed(px), matte.red()), over(qGreen(px), matte.green()),
                                    over(qBlue(px), matte.blue())};
                const QRgb key = qRgb(rgb[0] & keep, rgb[1] & keep, rgb[2] & keep);
                // A new key gets the number sums.size(), which is how the next line knows to add
                // its row; a known key returns its old slot.
                const int slot = slotOf.try_emplace(key, int(sums.size())).first->second;
                if (slot == int(sums.size())) sums.push_back({0, 0, 0, 0});
                for (int i = 0; i < 3; ++i) sums[slot][i] += rgb[i];
                ++sums[slot][3];
                out.index.push_back(uint8_t(slot + 1));
            }
        }
        if (sums.size() > 255) continue;
        for (const auto& s : sums) {
            // Average of the unmasked colours in the group, rounded by adding half the count. With
            // drop = 0 they are all equal, so the exact colour comes back. The count is at least
            // 1, because a pixel created the slot.
            auto mean = [&s](int i) { return int((s[i] + s[3] / 2) / s[3]); };
            out.colours.push_back(qRgb(mean(0), mean(1), mean(2)));
        }
        return out;
    }
}

// Variable-length LZW as GIF wants it: codes packed from the low bit up, a clear code
// first and whenever the table is full.
QByteArray lzw(const std::vector<uint8_t>& index, int minCodeSize) {
    QByteArray out;
    // Holds bits until they fill a byte. At most 7 stay behind after a put, so even a 12-bit code
    // needs just 19 of the 32.
    uint32_t buffer = 0;
    int bits = 0, codeSize = minCodeSize + 1;
    auto put = [&](int code) {
        buffer |= uint32_t(code) << bits;
        for (bits += codeSize; bits >= 8; bits -= 8, buffer >>= 8) out += char(buffer & 0xff);
    };
    // With minCodeSize 2 the pixels are codes 0 to 3, clear is 4, end is 5 and the first table
    // entry becomes 6.
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::unordered_map<uint32_t, int> table;
    int last = end;  // highest code in the table
    put(clear);
    // The first pixel is read without a test, so the index must not be empty.
    int prefix = index[0];
    for (size_t i = 1; i < index.size(); ++i) {
        // An entry is a known run plus one pixel. Run codes stay below 4096 and the pixel takes 8
        // bits, so different pairs give different keys.
        const uint32_t key = uint32_t(prefix) << 8 | index[i];
        if (const auto it = table.find(key); it != table.end()) {
            prefix = it->second;
            continue;
        }
        put(prefix);
        table[key] = ++last;
        // The reader's table lags one entry behind, so the width grows when code 1 << codeSize is
        // added, not one code earlier. From a 3-bit start, adding entry 8 switches to 4 bits.
        if (last >= (1 << codeSize) && codeSize < 12) ++codeSize;
        // Clear must go out at the current 12-bit width before the width is reset, since the
        // reader resets after reading it. The pending pixel then starts the next run.
        if (last == 4095) {
            put(clear);
            table.clear();
            last = end;
            codeSize = minCodeSize + 1;
        }
        prefix = index[i];
    }
    put(prefix);
    // The reader adds a code for the one it just read and may widen before the end code.
    if (++last >= (1 << codeSize) && codeSize < 12) ++codeSize;
    put(end);
    if (bits > 0) out += char(buffer & 0xff);
    return out;
}

}  // namespace

QByteArray encodeGif(const QImage& image, const QColor& matte) {
    const Indexed px = quantise(image, matte);
    int tableBits = 1;
    while ((1 << tableBits) < int(px.colours.size()) + 1) ++tableBits;
    QByteArray gif("GIF89a");
    auto put16 = [&gif](int v) {
        gif += char(v & 0xff);
        gif += char(v >> 8 & 0xff);
    };
    put16(image.width());
    put16(image.height());
    // The format stores n for a table of 2^(n + 1) entries: 4 colours plus index 0 need tableBits
    // 3, stored as 2.
    gif += char(0x80 | (tableBits - 1) << 4 | (tableBits - 1));  // global colour table
    gif += QByteArray(2, '\0');                                  // background 0, square pixels
    for (int i = 0; i < 1 << tableBits; ++i) {
        // The table is written to its full power-of-two length, or the reader would take image
        // data for colours. Index 0 and the unused tail are black.
        const QRgb c = i >= 1 && i <= int(px.colours.size()) ? px.colours[i - 1] : 0;
        gif += char(qRed(c));
        gif += char(qGreen(c));
        gif += char(qBlue(c));
    }
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    gif += QByteArray("\x21\xf9\x04\x01\0\0\0\0", 8);  // graphic control: index 0 is clear
    gif += '\x2c';  // image descriptor
    put16(0);
    put16(0);
    put16(image.width());
    put16(image.height());
    gif += '\0';
    // GIF uses a code size of at least 2, although a one-colour picture gets by with a 1-bit
    // table.
    const int minCodeSize = std::max(2, tableBits);
    gif += char(minCodeSize);
    const QByteArray data = lzw(px.index, minCodeSize);
    // Data goes in blocks led by a length byte: 600 bytes become 255, 255 and 90. The zero after
    // the loop ends the list.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        gif += char(n);
        gif += data.mid(at, n);
    }
    gif += '\0';
    gif += '\x3b';  // trailer
    return gif;
}

// cat is used as an index unchecked and must be 0 to 3. The values are blue first, so 0x880000 is
// a dark blue.
CategoryColours categoryColours(int cat) {
    // Tree text colours, selected-row colours and header-row colours of the list.
    static constexpr uint32_t kDark[4] = {0x880000, 0x008888, 0x008800, 0x000088};
    static constexpr uint32_t kStrong[4] = {0xF09259, 0x2286BF, 0x47CA2D, 0x5D5DFA};
    static constexpr uint32_t kLight[4] = {0xEECBB6, 0xB6E4EE, 0xBAEEB6, 0xB6B6EE};
    return {QColor(fromColorRef(kDark[cat])), QColor(fromColorRef(kStrong[cat])),
            QColor(fromColorRef(kLight[cat]))};
}

// Alpha is mixed too. Adding 0.5 rounds: 10 to 20 at t = 0.25 gives 13. Keep t within 0 to 1, or a
// channel can leave 0 to 255.
QColor mix(const QColor& a, const QColor& b, double t) {
    auto lerp = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show wherever nothing is drawn.
    image.fill(Qt::transparent);
    return image;
}

// p must not be active yet, and the image has to outlive the painting because the painter writes
// straight into it.
void beginPainter(QPainter& p, QImage& image) {
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

void loadFonts() {
    const QString lib = "/usr/share/fonts/truetype/liberation2/";
    const QString dejavu = "/usr/share/fonts/truetype/dejavu/";
    gRegularFamily = addFont({lib + "LiberationSans-Regular.ttf", dejavu + "DejaVuSans.ttf"});
    gBoldFamily = addFont({lib + "LiberationSans-Bold.ttf", dejavu + "DejaVuSans-Bold.ttf"});
}

QFont sansFont(double pixelSize, bool bold) {
    QFont font(bold ? gBoldFamily : gRegularFamily);
    // A pixel size does not depend on the screen's resolution as a point size does. Qt takes whole
    // pixels here, so 12.5 becomes 13.
    font.setPixelSize(int(pixelSize + 0.5));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    // NoFontMerging stops Qt from taking missing characters from other installed fonts.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    font.setKerning(true);
    return font;
}

void drawFittedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                    const QColor& colour, bool alignLeft) {
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    // Text 120 wide in a box of 90 gets 0.75. Empty text has width 0 and takes the 1.0 branch, so
    // nothing is divided by zero.
    const double squeeze = width > box.width() ? box.width() / width : 1.0;
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.translate(alignLeft ? box.left() : box.center().x(), box.top());
    p.scale(squeeze, 1.0);
    // In units before the squeeze: centred text 120 wide spans -60 to 60, which lands on -45 to 45
    // around the box centre. The rectangle is as wide as the text, so AlignCenter suits both
    // alignments.
    const QRectF local(alignLeft ? 0 : -width / 2, 0, width, box.height());
    p.drawText(local, Qt::AlignCenter, text);
    p.restore();
}

void drawTile(QPainter& p, const QRectF& box, double radius, const QColor& top,
              const QColor& bottom, bool diagonal) {
    p.save();
    QLinearGradient fill(box.topLeft(), diagonal ? box.bottomRight() : box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    // Soft light on the upper half, then a rim a shade darker than the bottom.
    QLinearGradient shine(box.topLeft(), QPointF(box.left(), box.center().y()));
    shine.setColorAt(0, QColor(255, 255, 255, 70));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    // The whole tile is filled again, but past its end the gradient stays at alpha 0, so the lower
    // half is unchanged.
    p.drawRoundedRect(box, radius, radius);
    const double rim = std::max(0.6, box.width() / 48);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(bottom.darker(140), 150), rim));
    // A pen straddles its path; moving in by half its width keeps the rim inside the box, and the
    // smaller radius keeps the corners parallel.
    p.drawRoundedRect(box.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2), radius - rim / 2,
                      radius - rim / 2);
    p.restore();
}

QImage joinCells(const Strip& strip, const std::vector<QImage>& cells) {
    // Checked before the loop, which indexes cells by strip.count.
    if (int(cells.size()) != strip.count)
        fail(QString("%1: %2 cells drawn, %3 expected")
                 .arg(QString::fromUtf8(strip.file.data(), strip.file.size()))
                 .arg(cells.size())
                 .arg(strip.count));
    QImage joined = canvas(strip.width * strip.count, strip.height);
    QPainter p(&joined);
    // Copies pixels with their alpha instead of blending them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < strip.count; ++i) {
        checkSize(cells[i], strip.width, strip.height, strip.file);
        p.drawImage(i * strip.width, 0, cells[i]);
    }
    return joined;
}

QString Output::path(std::string_view file) const {
    return root_ + '/' + QString::fromUtf8(file.data(), file.size());
}

void Output::write(std::string_view file, const QByteArray& bytes) const {
    const QString target = path(file);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Unchanged files keep their time stamp, so nothing downstream rebuilds.
    QFile old(target);
    // A missing file fails to open and falls through to the write.
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) return;
    old.close();
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        fail("cannot write " + target);
}

void Output::png(const Picture& picture, const QImage& image) const {
    checkSize(image, picture.width, picture.height, picture.file);
    write(picture.file, encodePng(image));
}

void Output::strip(const Strip& strip, const std::vector<QImage>& cells) const {
    write(strip.file, encodePng(joinCells(strip, cells)));
}

void Output::animation(const Strip& strip, const std::vector<QImage>& frames, int delayMs) const {
    QImage joined = joinCells(strip, frames);
    // The frame data must be set before encoding, as it travels inside the PNG.
    joined.setText("FrameWidth", QString::number(strip.width));
    joined.setText("FrameHeight", QString::number(strip.height));
    joined.setText("FrameCount", QString::number(strip.count));
    joined.setText("FrameDelay", QString::number(delayMs));
    write(strip.file, encodePng(joined));
}

void Output::bmp(std::string_view file, const QImage& image) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // RGB888 has no alpha, so transparency must be resolved beforehand, as pagePicture does.
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "bmp"))
        fail("BMP encoding failed");
    write(file, bytes);
}

void Output::pagePicture(std::string_view file, int width, int height, const QImage& image,
                         const QColor& matte) const {
    checkSize(image, width, height, file);
    // GIF leaves before the flattening, because quantise needs the alpha to pick the clear pixels.
    if (file.ends_with(".gif")) return write(file, encodeGif(image, matte));
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(matte);
    // The temporary painter ends with this statement, so flat is free to be encoded.
    QPainter(&flat).drawImage(0, 0, image);
    if (file.ends_with(".bmp")) return bmp(file, flat);
    if (!file.ends_with(".jpg")) fail("no writer for " + QString::fromUtf8(file.data(), file.size()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);  // fixed, so two runs give the same bytes
    if (!writer.write(flat)) fail("JPEG encoding failed: " + writer.errorString());
    write(file, bytes);
}

void Output::ico(std::string_view file, const std::vector<QImage>& images) const {
    // ICONDIR, one ICONDIRENTRY per image, then the PNG data of each entry.
    QByteArray head(6 + 16 * images.size(), '\0');
    QByteArray data;
    auto put16 = [&head](int at, quint16 v) { qToLittleEndian(v, head.data() + at); };
    auto put32 = [&head](int at, quint32 v) { qToLittleEndian(v, head.data() + at); };
    put16(2, 1);
    put16(4, quint16(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const QByteArray png = encodePng(images[i]);
        const int at = 6 + 16 * int(i);
        // A byte cannot hold 256; the format reads 0 as 256.
        head[at] = char(images[i].width() >= 256 ? 0 : images[i].width());
        head[at + 1] = char(images[i].height() >= 256 ? 0 : images[i].height());
        put16(at + 4, 1);
        put16(at + 6, 32);
        put32(at + 8, quint32(png.size()));
        // head already has its full size, so this is the offset in the file. With two images and a
        // first PNG of 500 bytes, the offsets are 38 and 538.
        put32(at + 12, quint32(head.size() + data.size()));
        data += png;
    }
    write(file, head + data);
}

}  // namespace pzr::art
