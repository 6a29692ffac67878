/*
 * Reads an HTML page as a browser would and lists what breaks the rules for scripts, addresses,
 * elements and the content policy. pageProblems drives it: browserText settles encoding and line
 * ends, Tokenizer makes tokens with decoded attributes and raw element text, and one pass over the
 * tokens checks elements, addresses and styles while it collects scripts and policies. The
 * scripts' SHA-256 digests are compared with the policy's hashes after that pass. Findings are
 * strings gathered in one vector, and an empty vector means that no rule was broken.
 */
#include "support/page_check.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace pzr::test {
namespace {

// ---------------------------------------------------------------- characters

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAsciiAlnum(char c) {
    return isAsciiAlpha(c) || isAsciiDigit(c);
}
bool isHexDigit(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// c must be a hex digit; callers test that first. OR-ing 0x20 lowers a letter: 'B' (0x42) becomes
// 'b' (0x62), and 0x62 - 0x61 + 10 is 11.
uint32_t hexValue(char c) {
    return isAsciiDigit(c) ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
}
// The tokenizer's whitespace; CR is gone after browserText.
bool isTagSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == ' ';
}
// Independent of the locale, and bytes from 0x80 up stay as they are, so UTF-8 sequences survive
// lowering and the length doesn't change.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerAscii(c);
    return out;
}
// Split on ASCII whitespace.
std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::string word;
    for (char c : s) {
        // CR is a separator here although browserText removes it, because a decoded attribute
        // value can hold one again from "&#13;".
        if (isTagSpace(c) || c == '\r') {
            if (!word.empty()) out.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before the next word.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(s[i]) != lowerAscii(prefix[i])) return false;
    return true;
}

// cp must be a real character: callers replace surrogates and values above 0x10FFFF beforehand.
// U+20AC takes the three-byte branch: 0xE0|0x02, 0x80|0x02, 0x80|0x2C gives E2 82 AC.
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

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// A NUL in a tag name, attribute or script text is read as U+FFFD.
void appendChar(std::string& out, char c) {
    if (c == '\0')
        out += kReplacement;
    else
        out += c;
}

// ---------------------------------------------------------------- references

struct Entity {
    // Without the leading '&' but with the ';' where there is one. A name listed in both forms is
    // one that browsers also accept without its ';'.
    std::string_view name;
    std::string_view value;
};

