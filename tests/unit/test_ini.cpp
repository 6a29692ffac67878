/*
 * Checks reading, editing and saving of INI text, both from strings in memory and from files in a
 * temporary folder. Text is parsed into an IniFile, read or changed there, and in some tests
 * serialized or saved and then parsed again to see what survived. Reads pass a default that
 * differs from the stored value, so a lookup that wrongly falls back shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/ini.h"
#include "support/temp_dir.h"

using namespace pzr;

TEST(Ini, ReadsWithDefaultsAndIgnoresCase) {
    IniFile ini = IniFile::parse(
        "[Config]\r\nRating = 120\r\nNewBold=1\r\nName=  two words  \r\nBad=12x\r\n");
    EXPECT_EQ(ini.readInteger("config", "RATING", 5), 120);
    EXPECT_TRUE(ini.readBool("Config", "NewBold", false));
    EXPECT_EQ(ini.readString("Config", "Name", ""), "two words");
    EXPECT_EQ(ini.readInteger("Config", "Bad", 7), 7);  // not a number: default
    EXPECT_EQ(ini.readInteger("Config", "Missing", 9), 9);
    EXPECT_EQ(ini.readString("Nope", "x", "d"), "d");
}

// B changes on its own line, C goes after the last entry of its section but before the blank line,
// and the section New, not there yet, lands at the end.
TEST(Ini, WritesBackKeepingOrderUnknownSectionsAndOddLines) {
    const std::string text =
        "; made by hand\n"
        "[Config]\n"
        "A=1\n"
        "a line without equals\n"
        "B=2\n"
        "\n"
        "[Somebody_Else]\n"
        "Z=secret stays\n";
    IniFile ini = IniFile::parse(text);
    ini.writeString("Config", "B", "20");
    ini.writeString("Config", "C", "3");
    ini.writeString("New", "K", "v");
    EXPECT_EQ(ini.serialize(),
              "; made by hand\n"
              "[Config]\n"
              "A=1\n"
              "a line without equals\n"
              "B=20\n"
              "C=3\n"
              "\n"
              "[Somebody_Else]\n"
              "Z=secret stays\n"
              "[New]\n"
              "K=v\n");
}

// A lookup ignores case and stops at the first match, so only entries can reach the second line,
// which keeps its own spelling.
TEST(Ini, FirstOfTwoEqualKeysWinsAndEntriesKeepBoth) {
    IniFile ini = IniFile::parse("[Implementation]\nkey=first\nKey=second\nother=x\n");
    EXPECT_EQ(ini.readString("Implementation", "key", ""), "first");
    auto e = ini.entries("Implementation");
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[1].first, "Key");
    EXPECT_EQ(e[1].second, "second");
}

TEST(Ini, AValueCannotInjectLines) {
    IniFile ini;
    // Written out as it stands, this value would parse back with a Password entry of its own.
    ini.writeString("Login", "Dllist", "x\r\n[Login]\nPassword=stolen");
    IniFile again = IniFile::parse(ini.serialize());
    EXPECT_EQ(again.sections().size(), 1u);
    EXPECT_FALSE(again.hasKey("Login", "Password"));
}

TEST(Ini, BadInputNeverFails) {
    test::TempDir dir;
    EXPECT_TRUE(IniFile::load(dir / "missing.ini").sections().empty());
    std::filesystem::create_directories(dir / "folder.pzr");  // a folder where a file should be
    EXPECT_TRUE(IniFile::load(dir / "folder.pzr").sections().empty());

    std::string garbage;
    // 7919 is odd, so each run of 256 steps gives every byte value once, NUL, line breaks and
    // brackets included.
    for (int i = 0; i < 5000; ++i) garbage += char((i * 7919) % 256);
    // The unnamed stream closes at the end of the statement, so the bytes are written before load
    // opens the file.
    std::ofstream(dir / "garbage.ini", std::ios::binary) << garbage;
    IniFile g = IniFile::load(dir / "garbage.ini");
    EXPECT_EQ(g.readInteger("Config", "Rating", 100), 100);

    // 102400 characters on one line; the Rating after it shows that reading goes on past the long
    // value.
    const std::string big(100 * 1024, 'v');
    std::ofstream(dir / "big.ini") << "[Login]\nDllist=" << big << "\n[Config]\nRating=7\n";
    IniFile b = IniFile::load(dir / "big.ini");
    EXPECT_EQ(b.readString("Login", "Dllist", "").size(), big.size());
    EXPECT_EQ(b.readInteger("Config", "Rating", 0), 7);

    IniFile::parse("[unclosed\n=novalue\n[]\nx=1\n[A]\n").serialize();  // no crash
}

TEST(Ini, ReadsAWindows1252File) {
    test::TempDir dir;
    // The literal is split after \xEF because a hex escape takes in all hex digits that follow,
    // and the next letters, e and f, are hex digits.
    std::ofstream(dir / "old.ini", std::ios::binary) << "[Config]\r\nGlobalFilter=caf\xE9;na\xEF"
                                                        "ef\r\n";
    EXPECT_EQ(IniFile::load(dir / "old.ini").readString("Config", "GlobalFilter", ""),
              "café;naïef");
}

TEST(Ini, AFailedSaveReportsAndKeepsTheOldFile) {
    test::TempDir dir;
    // A plain file in the place of the parent folder makes the save fail whatever rights the user
    // has.
    std::ofstream(dir / "plain") << "not a folder";
    IniFile ini = IniFile::parse("[A]\nb=1\n");
    std::string error;
    EXPECT_FALSE(ini.save(dir / "plain" / "x.ini", &error));
    EXPECT_FALSE(error.empty());

    ASSERT_TRUE(ini.save(dir / "ok.ini"));
    EXPECT_EQ(IniFile::load(dir / "ok.ini").readInteger("A", "b", 0), 1);
    // No temporary file stays behind.
    int files = 0;
    for (auto& f : std::filesystem::directory_iterator(dir.path())) files += f.is_regular_file();
    EXPECT_EQ(files, 2);
}
