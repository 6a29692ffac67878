#include <gtest/gtest.h>

#include "base/text.h"

using namespace pzr;

TEST(leadingInteger, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {
        {" -12x", -12},
        {"$1F", 31},
        {"0x1f", 31},
        {"abc", 0},
        {"", 0},
        {"  +7", 7},
        {"0x", 0},
        {"-", 0},
        {"8080", 8080},
        {"12 34", 12},
        {"99999999999999999999999", INT64_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(leadingInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseInteger, AcceptsOnlyWholeNumbers) {
    EXPECT_EQ(parseInteger(" 42 "), 42);
    EXPECT_EQ(parseInteger("$10"), 16);
    EXPECT_EQ(parseInteger("-3"), -3);
    EXPECT_EQ(parseInteger("12abc"), std::nullopt);
    EXPECT_EQ(parseInteger(""), std::nullopt);
    EXPECT_EQ(parseInteger("true"), std::nullopt);
}

TEST(IsDigits, OnlyPlainDigitsWithinTheLength) {
    const std::pair<const char*, bool> cases[] = {
        {"0", true},   {"007", true},  {"1234", false},         {"", false},    {"+1", false},
        {"-1", false}, {" 1", false},  {"1 ", false},           {"0x1", false}, {"$1", false},
        {"1a", false}, {"1\n", false}, {"\xEF\xBC\x91", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(isDigits(text, 3), ok) << text;
    EXPECT_TRUE(isDigits(std::string(18, '9'), 18));
}

TEST(Text, CutUtf8StaysWithinFourBytesACharacterForBrokenText) {
    struct Case {
        std::string text;
        size_t n;
        std::string expected;
    } cases[] = {
        {"42" + std::string(200, '\xAC'), 5, "42\xAC\xAC\xAC"},  // stray continuation bytes
        {"\xE2\x82\xAC\xAC\xAC", 2, "\xE2\x82\xAC\xAC"},         // one too many after a lead
        {"\xF0\x9F\x98\x80\x80\x80", 1, "\xF0\x9F\x98\x80"},
        {"\xC3", 3, "\xC3"},  // a lead byte at the end
    };
    for (const auto& c : cases) EXPECT_EQ(cutUtf8(c.text, c.n), c.expected) << c.text;
}

TEST(Text, CaseChangesTouchAsciiLettersOnly) {
    EXPECT_EQ(upperAscii("café ärger-x"), "CAFé äRGER-X");
    EXPECT_TRUE(equalsIgnoreCaseAscii("Config", "CONFIG"));
    EXPECT_FALSE(equalsIgnoreCaseAscii("é", "É"));
}

TEST(Text, CutUtf8NeverSplitsACharacter) {
    EXPECT_EQ(cutUtf8("abcdef", 3), "abc");
    EXPECT_EQ(cutUtf8("éééé", 2), "éé");
    EXPECT_EQ(cutUtf8("ab", 10), "ab");
}

TEST(TerminalText, EscapesControlsAndBrokenBytesAndKeepsTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x1B[2Jweg", "\\x1B[2Jweg"},                           // clear screen
        {"\x1B]0;titel\x07", "\\x1B]0;titel\\x07"},              // window title, ended by BEL
        {"a\xC2\x9B[2Jb", "a\\u009B[2Jb"},                       // CSI as a C1 character
        {"\xC2\x80\xC2\x9F\xC2\xA0", "\\u0080\\u009F\xC2\xA0"},  // C1 range ends; NBSP stays
        {"x\x7Fy", "x\\x7Fy"},                                   // DEL
        {std::string("a\0b", 3), "a\\x00b"},                     // NUL
        {"a\x9B[2J", "a\\x9B[2J"},                              // lone byte a terminal takes as CSI
        {"\xC3\x1B[0m", "\\xC3\\x1B[0m"},                       // cut sequence: ESC still escaped
        {"\xE2\x82", "\\xE2\\x82"},                             // cut at the end
        {"\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},  // overlong, surrogate
        {"Oud\rNieuw", "Oud\\rNieuw"},                          // CR inside a title
        {"a\r\nb", "a\\r\nb"},
        {"kolom\tkolom\nregel", "kolom\tkolom\nregel"},  // tab and line feed kept
        {"café € 😀 \\x1B", "café € 😀 \\x1B"},            // UTF-8 and backslashes kept
        {"", ""},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(terminalText(text), shown) << text;

    // A page with CR LF line ends keeps them; a bare CR is still shown.
    EXPECT_EQ(terminalText("<p>\r\nx\ry\r", true), "<p>\r\nx\\ry\\r");
}