// Sorted by byte. Every reference standing for ASCII is here, so a scheme or a quote can't
// hide behind one the checker doesn't know; a missing one only changes non-ASCII text.
// clang-format off
constexpr Entity kEntities[] = {
    {"AElig", "\xC3\x86"}, {"AElig;", "\xC3\x86"}, {"AMP", "&"}, {"AMP;", "&"},
    {"Aacute", "\xC3\x81"}, {"Aacute;", "\xC3\x81"}, {"Acirc", "\xC3\x82"}, {"Acirc;", "\xC3\x82"},
    {"Agrave", "\xC3\x80"}, {"Agrave;", "\xC3\x80"}, {"Aring", "\xC3\x85"}, {"Aring;", "\xC3\x85"},
    {"Atilde", "\xC3\x83"}, {"Atilde;", "\xC3\x83"}, {"Auml", "\xC3\x84"}, {"Auml;", "\xC3\x84"},
    {"COPY", "\xC2\xA9"}, {"COPY;", "\xC2\xA9"}, {"Ccedil", "\xC3\x87"}, {"Ccedil;", "\xC3\x87"},
    {"Dagger;", "\xE2\x80\xA1"}, {"DiacriticalGrave;", "`"}, {"ETH", "\xC3\x90"},
    {"ETH;", "\xC3\x90"}, {"Eacute", "\xC3\x89"}, {"Eacute;", "\xC3\x89"}, {"Ecirc", "\xC3\x8A"},
    {"Ecirc;", "\xC3\x8A"}, {"Egrave", "\xC3\x88"}, {"Egrave;", "\xC3\x88"}, {"Euml", "\xC3\x8B"},
    {"Euml;", "\xC3\x8B"}, {"GT", ">"}, {"GT;", ">"}, {"Hat;", "^"}, {"Iacute", "\xC3\x8D"},
    {"Iacute;", "\xC3\x8D"}, {"Icirc", "\xC3\x8E"}, {"Icirc;", "\xC3\x8E"}, {"Igrave", "\xC3\x8C"},
    {"Igrave;", "\xC3\x8C"}, {"Iuml", "\xC3\x8F"}, {"Iuml;", "\xC3\x8F"}, {"LT", "<"}, {"LT;", "<"},
    {"NewLine;", "\x0A"}, {"Ntilde", "\xC3\x91"}, {"Ntilde;", "\xC3\x91"}, {"Oacute", "\xC3\x93"},
    {"Oacute;", "\xC3\x93"}, {"Ocirc", "\xC3\x94"}, {"Ocirc;", "\xC3\x94"}, {"Ograve", "\xC3\x92"},
    {"Ograve;", "\xC3\x92"}, {"Oslash", "\xC3\x98"}, {"Oslash;", "\xC3\x98"},
    {"Otilde", "\xC3\x95"}, {"Otilde;", "\xC3\x95"}, {"Ouml", "\xC3\x96"}, {"Ouml;", "\xC3\x96"},
    {"Prime;", "\xE2\x80\xB3"}, {"QUOT", "\""}, {"QUOT;", "\""}, {"REG", "\xC2\xAE"},
    {"REG;", "\xC2\xAE"}, {"THORN", "\xC3\x9E"}, {"THORN;", "\xC3\x9E"}, {"Tab;", "\x09"},
    {"Uacute", "\xC3\x9A"}, {"Uacute;", "\xC3\x9A"}, {"Ucirc", "\xC3\x9B"}, {"Ucirc;", "\xC3\x9B"},
    {"Ugrave", "\xC3\x99"}, {"Ugrave;", "\xC3\x99"}, {"UnderBar;", "_"}, {"Uuml", "\xC3\x9C"},
    {"Uuml;", "\xC3\x9C"}, {"VerticalLine;", "|"}, {"Yacute", "\xC3\x9D"}, {"Yacute;", "\xC3\x9D"},
    {"aacute", "\xC3\xA1"}, {"aacute;", "\xC3\xA1"}, {"acirc", "\xC3\xA2"}, {"acirc;", "\xC3\xA2"},
    {"acute", "\xC2\xB4"}, {"acute;", "\xC2\xB4"}, {"aelig", "\xC3\xA6"}, {"aelig;", "\xC3\xA6"},
    {"agrave", "\xC3\xA0"}, {"agrave;", "\xC3\xA0"}, {"amp", "&"}, {"amp;", "&"}, {"apos;", "'"},
    {"aring", "\xC3\xA5"}, {"aring;", "\xC3\xA5"}, {"ast;", "*"}, {"atilde", "\xC3\xA3"},
    {"atilde;", "\xC3\xA3"}, {"auml", "\xC3\xA4"}, {"auml;", "\xC3\xA4"},
    {"bdquo;", "\xE2\x80\x9E"}, {"brvbar", "\xC2\xA6"}, {"brvbar;", "\xC2\xA6"}, {"bsol;", "\\"},
    {"bull;", "\xE2\x80\xA2"}, {"ccedil", "\xC3\xA7"}, {"ccedil;", "\xC3\xA7"},
    {"cedil", "\xC2\xB8"}, {"cedil;", "\xC2\xB8"}, {"cent", "\xC2\xA2"}, {"cent;", "\xC2\xA2"},
    {"colon;", ":"}, {"comma;", ","}, {"commat;", "@"}, {"copy", "\xC2\xA9"}, {"copy;", "\xC2\xA9"},
    {"curren", "\xC2\xA4"}, {"curren;", "\xC2\xA4"}, {"dagger;", "\xE2\x80\xA0"},
    {"darr;", "\xE2\x86\x93"}, {"deg", "\xC2\xB0"}, {"deg;", "\xC2\xB0"}, {"divide", "\xC3\xB7"},
    {"divide;", "\xC3\xB7"}, {"dollar;", "$"}, {"eacute", "\xC3\xA9"}, {"eacute;", "\xC3\xA9"},
    {"ecirc", "\xC3\xAA"}, {"ecirc;", "\xC3\xAA"}, {"egrave", "\xC3\xA8"}, {"egrave;", "\xC3\xA8"},
    {"equals;", "="}, {"eth", "\xC3\xB0"}, {"eth;", "\xC3\xB0"}, {"euml", "\xC3\xAB"},
    {"euml;", "\xC3\xAB"}, {"euro;", "\xE2\x82\xAC"}, {"excl;", "!"}, {"fjlig;", "fj"},
    {"frac12", "\xC2\xBD"}, {"frac12;", "\xC2\xBD"}, {"frac14", "\xC2\xBC"},
    {"frac14;", "\xC2\xBC"}, {"frac34", "\xC2\xBE"}, {"frac34;", "\xC2\xBE"},
    {"frasl;", "\xE2\x81\x84"}, {"ge;", "\xE2\x89\xA5"}, {"grave;", "`"}, {"gt", ">"}, {"gt;", ">"},
    {"harr;", "\xE2\x86\x94"}, {"hearts;", "\xE2\x99\xA5"}, {"hellip;", "\xE2\x80\xA6"},
    {"iacute", "\xC3\xAD"}, {"iacute;", "\xC3\xAD"}, {"icirc", "\xC3\xAE"}, {"icirc;", "\xC3\xAE"},
    {"iexcl", "\xC2\xA1"}, {"iexcl;", "\xC2\xA1"}, {"igrave", "\xC3\xAC"}, {"igrave;", "\xC3\xAC"},
    {"infin;", "\xE2\x88\x9E"}, {"iquest", "\xC2\xBF"}, {"iquest;", "\xC2\xBF"},
    {"iuml", "\xC3\xAF"}, {"iuml;", "\xC3\xAF"}, {"laquo", "\xC2\xAB"}, {"laquo;", "\xC2\xAB"},
    {"larr;", "\xE2\x86\x90"}, {"lbrace;", "{"}, {"lbrack;", "["}, {"lcub;", "{"},
    {"ldquo;", "\xE2\x80\x9C"}, {"le;", "\xE2\x89\xA4"}, {"lowbar;", "_"}, {"lpar;", "("},
    {"lsqb;", "["}, {"lsquo;", "\xE2\x80\x98"}, {"lt", "<"}, {"lt;", "<"}, {"macr", "\xC2\xAF"},
    {"macr;", "\xC2\xAF"}, {"mdash;", "\xE2\x80\x94"}, {"micro", "\xC2\xB5"},
    {"micro;", "\xC2\xB5"}, {"midast;", "*"}, {"middot", "\xC2\xB7"}, {"middot;", "\xC2\xB7"},
    {"minus;", "\xE2\x88\x92"}, {"nbsp", "\xC2\xA0"}, {"nbsp;", "\xC2\xA0"},
    {"ndash;", "\xE2\x80\x93"}, {"ne;", "\xE2\x89\xA0"}, {"not", "\xC2\xAC"}, {"not;", "\xC2\xAC"},
    {"ntilde", "\xC3\xB1"}, {"ntilde;", "\xC3\xB1"}, {"num;", "#"}, {"oacute", "\xC3\xB3"},
    {"oacute;", "\xC3\xB3"}, {"ocirc", "\xC3\xB4"}, {"ocirc;", "\xC3\xB4"}, {"ograve", "\xC3\xB2"},
    {"ograve;", "\xC3\xB2"}, {"oline;", "\xE2\x80\xBE"}, {"ordf", "\xC2\xAA"},
    {"ordf;", "\xC2\xAA"}, {"ordm", "\xC2\xBA"}, {"ordm;", "\xC2\xBA"}, {"oslash", "\xC3\xB8"},
    {"oslash;", "\xC3\xB8"}, {"otilde", "\xC3\xB5"}, {"otilde;", "\xC3\xB5"}, {"ouml", "\xC3\xB6"},
    {"ouml;", "\xC3\xB6"}, {"para", "\xC2\xB6"}, {"para;", "\xC2\xB6"}, {"percnt;", "%"},
    {"period;", "."}, {"permil;", "\xE2\x80\xB0"}, {"plus;", "+"}, {"plusmn", "\xC2\xB1"},
    {"plusmn;", "\xC2\xB1"}, {"pound", "\xC2\xA3"}, {"pound;", "\xC2\xA3"},
    {"prime;", "\xE2\x80\xB2"}, {"quest;", "?"}, {"quot", "\""}, {"quot;", "\""},
    {"raquo", "\xC2\xBB"}, {"raquo;", "\xC2\xBB"}, {"rarr;", "\xE2\x86\x92"}, {"rbrace;", "}"},
    {"rbrack;", "]"}, {"rcub;", "}"}, {"rdquo;", "\xE2\x80\x9D"}, {"reg", "\xC2\xAE"},
    {"reg;", "\xC2\xAE"}, {"rpar;", ")"}, {"rsqb;", "]"}, {"rsquo;", "\xE2\x80\x99"},
    {"sbquo;", "\xE2\x80\x9A"}, {"sect", "\xC2\xA7"}, {"sect;", "\xC2\xA7"}, {"semi;", ";"},
    {"shy", "\xC2\xAD"}, {"shy;", "\xC2\xAD"}, {"sol;", "/"}, {"sup1", "\xC2\xB9"},
    {"sup1;", "\xC2\xB9"}, {"sup2", "\xC2\xB2"}, {"sup2;", "\xC2\xB2"}, {"sup3", "\xC2\xB3"},
    {"sup3;", "\xC2\xB3"}, {"szlig", "\xC3\x9F"}, {"szlig;", "\xC3\x9F"}, {"thorn", "\xC3\xBE"},
    {"thorn;", "\xC3\xBE"}, {"times", "\xC3\x97"}, {"times;", "\xC3\x97"},
    {"trade;", "\xE2\x84\xA2"}, {"uacute", "\xC3\xBA"}, {"uacute;", "\xC3\xBA"},
    {"uarr;", "\xE2\x86\x91"}, {"ucirc", "\xC3\xBB"}, {"ucirc;", "\xC3\xBB"},
    {"ugrave", "\xC3\xB9"}, {"ugrave;", "\xC3\xB9"}, {"uml", "\xC2\xA8"}, {"uml;", "\xC2\xA8"},
    {"uuml", "\xC3\xBC"}, {"uuml;", "\xC3\xBC"}, {"verbar;", "|"}, {"vert;", "|"},
    {"yacute", "\xC3\xBD"}, {"yacute;", "\xC3\xBD"}, {"yen", "\xC2\xA5"}, {"yen;", "\xC2\xA5"},
    {"yuml", "\xC3\xBF"}, {"yuml;", "\xC3\xBF"},
};
// clang-format on

static_assert(std::is_sorted(std::begin(kEntities), std::end(kEntities),
                             [](const Entity& a, const Entity& b) { return a.name < b.name; }));
// Bounds the search in decodeAttributeValue. A longer name added to the table would not be found
// until this is raised.
constexpr size_t kLongestEntity = 17;  // "DiacriticalGrave;"

// A binary search, hence the sorted table. It matches the whole name and minds the case; finding
// the longest name at the start of a text is left to the caller.
const Entity* findEntity(std::string_view name) {
    const auto* end = std::end(kEntities);
    const auto* it =
        std::lower_bound(std::begin(kEntities), end, name,
                         [](const Entity& e, std::string_view n) { return e.name < n; });
    return it != end && it->name == name ? it : nullptr;
}

// Numeric references to C1 controls mean Windows-1252.
constexpr std::array<uint16_t, 32> kC1 = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// ---------------------------------------------------------------- tokenizer

class Tokenizer {
public:
    // The text must have been through browserText: lines are counted by '\n' alone and '\r' is not
    // whitespace to the tag code. The offsets go in ascending, as the binary search in lineAt
    // needs.
    explicit Tokenizer(std::string text) : s_(std::move(text)) {
        for (size_t i = 0; i < s_.size(); ++i)
            if (s_[i] == '\n') newlines_.push_back(i);
    }

    // Chooses by the character after '<'. Each handler leaves p_ behind what it has read, so the
    // loop moves on. A '<' followed by something else, as in "a < b", or standing last on the page
    // is text. Call it once per object, as it moves the tokens out.
    std::vector<HtmlToken> run() {
        while (p_ < s_.size()) {
            if (s_[p_] != '<' || p_ + 1 >= s_.size()) {
                text(p_, p_ + 1);
                ++p_;
                continue;
            }
            const char next = s_[p_ + 1];
            if (next == '!')
                markupDeclaration();
            else if (next == '/')
                endTagOpen();
            else if (isAsciiAlpha(next))
                tag(false);
            else if (next == '?')
                bogusComment(p_, p_ + 1);
            else {
                text(p_, p_ + 1);
                ++p_;
            }
        }
        // Text at the end of the page has no tag after it to flush it.
        flushText();
        return std::move(out_);
    }

private:
    size_t lineAt(size_t offset) const {
        return size_t(std::lower_bound(newlines_.begin(), newlines_.end(), offset) -
                      newlines_.begin()) +
               1;
    }

