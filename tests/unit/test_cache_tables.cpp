/*
 * Checks the small cached tables, from single fields up to the start-up check of a whole set. Rows
 * are filled in memory, written to the table's file on close and read back by another table with
 * the same definition, so the file must be set before opening. The image in that file has to be
 * refused after any change. OpenDatabase and ValidateDb turn such a refusal into a message, a
 * deleted file and the end of the program.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/files.h"
#include "store/cache_tables.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

using namespace pzr;

namespace {

// Tracks go in as 3, 1, 2 so that stored order and index order differ. The table comes back open
// and unsaved; the caller must close it to get a file.
CacheTable filledMp3(const std::filesystem::path& file) {
    CacheTable t(mp3Def());
    t.setFile(file);
    t.open();
    for (int n : {3, 1, 2}) {
        size_t r = t.appendRow();
        t.setValue(r, "ID", "42");
        t.setValue(r, "Number", std::to_string(n));
        t.setValue(r, "Title", "Track " + std::to_string(n) + " – “é”");
    }
    return t;
}

}  // namespace

TEST(CacheTable, SavesOnCloseAndLoadsBack) {
    test::TempDir dir;
    CacheTable t = filledMp3(dir / "a.mp3");
    ASSERT_TRUE(t.close());

    CacheTable again(mp3Def());
    again.setFile(dir / "a.mp3");
    ASSERT_EQ(again.open(), CacheTable::OpenResult::Loaded);
    ASSERT_EQ(again.rowCount(), 3u);
    // Row 0 is still track 3: rows keep the order in which they were added, and only the index
    // sorts them.
    EXPECT_EQ(again.value(0, "Title"), "Track 3 – “é”");
    // The active index visits rows by track number.
    std::vector<int64_t> numbers;
    for (size_t r : again.orderedRows()) numbers.push_back(again.intValue(r, "Number"));
    EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2, 3}));
}

TEST(CacheTable, FieldsKeepTheirSize) {
    CacheTable t(groepenDef());
    t.open();
    size_t r = t.appendRow();
    t.setValue(r, "Naam", std::string(300, 'n'));
    // Each é takes two bytes in UTF-8, so this shows that the limit counts characters: ten remain,
    // which is 20 bytes.
    t.setValue(r, "ID", "ééééééééééééé");
    EXPECT_EQ(t.value(r, "Naam").size(), 125u);
    EXPECT_EQ(t.value(r, "ID"), "éééééééééé");  // ten characters, none cut in half
}

TEST(CacheTable, EveryTruncationAndDamageIsDetected) {
    test::TempDir dir;
    CacheTable t = filledMp3(dir / "a.mp3");
    const std::string image = t.serialize();
    CacheTable reader(mp3Def());
    // The whole image must load first, or the refusals below would prove nothing.
    ASSERT_TRUE(reader.deserialize(image));
    for (size_t len = 0; len < image.size(); ++len)
        EXPECT_FALSE(reader.deserialize(image.substr(0, len))) << "cut at " << len;
    for (size_t i = 0; i < image.size(); ++i) {
        std::string bad = image;
        // Flips a single bit, the smallest damage possible, in each byte in turn.
        bad[i] = char(bad[i] ^ 0x20);
        EXPECT_FALSE(reader.deserialize(bad)) << "byte " << i;
    }
    EXPECT_FALSE(reader.deserialize(image + "x"));
    // A file of another table (or an older layout of this one) is not taken.
    CacheTable other(staticPostsDef());
    EXPECT_FALSE(other.deserialize(image));
}

TEST(OpenDatabase, ATruncatedFileIsNamedDeletedAndEndsTheProgram) {
    test::TempDir dir;
    CacheTable good(staticPostsDef());
    good.setFile(dir / "p.static");
    good.open();
    good.setValue(good.appendRow(), "Des", "description");
    ASSERT_TRUE(good.close());
    const std::string image = *readFile(dir / "p.static");
    // Half the image stands for a file whose writing was broken off.
    std::ofstream(dir / "p.static", std::ios::binary | std::ios::trunc)
        << image.substr(0, image.size() / 2);

    CacheTable t(staticPostsDef());
    t.setFile(dir / "p.static");
    test::FakeUi ui;
    EXPECT_FALSE(OpenDatabase(t, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Helaas kan PZR een bepaalde database niet openen (StaticPostsDb). Dit kan "
              "veroorzaakt door het niet correct afsluiten van PZR, of bij het gebruik van een "
              "verouderde database na het upgraden van PZR. Klik op OK om de database te "
              "herstellen en PZR af te sluiten.");
    EXPECT_FALSE(std::filesystem::exists(dir / "p.static"));
    EXPECT_EQ(ui.endedWith, 1);

    // The next start begins with an empty table.
    EXPECT_EQ(t.open(), CacheTable::OpenResult::Created);
    EXPECT_EQ(t.rowCount(), 0u);
}

TEST(ValidateDb, ChecksTheTablesInOrderAndLeavesGoodFilesAlone) {
    test::TempDir dir;
    CacheTables tables;
    for (CacheTable* t : {&tables.StaticPostsDb, &tables.MP3Db, &tables.GroepenDb,
                          &tables.AvatarsDb, &tables.ForumDb})
        t->setFile(dir.path() / ("p" + t->def().suffix));
    test::FakeUi ui;
    EXPECT_TRUE(ValidateDb(tables, ui));                      // no files yet: all start empty
    EXPECT_FALSE(std::filesystem::exists(dir / "p.static"));  // nothing changed, nothing written

    // Both files are damaged, but the check stops at the first bad one. The message names
    // AvatarsDb, so that table comes before GroepenDb, whose file is left in place.
    std::ofstream(dir / "p.grps") << "garbage";
    std::ofstream(dir / "p.avatars") << "garbage";
    EXPECT_FALSE(ValidateDb(tables, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("(AvatarsDb)"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "p.grps"));  // not reached this time
}
