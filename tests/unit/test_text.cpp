#include <gtest/gtest.h>

#include "base/text.h"

using namespace pzr;

TEST(S2I, ReadsTheLeadingNumber) {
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
    for (const auto& c : cases) EXPECT_EQ(S2I(c.text), c.value) << '"' << c.text << '"';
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
        {"\xE2\x82\xAC\xAC\xAC", 2, "\xE2\x82\xAC\xAC"},      // one too many after a lead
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