    // Gathers neighbouring pieces so that "a<1" becomes one token, placed at the line of its first
    // character. References such as "&lt;" are left undecoded in text.
    void text(size_t from, size_t to) {
        if (pending_.empty()) pendingStart_ = from;
        pending_.append(s_, from, to - from);
    }
    void flushText() {
        if (pending_.empty()) return;
        HtmlToken t;
        t.kind = HtmlToken::Kind::Text;
        t.text = std::move(pending_);
        t.line = lineAt(pendingStart_);
        out_.push_back(std::move(t));
        pending_.clear();
    }
    // Pending text stands before this token on the page, so it has to go out first.
    void emit(HtmlToken t, size_t start) {
        flushText();
        t.line = lineAt(start);
        out_.push_back(std::move(t));
    }

    void markupDeclaration() {
        const size_t start = p_;
        // run() has seen a character at p_ + 1, so p_ + 2 is at most the size and substr can't
        // throw.
        const std::string_view rest = std::string_view(s_).substr(p_ + 2);
        if (rest.substr(0, 2) == "--") {
            comment(start, p_ + 4);
        } else if (startsWithNoCase(rest, "doctype")) {
            // Nine characters are "<!" and "doctype", so "<!DOCTYPE html>" gives the text " html".
            // Without a '>' the rest of the page is taken.
            const size_t close = s_.find('>', p_ + 9);
            HtmlToken t;
            t.kind = HtmlToken::Kind::Doctype;
            t.text =
                s_.substr(p_ + 9, close == std::string::npos ? std::string::npos : close - p_ - 9);
            p_ = close == std::string::npos ? s_.size() : close + 1;
            emit(std::move(t), start);
        } else {
            // "<![CDATA[" too: outside svg and math it is a bogus comment.
            bogusComment(start, p_ + 2);
        }
    }

    // Data from `from` to the first '>'.
    void bogusComment(size_t start, size_t from) {
        // `start` serves for the line number; the text begins at `from`. "<?xml?>" comes in with
        // `from` on the '?' and gives "?xml?".
        const size_t close = s_.find('>', from);
        HtmlToken t;
        t.kind = HtmlToken::Kind::Comment;
        t.text = s_.substr(from, close == std::string::npos ? std::string::npos : close - from);
        p_ = close == std::string::npos ? s_.size() : close + 1;
        emit(std::move(t), start);
    }

    // After "<!--": ends at "-->" or "--!>"; "<!-->" and "<!--->" are empty comments.
    void comment(size_t start, size_t from) {
        HtmlToken t;
        t.kind = HtmlToken::Kind::Comment;
        const std::string_view rest = std::string_view(s_).substr(from);
        if (rest.substr(0, 1) == ">") {
            p_ = from + 1;
        } else if (rest.substr(0, 2) == "->") {
            p_ = from + 2;
        } else {
            t.text = s_.substr(from);  // to the end of the page unless closed
            p_ = s_.size();
            // Moving one character at a time lets surplus dashes stay text: in "<!--a--->" the
            // first pair of dashes is followed by another dash, the second pair by '>', so the
            // comment is "a-".
            for (size_t q = from; q + 1 < s_.size(); ++q) {
                if (s_[q] != '-' || s_[q + 1] != '-') continue;
                const std::string_view after = std::string_view(s_).substr(q + 2);
                if (after.substr(0, 1) == ">" || after.substr(0, 2) == "!>") {
                    t.text = s_.substr(from, q - from);
                    p_ = q + 2 + (after[0] == '>' ? 1 : 2);
                    break;
                }
            }
        }
        emit(std::move(t), start);
    }

    void endTagOpen() {
        // "</" with nothing behind it is plain text.
        if (p_ + 2 >= s_.size()) {
            text(p_, s_.size());
            p_ = s_.size();
        } else if (isAsciiAlpha(s_[p_ + 2])) {
            tag(true);
        } else if (s_[p_ + 2] == '>') {
            p_ += 3;  // "</>" is dropped
        } else {
            bogusComment(p_, p_ + 2);
        }
    }

    // A start or end tag at p_; afterwards p_ is past its '>' (or at the end of the page,
    // where the unfinished tag is dropped).
    void tag(bool end) {
        const size_t start = p_;
        // The name starts behind "<" or "</"; callers have made sure that a letter stands there. q
        // reads ahead while p_ stays on the '<' until the tag is complete.
        size_t q = p_ + (end ? 2 : 1);
        HtmlToken t;
        t.kind = end ? HtmlToken::Kind::EndTag : HtmlToken::Kind::StartTag;
        const size_t n = s_.size();
        while (q < n && !isTagSpace(s_[q]) && s_[q] != '/' && s_[q] != '>')
            appendChar(t.name, lowerAscii(s_[q++]));

        std::string name, raw;
        // Tells an attribute that has been started from none at all, as the states below also call
        // finishAttribute when the last one is already stored.
        bool haveAttribute = false;
        auto finishAttribute = [&](bool withValue) {
            if (!haveAttribute) return;
            haveAttribute = false;
            // The first of two attributes with the same name wins, as in browsers: <img src=a
            // src=b> keeps "a".
            const bool seen = std::any_of(t.attributes.begin(), t.attributes.end(),
                                          [&](const HtmlAttribute& a) { return a.name == name; });
            if (!seen) t.attributes.push_back({name, withValue ? decodeAttributeValue(raw) : ""});
            name.clear();
            raw.clear();
        };
        // The attribute states of the HTML tokenizer. Where a case changes the state without
        // moving q, the new state reads the same character again.
        enum class State { BeforeName, Name, AfterName, BeforeValue, AfterQuoted, SelfClosing };
        State state = State::BeforeName;
        for (;;) {
            if (q >= n) {  // the page ends inside the tag: nothing is emitted
                p_ = n;
                // Text gathered before the broken tag is still shown, so it goes out. pageProblems
                // relies on the drop when it reads just the first 1024 bytes: a charset <meta> cut
                // off there doesn't count.
                flushText();
                return;
            }
            const char c = s_[q];
            switch (state) {
                case State::BeforeName:
                    if (isTagSpace(c)) {
                        ++q;
                    } else if (c == '/' || c == '>') {
                        // Left unread for AfterName, which ends the tag or goes on to SelfClosing;
                        // no attribute is open at this point.
                        state = State::AfterName;
                    } else {
                        haveAttribute = true;
                        appendChar(name, lowerAscii(c));  // '=' here starts a name
                        ++q;
                        state = State::Name;
                    }
                    break;
                case State::Name:
                    if (isTagSpace(c) || c == '/' || c == '>') {
                        // Not finished yet: in "src = x" the '=' comes after a space, so AfterName
                        // decides whether a value follows.
                        state = State::AfterName;
                    } else if (c == '=') {
                        ++q;
                        state = State::BeforeValue;
                    } else {
                        appendChar(name, lowerAscii(c));
                        ++q;
                    }
                    break;
                case State::AfterName:
                    if (isTagSpace(c)) {
                        ++q;
                    } else if (c == '/') {
                        finishAttribute(false);
                        ++q;
                        state = State::SelfClosing;
                    } else if (c == '=') {
                        ++q;
                        state = State::BeforeValue;
                    } else if (c == '>') {
                        finishAttribute(false);
                        return finishTag(std::move(t), start, q + 1);
                    } else {
                        // Another name begins, so the one before it had no value: in "defer
                        // src=x", defer is stored with an empty string.
                        finishAttribute(false);
                        state = State::BeforeName;
                    }
                    break;
                case State::BeforeValue:
                    if (isTagSpace(c)) {
                        ++q;
                    } else if (c == '"' || c == '\'') {
                        // The same kind of quote ends the value; '>', spaces and the other quote
                        // are part of it.
                        const size_t close = s_.find(c, q + 1);
                        if (close == std::string::npos) {
                            // An unclosed quote takes in the rest of the page. The break leaves
                            // just the switch, and the next turn of the loop finds q at the end
                            // and drops the tag.
                            q = n;
                            break;
                        }
                        raw.assign(s_, q + 1, close - q - 1);
                        finishAttribute(true);
                        q = close + 1;
                        state = State::AfterQuoted;
                    } else if (c == '>') {
                        // "<a href=>" has the attribute with an empty value.
                        finishAttribute(true);
                        return finishTag(std::move(t), start, q + 1);
                    } else {
                        while (q < n && !isTagSpace(s_[q]) && s_[q] != '>') raw += s_[q++];
                        // A '/' belongs to an unquoted value, so "src=x/>" gives "x/" and the tag
                        // is not self-closing. A value that reaches the end of the page isn't
                        // stored, since the tag is dropped anyway.
                        if (q < n) finishAttribute(true);
                        state = State::BeforeName;
                    }
                    break;
                case State::AfterQuoted:
                    if (isTagSpace(c)) {
                        ++q;
                        state = State::BeforeName;
                    } else if (c == '/') {
                        ++q;
                        state = State::SelfClosing;
                    } else if (c == '>') {
                        return finishTag(std::move(t), start, q + 1);
                    } else {
                        // A space missing after the closing quote doesn't hide the next attribute:
                        // a="1"onload="2" still gives two.
                        state = State::BeforeName;
                    }
                    break;
                case State::SelfClosing:
                    if (c == '>') {
                        t.selfClosing = true;
                        return finishTag(std::move(t), start, q + 1);
                    }
                    // A '/' without '>' only separates, so "<img/onload=x>" has the attribute
                    // onload.
                    state = State::BeforeName;
                    break;
            }
        }
    }

