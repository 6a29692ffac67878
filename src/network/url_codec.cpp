/*
 * Converts text to and from percent-encoding, one byte at a time. Decoding doesn't undo the change
 * to Windows-1252 that encoding makes, so a caller that needs UTF-8 must convert the result.
 */
#include "network/url_codec.h"

#include "base/codec.h"

#include "base/text.h"

namespace pzr {
namespace {

bool kept(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' ||
           c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

}  // namespace

std::string URLEncode(std::string_view utf8) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8ToCp1252(utf8)) {
        if (kept(c)) {
            out += char(c);
        } else {
            out += '%';
            // For "é", byte E9, the high half 14 gives "E" and the low half 9 gives "9".
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string URLDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // The count includes the "%" itself: "%4" leaves 2 and throws, "%41" leaves 3 and passes.
        if (text.size() - i < 3)
            throw URLDecodeError("Invalid URL-encoded string passed to URLDecode.");
        int hi = hexDigitValue(text[i + 1]), lo = hexDigitValue(text[i + 2]);
        if (hi < 0 || lo < 0)
            throw URLDecodeError("Invalid HEX digits in string passed to URLDecode.");
        out += char(hi * 16 + lo);
        // Decoded output isn't scanned again, so "%2541" gives "%41".
        i += 2;
    }
    return out;
}

}  // namespace pzr
