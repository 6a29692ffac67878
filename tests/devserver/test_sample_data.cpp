// The seeded sample database: deterministic, and every post something the client can
// store and show.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "sqlite_rows.h"
#include "support/devserver_process.h"

using namespace pzr;
using namespace pzr::test;

namespace {

// Passed to the program as its clock, so that the time stamps can be repeated and the bounds in
// the tests are plain arithmetic.
constexpr int64_t kNow = 1700000000;
constexpr int64_t kFiveWeeks = 35 * 86400;

// Values per code group "a".."d" of each main category (0 = no such group).
constexpr std::array<std::array<int, 4>, 4> kGroupSizes{{
    {11, 10, 8, 34},
    {9, 6, 10, 27},
    {14, 5, 13, 0},
    {6, 26, 0, 0},
}};

// Reduces the four tables to one hash, so two databases can be compared by contents and not by
// file bytes. Each query has an ORDER BY, which keeps the hash independent of how rows are stored.
// The separator after each value keeps "ab", "c" apart from "a", "bc".
std::string digest(const std::filesystem::path& file) {
    std::string all;
    for (const char* sql :
         {"SELECT * FROM Posts ORDER BY ID", "SELECT * FROM Members ORDER BY Name",
          "SELECT * FROM Newsgroups ORDER BY ID", "SELECT * FROM Mails ORDER BY Seq"})
        for (const auto& row : query(file, sql))
            for (const auto& v : row) all += v + '\x1f';
    return md5Hex(all);
}

// Seeds `file` (when missing) and returns the exit code and the printed accounts.
std::pair<std::optional<int>, std::vector<std::string>> seed(const std::filesystem::path& file,
                                                             const std::string& seedValue,
                                                             const std::string& posts) {
    Process p(PZR_DEVSERVER, {"--db", file.string(), "--seed", seedValue, "--posts", posts, "--now",
                              std::to_string(kNow), "--accounts"});
    std::vector<std::string> lines;
    while (auto line = p.readLine()) lines.push_back(*line);
    // The loop has read the output to its end before wait is called, so the exit code belongs to a
    // run whose account list is complete.
    return {p.wait(), lines};
}

// The codes of a Tags value "|a0|b3|", or nullopt when it is not of that form.
std::optional<std::vector<std::string>> codes(const std::string& tags) {
    // The length check comes first because a lone "|" is both the first and the last character,
    // and the substr below needs two bars to strip. "|a0|b3|" becomes "a0|b3" and then the codes
    // a0 and b3.
    if (tags.size() < 2 || tags.front() != '|' || tags.back() != '|') return std::nullopt;
    auto parts = split(tags.substr(1, tags.size() - 2), '|');
    return parts;
}

// The caller must have checked that cat is 0 to 3, as it indexes kGroupSizes directly. The letter
// picks the column and the number has to be below the size found there: in category 0 "b9" is
// valid and "b10" is not, since group b has 10 values. A size of 0 rejects every number, so "d0"
// is invalid in category 2.
bool validCode(const std::string& code, int cat) {
    if (code.size() < 2 || code[0] < 'a' || code[0] > 'd') return false;
    // Longer than two characters means more than one digit, so "a0" passes while "a01" is refused.
    if (code.size() > 2 && code[1] == '0') return false;  // no leading zeros
    for (char c : code.substr(1))
        if (c < '0' || c > '9') return false;
    return std::stoi(code.substr(1)) < kGroupSizes[size_t(cat)][size_t(code[0] - 'a')];
}

}  // namespace