    // Ends the tag. For an element whose content is not markup it also finds where the content
    // stops, stores it in the start tag's own token and then reads the end tag as a token of its
    // own. `after` is the offset behind '>'.
    void finishTag(HtmlToken t, size_t start, size_t after) {
        p_ = after;
        if (t.kind == HtmlToken::Kind::EndTag) {
            // Browsers ignore attributes and the closing slash on an end tag.
            t.attributes.clear();
            t.selfClosing = false;
            return emit(std::move(t), start);
        }
        // The content of these gives no tokens: "<title><img src=x></title>" has no img. noscript
        // belongs here because a browser with scripting on reads its content as raw text too.
        static const std::set<std::string_view> rawText = {
            "style", "xmp", "iframe", "noembed", "noframes", "noscript", "title", "textarea"};
        size_t end = std::string::npos;
        // selfClosing is not asked about: a browser reads "<script/>" as an open script, and so
        // does this.
        if (t.name == "script") {
            end = scriptEnd(p_);
        } else if (t.name == "plaintext") {
            // Nothing can close this element, not even its own end tag.
            end = s_.size();
        } else if (rawText.count(t.name) != 0) {
            // Other end tags are content: in a title, "</b>" is passed over and the search goes on
            // behind it.
            for (size_t q = s_.find("</", p_); q != std::string::npos; q = s_.find("</", q + 1))
                if (endsHere(q, t.name)) {
                    end = q;
                    break;
                }
            if (end == std::string::npos) end = s_.size();
        } else {
            return emit(std::move(t), start);
        }
        t.rawText = true;
        for (size_t i = p_; i < end; ++i) appendChar(t.text, s_[i]);
        emit(std::move(t), start);
        p_ = end;
        // p_ stands on the matching "</name", so this reads that end tag. It goes no deeper,
        // because finishTag returns early for end tags.
        if (p_ < s_.size()) tag(true);
    }

    // "</name" followed by whitespace, '/' or '>' at q: the end of a raw-text element.
    bool endsHere(size_t q, std::string_view name) const {
        // The character behind the name must exist and end it: "</scripts>" doesn't close a
        // script, nor does "</script" as the last thing on the page.
        const size_t after = q + 2 + name.size();
        return after < s_.size() && s_.compare(q, 2, "</") == 0 &&
               startsWithNoCase(std::string_view(s_).substr(q + 2), name) &&
               (isTagSpace(s_[after]) || s_[after] == '/' || s_[after] == '>');
    }

    // Letters from q, lower-cased; `q` moves past them.
    std::string letters(size_t& q) const {
        std::string out;
        while (q < s_.size() && isAsciiAlpha(s_[q])) out += lowerAscii(s_[q++]);
        return out;
    }

    // Where the script's end tag begins, through the script data states with their
    // "<!--" escapes: inside an escape, "<script>" makes a later "</script>" plain text.
    size_t scriptEnd(size_t q) const {
        // Data is plain script text, Escaped is inside "<!--", and Double is inside a "<script"
        // within that. The Dash forms count the '-' just read, because "-->" leads back to Data
        // from both.
        enum class S {
            Data,
            Escaped,
            EscapedDash,
            EscapedDashDash,
            Double,
            DoubleDash,
            DoubleDashDash
        };
        S st = S::Data;
        const size_t n = s_.size();
        // A tag name counts when whitespace, '/' or '>' follows it; "<scripts>" in an escape
        // changes nothing.
        auto terminates = [&](size_t i) {
            return i < n && (isTagSpace(s_[i]) || s_[i] == '/' || s_[i] == '>');
        };
        while (q < n) {
            const char c = s_[q];
            switch (st) {
                case S::Data:
                    if (c == '<' && q + 1 < n && s_[q + 1] == '/') {
                        if (endsHere(q, "script")) return q;
                        q += 2;
                    } else if (c == '<' && q + 1 < n && s_[q + 1] == '!') {
                        if (s_.compare(q + 2, 2, "--") == 0) {
                            // The two dashes of "<!--" also count towards "-->", so "<!-->" opens
                            // the escape and ends it at once.
                            st = S::EscapedDashDash;
                            q += 4;
                        } else {
                            q += 2;
                        }
                    } else {
                        ++q;
                    }
                    break;
                case S::Escaped:
                case S::EscapedDash:
                case S::EscapedDashDash:
                    if (c == '-') {
                        // A third dash stays in the last state, so "--->" closes the escape as
                        // well.
                        st = st == S::Escaped ? S::EscapedDash : S::EscapedDashDash;
                        ++q;
                    } else if (c == '>' && st == S::EscapedDashDash) {
                        st = S::Data;
                        ++q;
                    } else if (c == '<') {
                        st = S::Escaped;
                        if (q + 1 < n && s_[q + 1] == '/') {
                            // In a single escape "</script>" still ends the element; only the
                            // doubled escape hides it.
                            if (endsHere(q, "script")) return q;
                            q += 2;
                        } else if (q + 1 < n && isAsciiAlpha(s_[q + 1])) {
                            size_t i = q + 1;
                            const std::string name = letters(i);
                            if (terminates(i)) {
                                if (name == "script") st = S::Double;
                                ++i;
                            }
                            // When the name isn't ended properly, i is on the character that
                            // stopped it. That one is read again, as it may be a '<' or '-' that
                            // matters.
                            q = i;
                        } else {
                            ++q;
                        }
                    } else {
                        st = S::Escaped;
                        ++q;
                    }
                    break;
                case S::Double:
                case S::DoubleDash:
                case S::DoubleDashDash:
                    if (c == '-') {
                        st = st == S::Double ? S::DoubleDash : S::DoubleDashDash;
                        ++q;
                    } else if (c == '>' && st == S::DoubleDashDash) {
                        st = S::Data;
                        ++q;
                    } else if (c == '<') {
                        st = S::Double;
                        ++q;
                        if (q < n && s_[q] == '/') {
                            size_t i = q + 1;
                            const std::string name = letters(i);
                            if (terminates(i)) {
                                // Steps back one level instead of ending the script. In
                                // "<!--<script></script></script>" the first end tag is script
                                // text and the second closes the element.
                                if (name == "script") st = S::Escaped;
                                ++i;
                            }
                            q = i;
                        }
                    } else {
                        st = S::Double;
                        ++q;
                    }
                    break;
            }
        }
        // Without an end tag the script takes in the rest of the page.
        return n;
    }

    std::string s_;
    std::vector<size_t> newlines_;
    // Offset of the next character to read; the tokenizing methods move it past what they take.
    size_t p_ = 0;
    std::vector<HtmlToken> out_;
    std::string pending_;
    // Where the text in pending_ began; it has a meaning only while pending_ isn't empty.
    size_t pendingStart_ = 0;
};

// ---------------------------------------------------------------- messages

