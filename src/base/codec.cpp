/*
 * Converts text between Windows-1252 and UTF-8 and decides which of the two a file holds. Both
 * directions share one pair of lookup tables, built through iconv at the first conversion. UTF-8
 * is read through decodeUtf8 in both the converter and the validity check, so they agree on what
 * is broken.
 */
#include "base/codec.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <unordered_map>

namespace pzr {
namespace {

// Example: 0x20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when it is invalid.
size_t decodeUtf8(std::string_view s, size_t i, uint32_t& cp) {
    auto b = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t c = b(i);
    size_t len;
    uint32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end counts as
    // invalid.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // min is the lowest value that needs this length, which rejects overlong forms: C0 80 decodes
    // to 0, below 0x80. Surrogates and values past 0x10FFFF are refused as well.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// The code page as a table, asked of iconv once.
struct Tables {
    std::array<uint32_t, 256> toUnicode{};
    std::unordered_map<uint32_t, uint8_t> fromUnicode;

    Tables() {
        iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1252");
        for (int i = 0; i < 256; ++i) {
            uint32_t cp = uint32_t(i);  // undefined bytes keep their own number
            if (cd != iconv_t(-1)) {
                char in = char(i);
                uint32_t outv = 0;
                char* ip = &in;
                char* op = reinterpret_cast<char*>(&outv);
                size_t il = 1, ol = 4;
                // ol reaches 0 when a full four-byte character was written; otherwise cp keeps the
                // byte's own number.
                if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && ol == 0) cp = outv;
                // Resets the converter, so a refused byte cannot affect the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
            toUnicode[i] = cp;
            fromUnicode.emplace(cp, uint8_t(i));
        }
        if (cd != iconv_t(-1)) iconv_close(cd);
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
    const auto& t = tables();
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        uint8_t b = uint8_t(c);
        if (b < 0x80)
            out += c;
        else
            appendUtf8(out, t.toUnicode[b]);
    }
    return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
    const auto& t = tables();
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        size_t n = decodeUtf8(utf8, i, cp);
        if (n == 0) {
            out += '?';
            // Moves on by one byte, so a cut-off E2 82 gives two question marks.
            ++i;
            continue;
        }
        i += n;
        if (cp < 0x80) {
            out += char(cp);
            continue;
        }
        auto it = t.fromUnicode.find(cp);
        out += it == t.fromUnicode.end() ? '?' : char(it->second);
    }
    return out;
}

bool isValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        uint32_t cp;
        size_t n = decodeUtf8(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string decodeLegacyText(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // UTF-8 has to be tried first, because any byte string passes as Windows-1252. A lone E9 fails
    // here and becomes é below.
    if (isValidUtf8(bytes)) return std::string(bytes);
    return cp1252ToUtf8(bytes);
}

}  // namespace pzr
