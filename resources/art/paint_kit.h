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

private:
    void write(std::string_view file, const QByteArray& bytes) const;
    QString root_;
};

QImage joinCells(const Strip& strip, const std::vector<QImage>& cells);

}  // namespace pzr::art