// A value shortened for a message, control bytes shown as "\xNN".
std::string excerpt(std::string_view v) {
    constexpr size_t kMax = 60;
    // The cut moves back while the first byte left out continues a UTF-8 character. If bytes 59
    // and 60 are one character, cut goes from 60 to 59 and the character is left out whole.
    size_t cut = std::min(v.size(), kMax);
    while (cut < v.size() && cut > 0 && (static_cast<unsigned char>(v[cut]) & 0xC0) == 0x80) --cut;
    std::string out = "\"";
    for (char c : v.substr(0, cut)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += cut < v.size() ? "...\"" : "\"";
    return out;
}

// ---------------------------------------------------------------- hashes

std::string sha256Raw(std::string_view bytes) {
    // Gives the 32 raw bytes and not base64, the form hashSource returns too. Digests thus compare
    // equal whichever base64 alphabet or padding the policy uses.
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &size, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<const char*>(md), size);
}

// Standard or URL-safe base64, padding optional; nullopt when it is neither.
std::optional<std::string> decodeBase64(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // Empty text, or padding alone, gives an empty string and not nullopt.
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+' || c == '-')
            v = 62;
        else if (c == '/' || c == '_')
            v = 63;
        else
            return std::nullopt;
        // Each character adds six bits, and count says how many wait. For "TW", 19 and 22 make
        // twelve bits: the upper eight are 0x4D, 'M', and four remain. Bits left over at the end
        // are dropped, and those already written out are shifted off the top in time.
        bits = (bits << 6) | uint32_t(v);
        if ((count += 6) >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xFF);
        }
    }
    return out;
}

// ---------------------------------------------------------------- the policy

using Sources = std::vector<std::string>;

// Directive name -> its source expressions; of a repeated directive the browser keeps the
// first.
std::map<std::string, Sources> parsePolicy(std::string_view text) {
    std::map<std::string, Sources> out;
    size_t start = 0;
    // "<=" lets an empty piece after a final ';' through, which is harmless as it has no words.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::vector<std::string> w = words(text.substr(start, end - start));
        if (!w.empty()) {
            // Directive names are compared without regard to case, but the sources keep theirs,
            // because base64 digests depend on it.
            const std::string name = lower(w.front());
            if (out.count(name) == 0) out[name] = Sources(w.begin() + 1, w.end());
        }
        start = end + 1;
    }
    return out;
}

// A directive that is absent (nullptr) and one with no sources both fail: the policy has to spell
// out 'none' and nothing beside it.
bool isOnlyNone(const Sources* s) {
    return s != nullptr && s->size() == 1 && lower(s->front()) == "'none'";
}

bool isSchemeSource(std::string_view s) {
    if (s.size() < 2 || s.back() != ':' || !isAsciiAlpha(s.front())) return false;
    return std::all_of(s.begin(), s.end() - 1,
                       [](char c) { return isAsciiAlnum(c) || c == '+' || c == '-' || c == '.'; });
}

// The digest of a "'sha256-...'" source, or nullopt.
std::optional<std::string> hashSource(std::string_view source) {
    // "'sha256-" has 8 characters and the closing quote is one more, hence 8 and size - 9 below.
    // Ten is the least length that leaves a character for the digest.
    if (source.size() < 10 || !startsWithNoCase(source, "'sha256-") || source.back() != '\'')
        return std::nullopt;
    auto digest = decodeBase64(source.substr(8, source.size() - 9));
    // A SHA-256 digest has 32 bytes, so well-formed base64 of another length is no usable hash.
    if (!digest || digest->size() != 32) return std::nullopt;
    return digest;
}

// What a script directive may list: hashes, 'unsafe-hashes', 'report-sample', 'none'.
void checkScriptSources(const std::string& directive, const Sources& sources,
                        std::vector<std::string>& problems) {
    for (const std::string& s : sources) {
        // Keywords are matched lower-cased, while messages and the digest use s as written.
        // Sources not named below, such as 'self', a nonce or a host, reach the last branch and
        // are reported.
        const std::string l = lower(s);
        std::string why;
        if (l == "'unsafe-inline'")
            why = "allows 'unsafe-inline'";
        else if (l == "'unsafe-eval'" || l == "'wasm-unsafe-eval'")
            why = "allows " + s;
        else if (l == "*")
            why = "allows '*'";
        else if (isSchemeSource(l))
            why = "allows every address of the scheme " + s;
        else if (l == "'unsafe-hashes'" || l == "'report-sample'" || l == "'none'")
            continue;
        else if (startsWithNoCase(l, "'sha256-"))
            why = hashSource(s) ? "" : "has a malformed hash " + s;
        else if (startsWithNoCase(l, "'sha384-") || startsWithNoCase(l, "'sha512-"))
            why = "has a hash other than sha256, which the check cannot match: " + s;
        else
            why = "allows scripts that are not the page's own: " + s;
        if (!why.empty()) problems.push_back("page: " + directive + " " + why);
    }
}

// ---------------------------------------------------------------- addresses

bool isSlash(char c) {
    // Browsers read '\' as '/' in web addresses, so "/\host" leads to another host just as
    // "//host" does.
    return c == '/' || c == '\\';
}

// The scheme's letters lowered, the rest as it is.
std::string withLowerScheme(std::string_view url) {
    std::string out(url);
    if (url.empty() || !isAsciiAlpha(url[0])) return out;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == ':') {
            for (size_t j = 0; j < i; ++j) out[j] = lowerAscii(out[j]);
            break;
        }
        if (!isAsciiAlnum(out[i]) && out[i] != '+' && out[i] != '-' && out[i] != '.') break;
    }
    return out;
}

// "..", also spelled with "%2e", as a path segment (before any query or fragment).
bool climbs(std::string_view path) {
    // npos is the largest size_t, so min picks whichever mark exists, and with neither the whole
    // path is kept.
    path = path.substr(0, std::min(path.find('?'), path.find('#')));
    size_t start = 0;
    // The turn with i at the end tests the last segment, which has no slash behind it. A ".."
    // counts wherever it stands, so "a/../b" is reported too; "..a" is an ordinary name.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isSlash(path[i])) continue;
        const std::string seg = lower(path.substr(start, i - start));
        if (seg == ".." || seg == ".%2e" || seg == "%2e." || seg == "%2e%2e") return true;
        start = i + 1;
    }
    return false;
}

