#include <QLinearGradient>

#include "art_groups.h"
#include "glyphs.h"

namespace pzr::art {

namespace {

struct Kind {
    std::string_view name;
    Glyph glyph;
    QColor colour;
};

// In the order of kLiveKinds.
const Kind kKinds[] = {
    {"error", Glyph::Cross, QColor(0xe5, 0x48, 0x4d)},
    {"succes", Glyph::Check, QColor(0x2f, 0xb3, 0x6d)},
    {"warn", Glyph::Warning, QColor(0xf5, 0x9e, 0x0b)},
    {"download_ok", Glyph::Download, QColor(0x12, 0xa4, 0xb4)},
    {"rating_ok", Glyph::Star, QColor(0xe8, 0xb3, 0x2c)},
    {"wlist", Glyph::Bookmark, QColor(0x3b, 0x82, 0xf6)},
    {"forum_ok", Glyph::Chat, QColor(0x8b, 0x5c, 0xf6)},
    {"kudos_ok", Glyph::Heart, QColor(0xec, 0x48, 0x99)},
    {"mail_in", Glyph::EnvelopeIn, QColor(0x0e, 0xa5, 0xe9)},
    {"mail_out", Glyph::EnvelopeOut, QColor(0x63, 0x66, 0xf1)},
};

// Dark card; the kind's colour runs down the left margin (left of the text at x 30)
// with its symbol, and a faint large copy of the symbol sits in the lower right.
QImage notice(const Kind& kind) {
    const int w = kLiveWidth, h = kLiveHeight;
    QImage image = canvas(w, h);
    QPainter p;
    beginPainter(p, image);
    QLinearGradient back(0, 0, w, h);
    back.setColorAt(0, brand::kNight);
    back.setColorAt(1, mix(brand::kNight, brand::kNavy, 0.7));
    p.fillRect(image.rect(), back);
    drawGlyph(p, kind.glyph, QRectF(138, 34, 64, 64), withAlpha(kind.colour, 40));
    QLinearGradient edge(0, 0, 0, h);
    edge.setColorAt(0, kind.colour);
    edge.setColorAt(1, kind.colour.darker(160));
    p.fillRect(QRectF(0, 0, 26, h), edge);
    drawGlyph(p, kind.glyph, QRectF(4, 11, 18, 18), Qt::white);
    p.fillRect(QRectF(26, 0, 1, h), QColor(0, 0, 0, 90));
    p.fillRect(QRectF(0, 0, w, 1), QColor(255, 255, 255, 40));
    return image;
}

}  // namespace

void drawLive(const Output& out) {
    for (size_t i = 0; i < kLiveKinds.size(); ++i) {
        const Kind& kind = kKinds[i];
        if (kind.name != kLiveKinds[i]) std::abort();  // the two tables must stay in step
        out.bmp("live/" + std::string(kind.name) + ".bmp", notice(kind));
    }
}

}  // namespace pzr::art
