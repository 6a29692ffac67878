/*
 * Draws a member's picture from nothing but a 32-bit hash of the name, so no image is stored and
 * the same name gives the same picture. serveAvatar looks the name up in the database and passes
 * the stored spelling to identiconPng, which fills a grid, lays it out as raw PNG rows and wraps
 * these in chunks.
 */
#include "avatars.h"

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "compression.h"

namespace pzr::dev {
namespace {

constexpr int kSize = 30;
constexpr int kCells = 5;
constexpr int kCell = kSize / kCells;

void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xff);
}

// The length counts only the data, while the checksum covers type and data together; type must
// have at least four bytes.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// FNV-1a: a stable spread of the name's bytes.
uint32_t hashOf(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

struct Rgb {
    uint8_t r, g, b;
};

// A saturated colour on the hue wheel, dark enough for white to read next to it.
Rgb hueColour(uint32_t hue) {
    // Hue 90 gives h 1.5 and x 0.5, so case 1 yields r 0.5, g 1, b 0, which level turns into 115,
    // 190 and 40.
    const double h = (hue % 360) / 60.0;
    const double x = 1 - std::abs(std::fmod(h, 2.0) - 1);
    double r = 0, g = 0, b = 0;
    switch (int(h)) {
        case 0: r = 1, g = x; break;
        case 1: r = x, g = 1; break;
        case 2: g = 1, b = x; break;
        case 3: g = x, b = 1; break;
        case 4: r = x, b = 1; break;
        default: r = 1, b = x; break;
    }
    auto level = [](double v) { return uint8_t(40 + v * 150); };
    return {level(r), level(g), level(b)};
}

}  // namespace

std::string identiconPng(std::string_view name) {
    const uint32_t h = hashOf(name);
    const Rgb ink = hueColour(h >> 20);
    const Rgb paper{0xee, 0xf2, 0xf6};
    std::array<bool, kCells * kCells> on{};
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < 3; ++x) {
            // Bits 0 to 14 fill the left three columns, of which the outer two are mirrored to
            // columns 4 and 3. The colour uses bits 20 and up, so the two share no bits.
            const bool bit = (h >> (y * 3 + x)) & 1;
            on[size_t(y * kCells + x)] = on[size_t(y * kCells + kCells - 1 - x)] = bit;
        }

    std::string raw;
    for (int y = 0; y < kSize; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < kSize; ++x) {
            const Rgb c = on[size_t((y / kCell) * kCells + x / kCell)] ? ink : paper;
            raw += char(c.r);
            raw += char(c.g);
            raw += char(c.b);
        }
    }
    std::string header;
    put32(header, kSize);
    put32(header, kSize);
    // The explicit length keeps the three zero bytes, at which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB

    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", deflateData(raw, StreamHeader::Zlib));
    chunk(png, "IEND", "");
    return png;
}

std::optional<Reply> serveAvatar(Database& db, std::string_view path) {
    if (path.substr(0, kAvatarPath.size()) != kAvatarPath) return std::nullopt;
    std::string_view file = path.substr(kAvatarPath.size());
    constexpr std::string_view kExtension = ".png";
    // Strictly longer, so a bare ".png" without a name gets the 404.
    if (file.size() > kExtension.size() && file.substr(file.size() - kExtension.size()) == kExtension) {
        const std::string name(file.substr(0, file.size() - kExtension.size()));
        Statement st(db.handle(), "SELECT Name FROM Members WHERE Name = ? AND Avatar = 1");
        st.bind(1, name);
        if (st.step()) return Reply{200, identiconPng(st.text(0)), "image/png"};
    }
    return Reply{404, "Not Found\n", kPlainText};
}

}  // namespace pzr::dev