// Why the address in a URL attribute or CSS url() may not stand on the page; empty when it
// may. Read as the URL parser reads it: C0 controls and spaces trimmed, tabs and line
// breaks removed anywhere, the scheme without regard to case.
std::string addressProblem(std::string_view value, const PageRules& rules) {
    size_t b = 0, e = value.size();
    while (b < e && static_cast<unsigned char>(value[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(value[e - 1]) <= 0x20) --e;
    // The removal has to come before the scheme is looked for: "java", a tab and "script:" are one
    // scheme to a browser.
    std::string url;
    for (size_t i = b; i < e; ++i)
        if (value[i] != '\t' && value[i] != '\n' && value[i] != '\r') url += value[i];
    // An empty address or a bare fragment points at the page itself.
    if (url.empty() || url[0] == '#') return "";
    url = withLowerScheme(url);

    // Tested before the schemes, since the cache address may have one that is refused further
    // down. An empty cacheAddress has to be left out, because as a prefix it would match every
    // address.
    const std::string cache = withLowerScheme(rules.cacheAddress);
    if (!cache.empty() && url.compare(0, cache.size(), cache) == 0)
        return climbs(std::string_view(url).substr(cache.size())) ? "leaves the cache folder" : "";

    // Stays npos unless a letter, further scheme characters and then ':' start the address;
    // "a/b:c" is thus relative.
    size_t colon = std::string::npos;
    if (isAsciiAlpha(url[0])) {
        size_t i = 1;
        while (i < url.size() &&
               (isAsciiAlnum(url[i]) || url[i] == '+' || url[i] == '-' || url[i] == '.'))
            ++i;
        if (i < url.size() && url[i] == ':') colon = i;
    }
    if (colon == std::string::npos) {
        // Two slashes name a host and one starts at the root. Either way the address leaves the
        // page's folder, so allowRelative isn't asked.
        if (isSlash(url[0]))
            return url.size() > 1 && isSlash(url[1]) ? "leads to another host"
                                                     : "is an absolute path outside the cache";
        if (!rules.allowRelative) return "is a relative address";
        return climbs(url) ? "leaves the page's folder" : "";
    }
    const std::string scheme = url.substr(0, colon);
    // checkCss looks for "script:" in this message, so a change of wording here would make it
    // report the same address twice.
    if (scheme == "javascript" || scheme == "vbscript" || scheme == "data")
        return "is a " + scheme + ": address";
    // Web addresses pass whatever their host.
    if (scheme == "http" || scheme == "https") return "";
    return "has the scheme " + scheme + ": and is neither the cache nor the web";
}

// The addresses of a srcset: candidates split on commas, each an address and descriptors.
std::vector<std::string> srcsetAddresses(std::string_view v) {
    std::vector<std::string> out;
    size_t p = 0;
    for (;;) {
        while (p < v.size() && (isTagSpace(v[p]) || v[p] == '\r' || v[p] == ',')) ++p;
        if (p >= v.size()) break;
        const size_t start = p;
        while (p < v.size() && !isTagSpace(v[p]) && v[p] != '\r') ++p;
        // The address runs up to whitespace, so a comma within it is kept. Commas at its end close
        // the candidate: "a.gif, b.gif 2x" gives "a.gif" and "b.gif".
        std::string_view url = v.substr(start, p - start);
        if (!url.empty() && url.back() == ',') {
            while (!url.empty() && url.back() == ',') url.remove_suffix(1);
        } else {
            // Skips the descriptors up to the next comma outside parentheses.
            int depth = 0;
            for (; p < v.size() && (depth > 0 || v[p] != ','); ++p)
                depth += v[p] == '(' ? 1 : v[p] == ')' && depth > 0 ? -1 : 0;
        }
        out.emplace_back(url);
    }
    return out;
}

// The attributes whose values go through addressProblem; one that isn't here is not checked as an
// address. The names must be in lower case, as the tokenizer lowers them. srcset and ping hold
// several addresses, which pageProblems splits first.
const std::set<std::string_view> kUrlAttributes = {
    "href",   "src",        "background", "action",  "formaction", "data",   "poster",
    "srcset", "xlink:href", "ping",       "cite",    "longdesc",   "lowsrc", "dynsrc",
    "usemap", "manifest",   "codebase",   "archive", "profile",    "icon"};

// ---------------------------------------------------------------- style sheets

// CSS as the browser's CSS tokenizer ends up reading it, near enough for finding
// addresses: comments gone, escapes ("\75 rl(", "\"") decoded.
std::string cssText(std::string_view css) {
    std::string plain;
    for (size_t i = 0; i < css.size(); ++i) {
        if (css.compare(i, 2, "/*") == 0) {
            const size_t close = css.find("*/", i + 2);
            if (close == std::string_view::npos) break;
            i = close + 1;
        } else {
            plain += css[i];
        }
    }
    std::string out;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] != '\\') {
            out += plain[i];
            continue;
        }
        if (++i >= plain.size()) break;
        if (isHexDigit(plain[i])) {
            // Up to six hex digits make one character, and one whitespace behind them belongs to
            // the escape. "\75 rl(" gives 0x75, 'u', and then "rl(". Six digits can't overflow cp.
            uint32_t cp = 0;
            size_t k = 0;
            for (; k < 6 && i < plain.size() && isHexDigit(plain[i]); ++k, ++i)
                cp = cp * 16 + hexValue(plain[i]);
            if (i < plain.size() && (isTagSpace(plain[i]) || plain[i] == '\r')) ++i;
            // i is already behind the escape, and the loop is about to add one.
            --i;
            if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                out += kReplacement;
            else
                appendUtf8(out, cp);
        } else if (plain[i] != '\n' && plain[i] != '\r' && plain[i] != '\f') {
            // Another escaped character stands for itself. A backslash before a line break
            // vanishes together with the break.
            out += plain[i];
        }
    }
    return out;
}

// The argument of a CSS function or the string after "@import", from `p`.
std::vector<std::string> cssArguments(const std::string& css, size_t p, bool all) {
    // With `all`, strings are collected until a ')' or ';' outside them, and other words are
    // stepped over: image-set("a.png" 1x, "b.png" 2x) gives both names. Without it one argument is
    // read, quoted or bare, as in url(). p must be just behind the function's name and bracket.
    std::vector<std::string> out;
    while (p < css.size()) {
        while (p < css.size() && (isTagSpace(css[p]) || css[p] == '\r')) ++p;
        if (p >= css.size() || css[p] == ')' || css[p] == ';') break;
        if (css[p] == '"' || css[p] == '\'') {
            const size_t close = css.find(css[p], p + 1);
            out.push_back(
                css.substr(p + 1, close == std::string::npos ? std::string::npos : close - p - 1));
            // A string without its closing quote has already taken in the rest of the sheet.
            if (close == std::string::npos || !all) break;
            p = close + 1;
        } else if (!all) {  // url(unquoted)
            const size_t close = css.find(')', p);
            std::string arg =
                css.substr(p, close == std::string::npos ? std::string::npos : close - p);
            while (!arg.empty() && static_cast<unsigned char>(arg.back()) <= 0x20) arg.pop_back();
            out.push_back(arg);
            break;
        } else if (css.compare(p, 4, "url(") == 0) {
            p += 4;  // the url( itself is found on its own
        } else {
            ++p;
        }
    }
    return out;
}

void checkCss(std::string_view css, const std::string& where, size_t line, const PageRules& rules,
              std::vector<std::string>& problems) {
    // Names are searched in `low` and addresses are cut from `text`, which keeps their case for
    // the messages. Lowering doesn't change the length, so a position in one is good for the
    // other.
    const std::string text = cssText(css);
    const std::string low = lower(text);
    auto add = [&](const std::string& why) {
        problems.push_back("line " + std::to_string(line) + ": " + where + " " + why);
    };
    // Set once an address has been reported for its script scheme, so that the plain search
    // further down doesn't repeat it.
    bool scriptAddress = false;
    auto checkAddress = [&](const std::string& url) {
        const std::string why = addressProblem(url, rules);
        if (why.empty()) return;
        add("has the address " + excerpt(url) + ", which " + why);
        scriptAddress = scriptAddress || why.find("script:") != std::string::npos;
    };
    struct Function {
        std::string_view name;
        bool strings;  // every string inside is an address
    };
    // Names are found as parts of longer ones too, so "image-set(" also covers
    // "-webkit-image-set(". The search goes on one character after each hit, which brings up
    // functions nested in others.
    for (const Function f : {Function{"url(", false},
                             {"image-set(", true},
                             {"image(", true},
                             {"src(", true},
                             {"@import", true}})
        for (size_t p = low.find(f.name); p != std::string::npos; p = low.find(f.name, p + 1))
            for (const std::string& url : cssArguments(text, p + f.name.size(), f.strings))
                checkAddress(url);

    std::string squeezed;  // the address parser drops tabs and line breaks; CSS drops spaces
    for (char c : low)
        if (!isTagSpace(c) && c != '\r') squeezed += c;
    // Reaches script addresses that stand in none of the functions above or are broken up by
    // whitespace.
    for (std::string_view bad : {"javascript:", "vbscript:"})
        if (!scriptAddress && squeezed.find(bad) != std::string::npos)
            add("contains " + std::string(bad));
    // Old browsers could run script or attach behaviour through these; they are reported wherever
    // they occur, even with whitespace before the '(' or ':'.
    for (std::string_view bad : {"expression(", "-moz-binding", "behavior:"})
        if (squeezed.find(bad) != std::string::npos) add("contains " + std::string(bad));
}

// ---------------------------------------------------------------- charset

std::string charsetOf(const HtmlToken& meta) {
    // A charset attribute takes precedence over the http-equiv form. An empty result stands for
    // "none declared", so callers pass over charset="" as well.
    if (const std::string* c = meta.attribute("charset")) return *c;
    const std::string* equiv = meta.attribute("http-equiv");
    const std::string* content = meta.attribute("content");
    if (equiv == nullptr || content == nullptr || lower(*equiv) != "content-type") return "";
    const std::string low = lower(*content);
    size_t p = low.find("charset");
    if (p == std::string::npos) return "";
    p += 7;
    while (p < low.size() && (isTagSpace(low[p]) || low[p] == '\r')) ++p;
    if (p >= low.size() || low[p] != '=') return "";
    ++p;
    while (p < low.size() && (isTagSpace(low[p]) || low[p] == '\r')) ++p;
    // An opening quote is skipped, and whitespace, ';' or a quote ends the label: "text/html;
    // charset=UTF-8" gives "utf-8".
    if (p < low.size() && (low[p] == '"' || low[p] == '\'')) ++p;
    const size_t end = low.find_first_of(" \t\n\f\r;\"'", p);
    return low.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

bool isUtf8Label(std::string_view label) {
    const std::string l = lower(label);
    return l == "utf-8" || l == "utf8";
}

bool declaresUtf8(const std::vector<HtmlToken>& tokens) {
    for (const HtmlToken& t : tokens)
        if (t.kind == HtmlToken::Kind::StartTag && t.name == "meta" && !charsetOf(t).empty())
            return isUtf8Label(charsetOf(t));  // the first declaration counts
    return false;
}

}  // namespace

