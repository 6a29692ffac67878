/*
 * Reads numbers from texts and compares, trims, splits, cuts and escapes them byte by byte,
 * without locale or shared state. Number reading goes through one scanner, parseLeading:
 * leadingInteger accepts whatever number stands at the front, while parseInteger demands that the
 * scan reaches the end of the trimmed text. Letter case is handled for ASCII alone, so the bytes
 * of other UTF-8 characters pass through untouched. terminalText walks its input by validated
 * UTF-8 sequences, whereas utf8Length and cutUtf8 look only at byte patterns and accept broken
 * text.
 */
#include "base/text.h"

#include <limits>

namespace pzr {
namespace {

// Reads digits of the given base from s[i]; returns the count read. Saturates
// instead of overflowing on absurdly long numbers.
size_t readDigits(std::string_view s, size_t i, int base, uint64_t& value) {
    size_t start = i;
    value = 0;
    // The limit is the largest int64_t, so the caller can convert and negate any result without
    // overflow.
    constexpr uint64_t cap = uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < s.size(); ++i) {
        int d = base == 16 ? hexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0) break;
        // The test divides instead of multiplying, so it cannot overflow itself. Once at the cap
        // the value stays there, but the remaining digits are still consumed and counted.
        value = value > (cap - d) / base ? cap : value * base + d;
    }
    return i - start;
}

struct Parsed {
    int64_t value = 0;
    size_t end = 0;  // index after the number
    bool any = false;
};

// Reads " -$1F" as -31 with end at 5. Without digits, `any` stays false and the value is 0.
Parsed parseLeading(std::string_view s) {
    Parsed p;
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int base = 10;
    // "0x" counts as a prefix only with a hexadecimal digit behind it: "0xg" reads as decimal 0
    // and stops at the "x". A lone "$" leaves no digits.
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
               i + 2 < s.size() && hexDigitValue(s[i + 2]) >= 0) {
        base = 16;
        i += 2;
    }
    uint64_t v = 0;
    size_t n = readDigits(s, i, base, v);
    p.any = n > 0;
    p.end = i + n;
    p.value = neg ? -int64_t(v) : int64_t(v);
    return p;
}

}  // namespace

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int64_t leadingInteger(std::string_view text) {
    Parsed p = parseLeading(text);
    return p.any ? p.value : 0;
}

std::optional<int64_t> parseInteger(std::string_view text) {
    std::string_view t = trimView(text);
    Parsed p = parseLeading(t);
    // "12a" ends at index 2 of 3 and is refused; an empty text fails on `any`.
    if (!p.any || p.end != t.size()) return std::nullopt;
    return p.value;
}

bool isDigits(std::string_view text, size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The result points into the caller's text and lives no longer than that. A text of white space
// alone gives an empty view.
std::string_view trimView(std::string_view s) {
    size_t b = 0, e = s.size();
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (b < e && ws(s[b])) ++b;
    while (e > b && ws(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string trim(std::string_view s) {
    return std::string(trimView(s));
}

// Empty pieces are kept: "a,,b" gives three pieces, a trailing separator adds an empty last one,
// and an empty text gives one empty piece.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.emplace_back(
            s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

size_t utf8Length(std::string_view s) {
    size_t n = 0;
    for (char c : s) n += (uint8_t(c) & 0xC0) != 0x80;
    return n;
}

// With n = 2, "aéb" gives its first three bytes: one for "a" and two for "é". A text of fewer than
// n characters comes back whole.
std::string cutUtf8(std::string_view s, size_t n) {
    size_t i = 0;
    for (size_t count = 0; i < s.size() && count < n; ++count) {
        // A lead byte takes at most three continuation bytes; any further one is a
        // character of its own, so broken text cannot stretch the cut.
        const auto lead = static_cast<unsigned char>(s[i++]);
        int follow = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        while (follow-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return std::string(s.substr(0, i));
}

bool startsWith(std::string_view s, std::string_view prefix) {
    // substr shortens to what is there, so a text shorter than the prefix simply compares unequal.
    return s.substr(0, prefix.size()) == prefix;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoreCaseAscii(text.substr(0, prefix.size()), prefix);
}

namespace {

// Length of the valid UTF-8 sequence at s[i] (1 to 4), 0 when the bytes there are no
// valid sequence: overlong forms, surrogates and values past U+10FFFF are not.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    // The caller guarantees i < s.size(), as the lead byte is read unchecked.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        // Only the second byte needs a narrower range: after E0 and F0 it rules out overlong
        // forms, after ED the surrogates, and after F4 values past U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length test comes first, so a sequence cut off by the end of the text is refused before
    // its missing bytes are read.
    if (i + n > s.size() || b(1) < low || b(1) > high) return 0;
    for (size_t k = 2; k < n; ++k)
        if ((b(k) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string terminalText(std::string_view text, bool keepCrLf) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = utf8SequenceLength(text, i);
        if (n == 1 && (c >= 0x20 || c == '\t' || c == '\n') && c != 0x7F) {
            out += char(c);
        } else if (n == 1 && c == '\r' && keepCrLf && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\r';
        } else if (n == 1 && c == '\r') {
            // A CR that is not kept would let a terminal write over the start of the line.
            out += "\\r";
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += "\\u00";
            out += kHex[(static_cast<unsigned char>(text[i + 1]) >> 4) & 15];
            out += kHex[static_cast<unsigned char>(text[i + 1]) & 15];
        } else if (n > 1) {
            out.append(text, i, n);
        } else {
            // A control or a byte outside any valid sequence: one byte at a time, so
            // the valid text after it is kept.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            i += 1;
            continue;
        }
        i += n;
    }
    return out;
}

namespace {

size_t findIgnoreCaseAscii(std::string_view text, std::string_view what, size_t from) {
    // An empty search text is never found; otherwise replaceAllIgnoreCaseAscii would match at the
    // same place forever.
    if (what.empty() || text.size() < what.size()) return std::string_view::npos;
    for (size_t p = from; p + what.size() <= text.size(); ++p)
        if (equalsIgnoreCaseAscii(text.substr(p, what.size()), what)) return p;
    return std::string_view::npos;
}

}  // namespace

void replaceAllIgnoreCaseAscii(std::string& text, std::string_view from, std::string_view to) {
    size_t p = findIgnoreCaseAscii(text, from, 0);
    if (p == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    size_t done = 0;
    // The search runs over the unchanged text and goes on after the match: replacing "a" by "aa"
    // in "aAa" gives six letters and ends. `text` is assigned only after the loop, so the
    // positions stay valid throughout.
    for (; p != std::string::npos; p = findIgnoreCaseAscii(text, from, done)) {
        out.append(text, done, p - done);
        out += to;
        done = p + from.size();
    }
    out.append(text, done);
    text = std::move(out);
}

}  // namespace pzr
