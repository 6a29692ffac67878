// Shared palette, fonts, shapes and file writers of make_art.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <vector>

#include "art_manifest.h"

namespace pzr::art {

// Brand colours: a deep blue that turns teal, with a mint accent.
namespace brand {
inline const QColor kNavy{0x0a, 0x2a, 0x66};
inline const QColor kBlue{0x17, 0x5c, 0xc4};
inline const QColor kTeal{0x0e, 0x9a, 0xa7};
inline const QColor kMint{0x5f, 0xe0, 0xcf};
inline const QColor kAmber{0xf5, 0x9e, 0x0b};
inline const QColor kRed{0xe5, 0x48, 0x4d};
inline const QColor kInk{0x1b, 0x24, 0x30};
inline const QColor kNight{0x0f, 0x1f, 0x33};
inline const QColor kMist{0xee, 0xf2, 0xf6};
inline const QColor kSlate{0x8a, 0x96, 0xa3};
}  // namespace brand

// Top and bottom of a tile's gradient, and the tiles the symbols sit on.
struct TileColours {
    QColor top, bottom;
};
namespace tile {
inline const TileColours kBlue{QColor(0x2b, 0x7b, 0xe0), QColor(0x0d, 0x40, 0x94)};
inline const TileColours kTeal{QColor(0x1c, 0xb5, 0xb0), QColor(0x0a, 0x6e, 0x86)};
inline const TileColours kSlate{QColor(0x5d, 0x70, 0x8a), QColor(0x2c, 0x3a, 0x50)};
inline const TileColours kAmber{QColor(0xfb, 0xbf, 0x24), QColor(0xd9, 0x6a, 0x06)};
inline const TileColours kOrange{QColor(0xfb, 0x8c, 0x3c), QColor(0xc2, 0x41, 0x0c)};
inline const TileColours kRed{QColor(0xf2, 0x64, 0x64), QColor(0xb4, 0x1c, 0x1c)};
inline const TileColours kIdle{QColor(0xf7, 0xf9, 0xfb), QColor(0xdc, 0xe2, 0xe9)};
}  // namespace tile

// The list and the tree give colours as 0x00BBGGRR values.
constexpr QRgb fromColorRef(uint32_t bgr) {
    return qRgb(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

// The three colours of a main category (0 Beeld, 1 Geluid, 2 Spelletjes, 3 Applicaties):
// the tree's text colour, the list's selected-row colour and its header-row colour.
struct CategoryColours {
    QColor dark, strong, light;
};
CategoryColours categoryColours(int cat);

// Linear mix: t = 0 gives a, 1 gives b.
QColor mix(const QColor& a, const QColor& b, double t);
QColor withAlpha(QColor c, int alpha);

// A transparent canvas and a painter with antialiasing on.
QImage canvas(int width, int height);
void beginPainter(QPainter& p, QImage& image);

// Fonts come from the files of fonts-liberation2 (fallback fonts-dejavu-core), loaded by
// path so that no other font on the machine can change a picture.
void loadFonts();
QFont sansFont(double pixelSize, bool bold);

// Draws text in `box` (centred, or left-aligned), vertically centred, squeezed
// horizontally when it does not fit.
void drawFittedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                    const QColor& colour, bool alignLeft = false);

// A rounded tile with a vertical (or diagonal) gradient, a soft top highlight and a thin
// darker rim.
void drawTile(QPainter& p, const QRectF& box, double radius, const QColor& top,
              const QColor& bottom, bool diagonal = false);

// GIF89a data: pixels with alpha below 128 become the transparent index 0, the others
// are laid over `matte` (the colour the picture sits on). Up to 255 colours are kept
// exactly; more are merged by dropping low bits until 255 remain.
QByteArray encodeGif(const QImage& image, const QColor& matte);

// Output folder and writers. Every writer creates the folders it needs and ends the
// program with a message when a file cannot be written.
class Output {
public:
    explicit Output(QString root) : root_(std::move(root)) {}
    QString path(std::string_view file) const;

    void png(const Picture& picture, const QImage& image) const;
    void strip(const Strip& strip, const std::vector<QImage>& cells) const;
    // Sprite strip with text keys describing its frames.
    void animation(const Strip& strip, const std::vector<QImage>& frames, int delayMs) const;
    void bmp(std::string_view file, const QImage& image) const;
    // An ICO file with one PNG entry per image (largest last is not required).
    void ico(std::string_view file, const std::vector<QImage>& images) const;
    // A picture of a page in the format its name ends with (.gif, .bmp or .jpg), finished
    // on `matte`; only GIF keeps (fully) transparent pixels.
    void pagePicture(std::string_view file, int width, int height, const QImage& image,
                     const QColor& matte) const;
    void text(std::string_view file, const QByteArray& bytes) const { write(file, bytes); }

private:
    void write(std::string_view file, const QByteArray& bytes) const;
    QString root_;
};

QImage joinCells(const Strip& strip, const std::vector<QImage>& cells);

}  // namespace pzr::art
