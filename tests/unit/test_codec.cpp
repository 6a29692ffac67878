#include <gtest/gtest.h>

#include "base/codec.h"

using namespace pzr;

TEST(Codec, Windows1252ToUtf8) {
    EXPECT_EQ(cp1252ToUtf8("caf\xE9 \x80 \x93x\x94"), "café € “x”");
    // Bytes the code page leaves undefined still map to a character, never vanish.
    EXPECT_EQ(cp1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
}

TEST(Codec, Utf8ToWindows1252) {
    EXPECT_EQ(utf8ToCp1252("café € “x”"), "caf\xE9 \x80 \x93x\x94");
    EXPECT_EQ(utf8ToCp1252("日本"), "??");  // not in the code page
    EXPECT_EQ(utf8ToCp1252("a\xFF"
                           "b"),
              "a?b");                      // broken UTF-8
    EXPECT_EQ(utf8ToCp1252("\xC3"), "?");  // cut-off sequence
}

TEST(Codec, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(Codec, LegacyTextIsDetected) {
    EXPECT_EQ(decodeLegacyText("\xEF\xBB\xBFna\xC3\xAF"
                               "ef"),
              "naïef");  // UTF-8 with BOM
    EXPECT_EQ(decodeLegacyText("na\xEF"
                               "ef"),
              "naïef");                         // Windows-1252
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // a surrogate
}