// ---------------------------------------------------------------- public

const std::string* HtmlToken::attribute(std::string_view wanted) const {
    // `wanted` must be in lower case, as the stored names are. nullptr means absent, while an
    // attribute without a value gives an empty string. The pointer leads into this token and lasts
    // no longer than its attributes.
    for (const HtmlAttribute& a : attributes)
        if (a.name == wanted) return &a.value;
    return nullptr;
}

std::string browserText(std::string_view page) {
    // The byte order mark is not part of the text; left in, it would count as text before the head
    // and make the policy <meta> seem misplaced.
    if (page.substr(0, 3) == "\xEF\xBB\xBF") page.remove_prefix(3);
    // UTF-8 decoding with the replacement of each maximal invalid part, as browsers do.
    std::string text;
    text.reserve(page.size());
    // `need` is how many continuation bytes the lead byte calls for and `seen` how many have come;
    // need == 0 means between characters. low and high bound the next continuation byte.
    size_t need = 0, seen = 0, start = 0;
    unsigned char low = 0x80, high = 0xBF;
    for (size_t i = 0; i < page.size(); ++i) {
        const auto b = static_cast<unsigned char>(page[i]);
        if (need == 0) {
            if (b < 0x80) {
                text += char(b);
                continue;
            }
            start = i;
            // C0 and C1 could start only overlong forms, so they fall to the last branch. An
            // overlong '<', C0 BC, thus gives two replacement characters and opens no tag.
            if (b >= 0xC2 && b <= 0xDF) {
                need = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                // After E0 a byte below A0 would be an overlong form, and after ED one above 9F
                // would be a surrogate.
                if (b == 0xE0) low = 0xA0;
                if (b == 0xED) high = 0x9F;
                need = 2;
            } else if (b >= 0xF0 && b <= 0xF4) {
                // After F0 a byte below 90 would be overlong, and after F4 one above 8F would pass
                // U+10FFFF.
                if (b == 0xF0) low = 0x90;
                if (b == 0xF4) high = 0x8F;
                need = 3;
            } else {
                text += kReplacement;
            }
            continue;
        }
        if (b < low || b > high) {
            // The character broke off: the bytes so far give one replacement and this byte starts
            // afresh. E2 80 before a '"' gives U+FFFD and the quote, so a cut sequence can't
            // swallow what follows it.
            need = seen = 0;
            low = 0x80;
            high = 0xBF;
            text += kReplacement;
            --i;  // read this byte again on its own
            continue;
        }
        // The narrower range holds for the first continuation byte alone.
        low = 0x80;
        high = 0xBF;
        if (++seen == need) {
            text.append(page.substr(start, i - start + 1));
            need = seen = 0;
        }
    }
    // The page ends in the middle of a character.
    if (need != 0) text += kReplacement;

    std::string out;
    out.reserve(text.size());
    // CR LF and a lone CR both become LF, so CR LF CR gives two line breaks. A CR written as
    // "&#13;" is decoded later and stays.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    return out;
}

std::vector<HtmlToken> tokenizeHtml(std::string_view page) {
    return Tokenizer(browserText(page)).run();
}

// Makes one pass and doesn't decode its own output: "&amp;#39;" gives "&#39;" and not a quote.
// Event handlers are hashed, and addresses checked, in this decoded form.
std::string decodeAttributeValue(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c != '&') {
            appendChar(out, c);
            ++i;
            continue;
        }
        const std::string_view rest = raw.substr(i + 1);
        if (!rest.empty() && rest[0] == '#') {
            const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
            size_t k = hex ? 2 : 1;
            const size_t first = k;
            uint32_t cp = 0;
            for (; k < rest.size() && (hex ? isHexDigit(rest[k]) : isAsciiDigit(rest[k])); ++k) {
                // Held at 0x110000, just above the last code point, so that a long row of digits
                // can't wrap round to a harmless-looking character. Even that value times 16 fits
                // in 32 bits.
                cp = std::min<uint32_t>(cp * (hex ? 16 : 10) + hexValue(rest[k]), 0x110000);
            }
            if (k == first) {  // "&#" or "&#x" without digits: as written
                out += '&';
                ++i;
                continue;
            }
            if (k < rest.size() && rest[k] == ';') ++k;
            // "&#128;" is 0x80 and takes kC1[0], U+20AC, the euro sign. Zero, surrogates and
            // values that are too large become U+FFFD.
            if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                out += kReplacement;
            else if (cp >= 0x80 && cp <= 0x9F)
                appendUtf8(out, kC1[cp - 0x80]);
            else
                appendUtf8(out, cp);
            // One for the '&' and k for what follows: "&#x27;" has k at 5 and moves i by 6.
            i += 1 + k;
            continue;
        }
        // The longest name in the table that the text begins with.
        const Entity* match = nullptr;
        // Tries the longest piece first, so "&amp;" matches "amp;" and its ';' is consumed. The
        // other way round "amp" would win and leave the ';' in the value.
        for (size_t len = std::min(kLongestEntity, rest.size()); len > 0 && !match; --len)
            match = findEntity(rest.substr(0, len));
        const size_t len = match ? match->name.size() : 0;
        const bool historical = match && match->name.back() != ';' && len < rest.size() &&
                                (rest[len] == '=' || isAsciiAlnum(rest[len]));
        if (!match || historical) {
            out += '&';
            ++i;
            continue;
        }
        out += match->value;
        i += 1 + len;
    }
    return out;
}