TEST(DevServerSampleData, SameSettingsGiveTheSameDatabaseAndAFileIsReused) {
    TempDir dir;
    // The first two runs have the same settings and the third differs only in its seed, so any
    // difference in the digest comes from the seed.
    ASSERT_EQ(seed(dir / "a.db", "7", "1500").first, 0);
    ASSERT_EQ(seed(dir / "b.db", "7", "1500").first, 0);
    ASSERT_EQ(seed(dir / "c.db", "8", "1500").first, 0);
    const std::string a = digest(dir / "a.db");
    EXPECT_EQ(query(dir / "a.db", "SELECT COUNT(*) FROM Posts"), Rows{{"1500"}});
    EXPECT_EQ(digest(dir / "b.db"), a);
    EXPECT_NE(digest(dir / "c.db"), a);

    // Both the seed and the number of posts differ from the first run, so generating again would
    // show in the digest whichever of the two was used.
    ASSERT_EQ(seed(dir / "a.db", "8", "10").first, 0);
    EXPECT_EQ(digest(dir / "a.db"), a) << "an existing database is used as it is";

    // The stream is a temporary and has closed before the program opens the file. Text that is no
    // database must make the program fail, not be replaced by fresh sample data.
    std::ofstream(dir / "other.db") << "not a database of ours";
    EXPECT_NE(seed(dir / "other.db", "7", "10").first, 0);
}

TEST(DevServerSampleData, AccountsIncludeTheFixedDemoAndTestAccounts) {
    TempDir dir;
    auto [code, lines] = seed(dir / "a.db", "1", "10");
    ASSERT_EQ(code, 0);
    // Only ten posts are asked for, so the number of accounts must not depend on the number of
    // posts.
    EXPECT_GE(lines.size(), 45u);
    std::map<std::string, std::string> passwords;
    for (const auto& line : lines) {
        auto f = split(line, '\t');
        // Later fields are ignored, so more columns can be printed without breaking this test.
        if (f.size() >= 2) passwords[f[0]] = f[1];
    }
    // Looking up a missing name in the map gives an empty string, so an absent account fails the
    // check and does not throw.
    EXPECT_TRUE(passwords["demo"] == "demo");
    EXPECT_TRUE(passwords["tester"] == "geheim");
}

