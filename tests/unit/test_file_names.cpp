// The file names of a post under its naming scheme, the track rows and the group names.
#include <gtest/gtest.h>

#include "details/file_names.h"
#include "store/cache_tables.h"

using namespace pzr;

// The position is index + start - 1. In scheme 1, position 0 is .rar and each further hundred
// moves on a letter: 501 gives (501 - 1) / 100 = 5 letters past r, so .w00. Scheme 3 puts the
// number in place of the asterisks, or in front when there are none, and leaves the base alone for
// a single file.
TEST(FileNames, EverySchemeNamesItsFiles) {
    const std::vector<std::string> tracks{"Een", "Twee", "Drie"};
    struct Case {
        int scheme, index;
        const char *files, *start, *base, *name;
    } cases[] = {
        {1, 0, "600", "1", "x", "x.rar"},     {1, 1, "600", "1", "x", "x.r00"},
        {1, 10, "600", "1", "x", "x.r09"},    {1, 11, "600", "1", "x", "x.r10"},
        {1, 100, "600", "1", "x", "x.r99"},   {1, 101, "600", "1", "x", "x.s00"},
        {1, 501, "600", "1", "x", "x.w00"},   {1, 0, "600", "0", "x", "x.rar"},  // 0 counts as 1
        {1, 0, "600", "2", "x", "x.r00"},     {2, 0, "9", "1", "x", "x.ace"},
        {2, 1, "9", "1", "x", "x.c00"},       {2, 11, "9", "1", "x", "x.c10"},
        {2, 101, "9", "1", "x", "x.100"},     {3, 0, "1", "1", "a*****b", "a*****b.zip"},
        {3, 11, "12", "1", "x*****y", "x12y.zip"}, {3, 0, "12", "1", "xy", "01xy.zip"},
        {4, 0, "9", "1", "x", "x.001"},       {4, 99, "9", "1", "x", "x.100"},
        {5, 2, "3", "1", "x", "Drie"},        {5, 3, "3", "1", "x", "Onbekende bestandsnaam"},
        {6, 0, "9", "1", "x", "x.part01.rar"}, {7, 0, "9", "1", "x", ""},
    };
    for (const Case& c : cases) {
        const FileNaming naming{c.files, c.start, &tracks};
        EXPECT_EQ(MakeFilename(c.base, c.index, c.scheme, naming), c.name)
            << "scheme " << c.scheme << " index " << c.index;
    }
}

TEST(FileNames, TrackRowsAreShadedFromTheFirstAndGroupsAreNamed) {
    const std::vector<std::string> tracks{"Een", "Twee", "Drie"};
    const FileNaming naming{"3", "1", &tracks};
    std::vector<bool> shaded;
    // The flag is false for rows 0 and 2, and those are the shaded ones.
    for (int i = 0; i < 3; ++i)
        shaded.push_back(MakeFileStatus(i % 2 == 1, "x", 5, i, folderAddress("/c"), naming).str().find("#EEEEEE") !=
                         std::string::npos);
    EXPECT_EQ(shaded, (std::vector<bool>{true, false, true}));
    EXPECT_NE(MakeFileStatus(true, "x", 5, 1, folderAddress("/c"), naming).str().find(">Twee<"), std::string::npos);

    const std::vector<GroupEntry> table{{"1", "alt.binaries.x"}, {"12", "alt.binaries.y"}};
    // The names follow the order of the numbers, not of the table, and the unknown 99 is skipped.
    EXPECT_EQ(ParseGroups("12|1|99", table),
              (std::vector<std::string>{"alt.binaries.y", "alt.binaries.x"}));
    // Empty parts are ignored too. The fallback text appears only when no number is known.
    EXPECT_EQ(ParseGroups("|99|", table), std::vector<std::string>{"Groepen onbekend"});
}
