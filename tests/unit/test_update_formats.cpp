/*
 * Exercises the path from a downloaded update to rows in the store: an index is parsed into groups
 * and packet names, compressed data is inflated within a limit, and packets or ratings are applied
 * to a database. For the store cases post() and packet() build the XML, test::compress() packs it,
 * PacketWriter unpacks and writes it, and column() and count() read the outcome back through SQL.
 * Rows written earlier in a test serve as the baseline for later steps, so the order of steps
 * inside a test matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "store/post_store.h"
#include "support/compress.h"
#include "support/fake_ui.h"
#include "support/store_checks.h"
#include "support/temp_dir.h"
#include "update/update_formats.h"

using namespace pzr;

namespace {

// One post element; `skip` leaves out a child element.
std::string post(int64_t id, const std::string& title, const std::string& skip = "",
                 const std::string& tags = "film|hd", int rating = 5, int status = 0) {
    std::string x = "<p>";
    auto el = [&](const std::string& name, const std::string& value) {
        // The value goes in unescaped, so a caller can pass CDATA or entities as markup. A bare
        // "<" or "&" in a title would make the packet itself malformed.
        if (name != skip) x += "<" + name + ">" + value + "</" + name + ">";
    };
    el("PostID", std::to_string(id));
    el("Status", std::to_string(status));
    el("FName", "file" + std::to_string(id) + ".nzb");
    el("Title", title);
    el("Poster", "poster");
    el("Link", "http://example.invalid/" + std::to_string(id));
    el("Stamp", "1700000000");
    el("Groups", "|1|2|");
    el("Cat", "1");
    el("SCat", "2");
    el("Updated", std::to_string(1700000000 + id));
    el("Rating", std::to_string(rating));
    el("Tags", tags);
    el("Tag", "tag");
    return x + "</p>";
}

std::string packet(const std::string& posts) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><posts>" + posts + "</posts>";
}

// A new database file for each test. The store is declared after the directory and so is destroyed
// before it.
struct PacketStore : ::testing::Test {
    test::TempDir dir;
    PostStore store;
    void SetUp() override { store.connect(dir / "s.pzrdb"); }

    std::string column(int64_t id, const std::string& col) {
        Query q = store.query({"SELECT " + col + " AS v FROM PZRPosts WHERE ID = ?", {id}});
        return q.next() ? q.text("v") : "<none>";
    }
    int64_t count() { return test::postCount(store); }
    std::string integrity() { return test::integrityCheck(store); }
};

// A fixed clock, so the upper bound on packet names, kNow + kPacketNameSlack, does not move with
// the day the tests run.
constexpr int64_t kNow = 1800000000;

}  // namespace

TEST(UpdateIndex, ReadsItemsByPositionAndCode) {
    const std::string xml =
        "<?xml version=\"1.0\"?><root>"
        "<i Code=\"4\"><GroupID>1234567</GroupID><Name>alt.binaries.een</Name></i>"
        "<i Code=\"5\"><N>10</N><T>900</T></i>"
        "<i Code=\"7\"><Chunks>1|2</Chunks></i>"
        "<x Code=\"4\"><Name>alt.binaries.twee</Name><GroupID>9</GroupID></x>"
        "<i Code=\"5\"><N>12</N><T>901</T></i>"
        "<i Code=\"6\"><Scan>whatever</Scan></i>"
        "<i Code=\"99\"><Chunks>nope</Chunks></i>"
        "<i Code=\"7\"><Chunks><![CDATA[100|200]]></Chunks></i>"
        "</root>";
    const UpdateIndex idx = parseUpdateIndex(xml, kNow).value();
    ASSERT_EQ(idx.groups.size(), 2u);
    // The identifier is cut to five characters: 1234567 becomes 12345.
    EXPECT_EQ(idx.groups[0].id, "12345");
    // This item is an <x> element with Name ahead of GroupID: the code decides what an item is,
    // and the children are found by name.
    EXPECT_EQ(idx.groups[1].id, "9");
    EXPECT_EQ(idx.groups[1].name, "alt.binaries.twee");
    EXPECT_EQ(idx.online, "12");  // the last item of a code wins
    EXPECT_EQ(idx.total, "901");
    EXPECT_EQ(idx.Chunks, "100|200");
    EXPECT_EQ(idx.BigChunks, "");
}

TEST(UpdateIndex, DecodesByTheDeclaredEncodingAndSurvivesGarbage) {
    const UpdateIndex idx = parseUpdateIndex(
                                "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r><i Code=\"4\">"
                                "<GroupID>1</GroupID><Name>caf\xE9</Name></i></r>",
                                kNow)
                                .value();
    ASSERT_EQ(idx.groups.size(), 1u);
    // The single byte E9 of windows-1252 has to come out as the two UTF-8 bytes of é.
    EXPECT_EQ(idx.groups[0].name, "café");

    // The third text breaks off after "1", a valid packet name by itself, so an unclosed document
    // has to be refused as a whole.
    for (const char* bad : {"", "ERROR", "<r><i Code=\"7\"><Chunks>1", "\x1f\x8b garbage"})
        EXPECT_FALSE(parseUpdateIndex(bad, kNow).has_value()) << bad;
}

// A packet name becomes a path on the static host and then LastCheck: a time stamp only.
TEST(UpdateIndex, PacketNamesAreTimeStampsOrTheIndexIsUnreadable) {
    auto index = [](const std::string& chunks, const char* code = "7", const char* tag = "Chunks") {
        return parseUpdateIndex(std::string("<r><i Code=\"4\"><GroupID>1</GroupID><Name>g</Name>"
                                            "</i><i Code=\"") +
                                    code + "\"><" + tag + ">" + chunks + "</" + tag + "></i></r>",
                                kNow);
    };
    // Blanks around a name, a closing bar and an empty list are accepted, and the bound itself
    // still counts as valid.
    for (const std::string& good : {std::string("1|2"), std::string(" 100 | 200 |"),
                                    std::to_string(kNow + kPacketNameSlack), std::string("")})
        EXPECT_TRUE(index(good).has_value()) << good;
    EXPECT_TRUE(index("1700000000", "8", "BigChunks").has_value());
    // One second past the bound is refused, as are zero, signs, exponents and hexadecimal. In the
    // last text the valid "1" does not save the list from its second name.
    for (const std::string& bad :
         {std::string("../../x/y?z=1&|123"), std::string("9999999999999999999999"),
          std::to_string(kNow + kPacketNameSlack + 1), std::string("0"), std::string("-5"),
          std::string("12a"), std::string("1e9"), std::string("0x10"), std::string("1|%2e%2e")})
        EXPECT_FALSE(index(bad).has_value()) << bad;
    EXPECT_FALSE(index("1|2/3", "8", "BigChunks").has_value());
    // A flood of elements is no index, however well-formed.
    std::string flood = "<r>";
    for (int i = 0; i < 100001; ++i) flood += "<a/>";
    EXPECT_FALSE(parseUpdateIndex(flood + "</r>", kNow).has_value());
}

TEST(UpdateIndex, NewGroupsReplaceRowsWithTheSameIdentifier) {
    test::TempDir dir;
    CacheTables tables;
    tables.GroepenDb.setFile(dir / "p.grps");
    test::FakeUi ui;
    UpdateIndex first;
    first.groups = {{"1", "een"}, {"2", "twee"}};
    ASSERT_TRUE(applyIndexGroups(first, tables, ui));
    UpdateIndex second;
    // Group 1 is absent here and must survive: the index is merged by identifier and does not
    // replace the whole table.
    second.groups = {{"2", "twee (nieuw)"}};
    ASSERT_TRUE(applyIndexGroups(second, tables, ui));

    // Emptying the table in memory makes the checks below depend on what was saved to the file.
    // Two rows mean that group 1 was kept and group 2 was not doubled.
    tables.GroupTable.clear();
    ASSERT_TRUE(ReadData(tables, ui));
    ASSERT_EQ(tables.GroupTable.size(), 2u);
    EXPECT_EQ(tables.GroupTable[1].name, "twee (nieuw)");
}

TEST(Inflate, TakesBothHeaderKindsAndRefusesDamage) {
    const std::string data(50000, 'q');
    EXPECT_EQ(inflateData(test::compress(data)), data);
    EXPECT_EQ(inflateData(test::compress(data, true)), data);
    const std::string gz = test::compress(data + "abcdefghijklmnop", true);
    // Half a stream inflates to some bytes without reaching its end; that partial output must not
    // be returned.
    EXPECT_EQ(inflateData(gz.substr(0, gz.size() / 2)), std::nullopt);
    EXPECT_EQ(inflateData("<posts/>"), std::nullopt);
    EXPECT_EQ(inflateData(""), std::nullopt);
}

TEST(Inflate, RefusesAStreamThatInflatesPastTheLimit) {
    const std::string data(200000, 'q');
    for (bool gzip : {false, true}) {
        const std::string z = test::compress(data, gzip);
        // The limit is inclusive: 200000 bytes pass at 200000 and fail at 199999.
        EXPECT_EQ(inflateData(z, data.size()), data);
        EXPECT_EQ(inflateData(z, data.size() - 1), std::nullopt);
        EXPECT_EQ(inflateData(z, 1000), std::nullopt);
    }
}

TEST_F(PacketStore, APacketOrRatingsFileOverTheInflateCapIsSkippedAsDamaged) {
    PacketWriter w(store);
    // Post 1 with its rating of 5 is the baseline: both oversized inputs below must leave it as
    // the only row, unchanged.
    w.applyPacketXml(packet(post(1, "a")));
    // Valid content padded to one byte past the cap: only the size is wrong.
    const std::string body = packet(post(2, "b"));
    const std::string bomb =
        test::compress(body + std::string(kMaxInflatedBytes + 1 - body.size(), ' '));
    // The long run of blanks packs to under 1 MiB, so the size of the compressed data gives no
    // hint of the size it inflates to.
    ASSERT_LT(bomb.size(), 1u << 20);
    auto r = w.applyPacket(bomb);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault, "damaged compression");
    EXPECT_EQ(count(), 1);

    const std::string ratings = "1-9*";
    r = w.applyRatings(
        test::compress(ratings + std::string(kMaxInflatedBytes + 1 - ratings.size(), '*')),
        nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault, "damaged compression");
    EXPECT_EQ(column(1, "Rating"), "5");
}

TEST_F(PacketStore, ARatingsFileOfSeparatorsAloneStopsAtItsFirstEntry) {
    // Just under the inflate cap; as strings its entries would take 32 times that.
    PacketWriter w(store);
    // n separators delimit n + 1 entries, as "**" holds three empty ones, so the total equals the
    // cap although no entry is applied.
    auto r = w.applyRatingsText(std::string(kMaxInflatedBytes - 1, '*'), nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.total, int64_t(kMaxInflatedBytes));
    EXPECT_EQ(r.applied, 0);
    EXPECT_EQ(r.fault, "entry without \"-\"");
}

TEST_F(PacketStore, PacketRowsAreStoredExactlyAndReplacedWhole) {
    PacketWriter w(store);
    // Quotes, a semicolon and "--" would end or alter a statement if the title were pasted into
    // the SQL.
    const std::string tricky = "It's a \"quoted\"; title -- é €";
    auto r = w.applyPacket(test::compress(packet(post(1, "first") + post(2, tricky) +
                                                 post(3, "<![CDATA[a < b & c]]>") +
                                                 post(4, "Tom &amp; Jerry &#8364;"))));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.applied, 4);
    EXPECT_EQ(column(2, "Title"), tricky);
    EXPECT_EQ(column(3, "Title"), "a < b & c");
    EXPECT_EQ(column(4, "Title"), "Tom & Jerry €");
    // The packet says film|hd; the stored form has a bar at both ends too.
    EXPECT_EQ(column(1, "Tags"), "|film|hd|");
    // The XML carries the stamp as text, but the row has to hold a real integer.
    EXPECT_EQ(column(1, "typeof(Stamp)"), "integer");

    // The same post again with another status and rating replaces the whole row.
    w.applyPacket(test::compress(packet(post(1, "changed", "", "x", 99, -1)), true));
    EXPECT_EQ(column(1, "Title"), "changed");
    EXPECT_EQ(column(1, "Rating"), "99");
    EXPECT_EQ(column(1, "Status"), "-1");
    EXPECT_EQ(column(1, "Tags"), "|x|");
    EXPECT_EQ(count(), 4);
}

TEST_F(PacketStore, ABadPacketKeepsWhatCameBeforeTheFault) {
    PacketWriter w(store);
    // Post 3 lacks its Title. Posts 1 and 2 stay, and post 4 is not written even though it is
    // complete, because reading stops at the fault.
    auto r = w.applyPacket(
        test::compress(packet(post(1, "a") + post(2, "b") + post(3, "c", "Title") + post(4, "d"))));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.applied, 2);
    EXPECT_EQ(count(), 2);

    const std::string full = test::compress(packet(post(5, "e") + post(6, "f")), true);
    // A gzip trailer is eight bytes, so cutting nine also takes the last byte of the compressed
    // data. Unlike a fault in the XML, this stores nothing: posts 5 and 6 stay out and the count
    // remains 2.
    EXPECT_FALSE(w.applyPacket(full.substr(0, full.size() - 9)).ok);
    EXPECT_FALSE(w.applyPacket(test::compress("this is not XML")).ok);
    EXPECT_FALSE(w.applyPacket("not compressed either").ok);
    EXPECT_EQ(integrity(), "ok");
    EXPECT_EQ(count(), 2);
}

TEST_F(PacketStore, RatingsUpdateExistingRowsOnly) {
    PacketWriter w(store);
    w.applyPacketXml(packet(post(1, "a") + post(2, "b")));
    std::vector<std::pair<int64_t, int64_t>> progress;
    auto r = w.applyRatings(test::compress("1-7*999-3*2-8"),
                            [&](int64_t p, int64_t m) { progress.emplace_back(p, m); });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(column(1, "Rating"), "7");
    EXPECT_EQ(column(2, "Rating"), "8");
    EXPECT_EQ(count(), 2);  // 999 was not created
    // The maximum is the index of the last entry, 3 - 1 = 2, and the entry for the absent post 999
    // counts too.
    EXPECT_EQ(progress, (std::vector<std::pair<int64_t, int64_t>>{{0, 2}}));

    // Progress every hundredth entry; one entry alone has a maximum of 0.
    std::string many;
    // Posts 1000 to 1249 do not exist, so progress follows the entries read and not the rows
    // changed. The last call comes at 200, short of the maximum of 249.
    for (int i = 0; i < 250; ++i) many += (i ? "*" : "") + std::to_string(1000 + i) + "-1";
    progress.clear();
    w.applyRatingsText(many, [&](int64_t p, int64_t m) { progress.emplace_back(p, m); });
    EXPECT_EQ(progress,
              (std::vector<std::pair<int64_t, int64_t>>{{0, 249}, {100, 249}, {200, 249}}));
    progress.clear();
    w.applyRatingsText("1-3", [&](int64_t p, int64_t m) { progress.emplace_back(p, m); });
    EXPECT_EQ(progress, (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));

    // An entry without "-" ends the file there.
    r = w.applyRatingsText("1-4*broken*2-5", nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(column(1, "Rating"), "4");
    // Still the 8 from the first ratings file: "2-5" comes after the broken entry and is not
    // reached, while the 4 written before it is kept.
    EXPECT_EQ(column(2, "Rating"), "8");
}