std::string sha256Base64(std::string_view bytes) {
    const std::string digest = sha256Raw(bytes);
    // EVP_EncodeBlock writes four characters for every three bytes begun and then a NUL: 32 bytes
    // need 4 * 11 + 1 = 45, and it returns 44, which resize cuts back to.
    std::string out(4 * ((digest.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(digest.data()), int(digest.size()));
    out.resize(size_t(n));
    return out;
}

// std::less<> lets a caller look up a string_view without making a string of it.
std::set<std::string, std::less<>> composerTags() {
    return {"html", "head", "meta", "link", "style", "script", "body", "table", "col", "tr",  "td",
            "div",  "span", "a",    "img",  "b",     "i",      "u",    "p",     "br",  "font"};
}

// Gives one message per finding, "line N: ..." for a place and "page: ..." for the page as a
// whole. Scripts whose hash isn't listed come after the page-wide policy messages, as their check
// needs the policy settled first.
std::vector<std::string> pageProblems(std::string_view page, const PageRules& rules) {
    std::vector<std::string> problems;
    auto add = [&](size_t line, const std::string& what) {
        problems.push_back("line " + std::to_string(line) + ": " + what);
    };
    const std::vector<HtmlToken> tokens = tokenizeHtml(page);

    struct Script {
        // For a handler this is the decoded attribute value, for an element its raw text; a
        // browser hashes the same.
        std::string code;
        std::string what;  // "<script>" or "<img> onerror"
        size_t line;
        // Chooses which of the two hash lists the script is held against.
        bool handler;
    };
    std::vector<Script> scripts;
    std::vector<std::map<std::string, Sources>> policies;
    // Start tags that keep the browser in the head. Another one opens the body, and a policy
    // <meta> has no effect from there on.
    static const std::set<std::string_view> kHeadElements = {
        "html",     "head",     "meta", "link",     "style",   "script",  "title",
        "noscript", "template", "base", "basefont", "bgsound", "noframes"};
    bool inHead = true, sawScript = false;
    int charsets = 0;

    for (const HtmlToken& t : tokens) {
        if (t.kind == HtmlToken::Kind::Text) {
            // Text other than whitespace opens the body as well. References are undecoded here, so
            // "&nbsp;" counts as text.
            if (t.text.find_first_not_of(" \t\n\f") != std::string::npos) inHead = false;
            continue;
        }
        if (t.kind == HtmlToken::Kind::EndTag) {
            if (t.name == "head" || t.name == "body" || t.name == "html") inHead = false;
            continue;
        }
        if (t.kind != HtmlToken::Kind::StartTag) continue;
        const std::string tag = "<" + t.name + ">";

        // Reported even when allowedTags holds it, as every relative address judged below would
        // then mean something else.
        if (t.name == "base") {
            add(t.line, "<base> changes where every relative address points");
        } else if (rules.allowedTags.count(t.name) == 0) {
            add(t.line, tag + " is not among the elements the page is written with");
        }
        if (t.name == "meta") {
            const std::string* equiv = t.attribute("http-equiv");
            const std::string kind = equiv ? lower(*equiv) : "";
            if (kind == "content-security-policy") {
                const std::string* content = t.attribute("content");
                // inHead is updated further down, so it still tells where this tag itself stands.
                if (!inHead) add(t.line, "the policy <meta> is outside the head and is ignored");
                // A policy in a <meta> doesn't reach back to scripts that came before it.
                if (sawScript) add(t.line, "the policy <meta> comes after a <script>");
                // Without a content attribute this is an empty policy. It still counts as one, so
                // the checks below report what it lacks.
                policies.push_back(parsePolicy(content ? *content : ""));
            } else if (kind == "refresh") {
                add(t.line, "<meta http-equiv=\"refresh\"> navigates the page");
            } else if (!charsetOf(t).empty()) {
                if (++charsets > 1) add(t.line, "a second charset <meta>");
            } else if (const std::string* name = t.attribute("name");
                       !equiv && name && *name == "pzr-page") {
                // The page's mark: which composition a click was made in.
                const std::string* content = t.attribute("content");
                if (!content || content->empty() ||
                    content->find_first_not_of("0123456789") != std::string::npos)
                    add(t.line, "the page mark is not a number");
            } else {
                add(t.line, "<meta> that is neither the policy nor the charset: " +
                                (equiv ? "http-equiv=" + excerpt(*equiv) : "other"));
            }
        }
        if (t.name == "link") {
            // The one word "stylesheet" is accepted; "preload" or "alternate stylesheet" is
            // reported.
            const std::string* rel = t.attribute("rel");
            if (!rel || words(lower(*rel)) != std::vector<std::string>{"stylesheet"})
                add(t.line, "<link> other than a style sheet: rel=" + excerpt(rel ? *rel : ""));
        }
        if (t.name == "script") {
            sawScript = true;
            // Reported whatever the address is. The text of such an element isn't kept for
            // hashing, because browsers ignore it when there is a src.
            if (const std::string* src = t.attribute("src"))
                add(t.line, "<script> loads " + excerpt(*src));
            else
                scripts.push_back({t.text, "<script>", t.line, false});
        }
        if (t.name == "style") checkCss(t.text, "<style>", t.line, rules, problems);
        // Comes after the <meta> checks, which need the state from before this tag.
        if (kHeadElements.count(t.name) == 0) inHead = false;

        for (const HtmlAttribute& a : t.attributes) {
            const std::string where = tag + " " + a.name;
            // Goes by the prefix and not by a list of events, so a handler with an unfamiliar name
            // is hashed too.
            if (a.name.size() >= 2 && a.name.compare(0, 2, "on") == 0)
                scripts.push_back({a.value, where, t.line, true});
            if (a.name == "style") checkCss(a.value, where, t.line, rules, problems);
            if (kUrlAttributes.count(a.name) == 0) continue;
            std::vector<std::string> urls;
            if (a.name == "srcset") {
                urls = srcsetAddresses(a.value);
            } else if (a.name == "ping") {
                // ping holds addresses separated by whitespace.
                urls = words(a.value);
            } else {
                urls = {a.value};
            }
            for (const std::string& url : urls)
                if (const std::string why = addressProblem(url, rules); !why.empty())
                    add(t.line, where + "=" + excerpt(url) + " " + why);
        }
    }

    // The page-wide rules.
    auto addPage = [&](const std::string& what) { problems.push_back("page: " + what); };
    // A charset declaration counts only when it lies whole within the first 1024 bytes.
    if (!declaresUtf8(tokenizeHtml(page.substr(0, 1024))))
        addPage("no UTF-8 charset <meta> within the first 1024 bytes");
    if (policies.size() != 1)
        addPage(policies.empty() ? "no Content-Security-Policy <meta>"
                                 : std::to_string(policies.size()) +
                                       " Content-Security-Policy <meta> elements; one is wanted");
    // What follows compares against a policy; without one, the message just added stands for all
    // of it.
    if (policies.empty()) return problems;
    // With several policies the count has been reported, and the first one is examined.
    const auto& policy = policies.front();
    auto find = [&](const char* name) -> const Sources* {
        const auto it = policy.find(name);
        return it == policy.end() ? nullptr : &it->second;
    };
    const Sources* scriptSrc = find("script-src");
    const Sources* def = find("default-src");
    // For script elements, CSP falls back from script-src-elem to script-src and then to
    // default-src. elem is nullptr when none is there, and its hash list is then empty.
    const Sources* elem = find("script-src-elem") ? find("script-src-elem")
                          : scriptSrc             ? scriptSrc
                                                  : def;
    // Event handlers fall back in the same way, from script-src-attr.
    const Sources* attr = find("script-src-attr") ? find("script-src-attr")
                          : scriptSrc             ? scriptSrc
                                                  : def;
    // object-src falls back to default-src, so 'none' in either one keeps plug-ins out.
    if (!isOnlyNone(def) && !isOnlyNone(find("object-src")))
        addPage("the policy has neither default-src 'none' nor object-src 'none'");
    // base-uri has no fallback, so default-src 'none' doesn't cover it.
    if (!isOnlyNone(find("base-uri"))) addPage("the policy lacks base-uri 'none'");
    if (!elem) addPage("the policy has neither script-src nor default-src: any script runs");
    for (const char* name : {"script-src", "script-src-elem", "script-src-attr", "default-src"}) {
        const Sources* s = find(name);
        // default-src is judged as a script directive only when scripts really fall back to it;
        // otherwise it may list sources for other things.
        if (s && (s != def || def == elem || def == attr)) checkScriptSources(name, *s, problems);
    }

    // The digests as raw bytes. Malformed hashes are skipped here, as checkScriptSources has
    // reported them.
    auto hashes = [](const Sources* s) {
        std::set<std::string> out;
        if (s)
            for (const std::string& source : *s)
                if (auto d = hashSource(source)) out.insert(*d);
        return out;
    };
    const std::set<std::string> elemHashes = hashes(elem), attrHashes = hashes(attr);
    // Looked up in the handlers' list alone, since the keyword concerns handlers and not <script>
    // elements.
    const bool unsafeHashes =
        attr && std::any_of(attr->begin(), attr->end(),
                            [](const std::string& s) { return lower(s) == "'unsafe-hashes'"; });
    // Digests of all the scripts found, whether or not the policy lists them; serves the search
    // for unused hashes below.
    std::set<std::string> used;
    bool handlers = false;
    for (const Script& s : scripts) {
        // Taken over the text after browserText and decoding, since a browser hashes what it has
        // parsed and not the bytes sent. One changed space or line break gives another digest.
        const std::string digest = sha256Raw(s.code);
        used.insert(digest);
        handlers = handlers || s.handler;
        // The lists are kept apart: a hash in script-src-attr alone doesn't admit a <script>
        // element with the same code.
        if ((s.handler ? attrHashes : elemHashes).count(digest) == 0)
            add(s.line, s.what + " " + excerpt(s.code) + " has the hash 'sha256-" +
                            sha256Base64(s.code) + "', which the policy does not list");
    }
    if (handlers && !unsafeHashes)
        addPage("the page has event handlers but the policy lacks 'unsafe-hashes'");
    // A hash counts as used if some script has it, element or handler, whichever list it is in.
    // elem and attr are often one and the same list through the fallback, so a reported digest is
    // added to `used` to keep the second round quiet.
    if (!rules.allowUnusedHashes)
        for (const Sources* list : {elem, attr})
            if (list)
                for (const std::string& source : *list)
                    if (auto d = hashSource(source); d && used.count(*d) == 0) {
                        addPage("the policy lists " + source + ", which no script on the page has");
                        used.insert(*d);  // once
                    }
    return problems;
}

}  // namespace pzr::test