TEST(DevServerSampleData, EveryPostIsValidForTheClientAlsoThoseAddedLater) {
    TempDir dir;
    ASSERT_EQ(seed(dir / "a.db", "3", "3000").first, 0);
    const auto file = dir / "a.db";
    // Posts added through the control interface follow the same rules; they are fresh
    // (Stamp = Updated), one second apart after the newest.
    constexpr int kAdded = 400;
    {
        // The inner block makes sure the server has stopped before the test opens the database
        // file itself.
        RunningDevServer server({"--db", file.string()});
        ASSERT_NE(server.port(), 0);
        // The reply holds one line for each packet made: 400 posts at 100 to a packet give 4.
        EXPECT_EQ(server.controlLines("add-posts?count=" + std::to_string(kAdded)).size(), 4u);
        ASSERT_EQ(server.stop(), 0);
    }

    // The newsgroups are those of newsgroups.tsv, which the client's build also uses.
    std::set<std::string> groupIds;
    std::ifstream tsv(PZR_NEWSGROUPS_TSV);
    Rows fromFile;
    for (std::string line; std::getline(tsv, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Whole rows are compared below, so a data line must have exactly the ID and the name, and
        // the lines must stand in the order of the query.
        fromFile.push_back(split(line, '\t'));
        groupIds.insert(fromFile.back()[0]);
    }
    EXPECT_EQ(query(file, "SELECT ID, Name FROM Newsgroups ORDER BY ID"), fromFile);

    // Collected up front so that each post's poster can be looked up as an existing member.
    std::set<std::string> members;
    for (const auto& row : query(file, "SELECT Name FROM Members")) members.insert(row[0]);

    // Gathered over all posts, so that the end of the test can require each value to occur and not
    // just to lie in range.
    std::set<int> statuses, categories;
    int64_t lastStamp = 0;
    int lowRated = 0;
    // Characters likely to go wrong on the way to the screen: a quote, a separator and letters of
    // two and three bytes in UTF-8. Each flag turns true once some title holds the text.
    std::map<std::string, bool> tricky = {{"\"", false}, {";", false}, {"é", false}, {"€", false}};
    // The loop reads these columns by position, for example p[5] for Stamp, p[9] for Updated and
    // p[11] for Tags. A change in the column list has to be carried through to those indexes.
    const Rows posts = query(file,
                             "SELECT ID, Status, Title, Poster, Link, Stamp, Groups, Cat, SCat, "
                             "Updated, Rating, Tags, FName FROM Posts ORDER BY ID");
    ASSERT_EQ(posts.size(), 3000u + kAdded);
    const int64_t newest = kNow + kAdded;  // the seeded posts end just before kNow
    for (const auto& p : posts) {
        const std::string& id = p[0];
        int status = std::stoi(p[1]), cat = std::stoi(p[7]), rating = std::stoi(p[10]);
        int64_t stamp = std::stoll(p[5]), updated = std::stoll(p[9]);
        statuses.insert(status);
        categories.insert(cat);
        // Fatal, unlike most checks in this loop, because validCode uses cat as an array index.
        ASSERT_TRUE(cat >= 0 && cat <= 3) << id;
        EXPECT_TRUE(status >= -2 && status <= 3) << id;
        EXPECT_FALSE(p[2].empty() || p[12].empty()) << id;
        EXPECT_TRUE(members.count(p[3])) << id << " poster " << p[3];
        EXPECT_TRUE(startsWith(p[4], "http://") || startsWith(p[4], "https://")) << id;
        // The oldest time allowed is 1700000000 - 3024000 = 1696976000. The newest is 1700000400,
        // which leaves one second for each added post.
        EXPECT_TRUE(stamp >= kNow - kFiveWeeks && stamp <= newest) << id;
        EXPECT_TRUE(updated >= stamp && updated <= newest) << id;
        // Reads as "if Stamp is after kNow, then Updated equals it". Seeded posts may have been
        // updated later than they were placed.
        EXPECT_TRUE(stamp <= kNow || updated == stamp) << id << ": an added post is fresh";
        // The rows come in ID order, so comparing with the previous Stamp is enough. Equal stamps
        // are allowed.
        EXPECT_GE(stamp, lastStamp) << id << ": IDs rise with Stamp";
        lastStamp = stamp;
        EXPECT_TRUE(rating >= 0 && rating <= 200) << id;
        // Adds 1 when the comparison holds and 0 otherwise.
        lowRated += rating < 50;

        auto groups = codes(p[6]);
        // Fatal because the next line dereferences the optional. Every post needs at least one
        // newsgroup.
        ASSERT_TRUE(groups && !groups->empty()) << id << " Groups " << p[6];
        for (const auto& g : *groups) EXPECT_TRUE(groupIds.count(g)) << id << " group " << g;

        auto tags = codes(p[11]);
        ASSERT_TRUE(tags) << id << " Tags " << p[11];
        int formats = 0;
        for (const auto& code : *tags) {
            EXPECT_TRUE(validCode(code, cat)) << id << " cat " << cat << " code " << code;
            if (code[0] == 'a') {
                ++formats;
                // Compared as text: with the code "a3", SCat must be "3".
                EXPECT_EQ(code.substr(1), p[8]) << id << ": SCat is the group \"a\" value";
            }
        }
        // Exactly one code of group a is required, as SCat can only repeat a single value.
        EXPECT_EQ(formats, 1) << id << " Tags " << p[11];
        for (auto& [text, seen] : tricky) seen = seen || p[2].find(text) != std::string::npos;
    }
    // Comparing the whole set proves that the sample contains every status, where the check in the
    // loop only proves that there are no others.
    EXPECT_EQ(statuses, (std::set<int>{-2, -1, 0, 1, 2, 3}));
    EXPECT_EQ(categories, (std::set<int>{0, 1, 2, 3}));
    // With 3400 posts, more than 1700 must have a rating below 50.
    EXPECT_GT(lowRated, int(posts.size()) / 2) << "ratings are skewed low";
    for (const auto& [text, seen] : tricky) EXPECT_TRUE(seen) << "no title holds " << text;
}
