// The trigram index of the titles answers title searches exactly as reading every
// title would, and stays in step with every writer of the store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <random>
#include <thread>

#include "base/ini.h"
#include "browse/list_query.h"
#include "browse/menu_tree.h"
#include "store/post_store.h"
#include "support/temp_dir.h"

using namespace pzr;

namespace {

// Letters that fold differently for ASCII-only LIKE and the index, LIKE wildcards,
// quotes and spaces.
const std::vector<std::string> kPieces = {"a", "b", "A", "B",  "x",  "é",  "É",  "ß",     "%",
                                          "_", " ", "'", "\"", "ab", "AB", "xé", "rivier"};

struct GeneratedStore {
    test::IsolatedHome home;
    test::TempDir dir;
    PostStore store;
    MenuTree tree =
        MenuTree::fromProfile(IniFile::parse("[Filter_0]\n[Filter_1]\n[Filter_2]\n[Filter_3]\n"));
    std::mt19937 rng{20261214};

    GeneratedStore() {
        store.connect(dir / "posts.pzrdb");
        EXPECT_TRUE(store.hasTitleIndex());
    }
    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
    std::string text(size_t maxPieces) {
        std::string t;
        for (size_t i = 0, n = below(maxPieces + 1); i < n; ++i)
            t += kPieces[below(kPieces.size())];
        return t;
    }
    // Written as an update packet writes: whole rows replaced.
    void write(int64_t id) {
        store.exec(
            {"REPLACE INTO PZRPosts VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
             {id, std::to_string(int(below(6)) - 2), std::string("f"), text(8), std::string("p"),
              std::string("l"), int64_t(1000 + below(50)), std::string("|1|"), int64_t(below(4)),
              int64_t(0), int64_t(below(40)), int64_t(500), std::string("|a0|"), std::string()}});
    }
    std::string searchText() {
        if (below(2) == 0) return text(4);
        // A piece of a stored title, with its ASCII case changed here and there.
        // Drawn from the test's own generator, so a failing text comes back in every run.
        Query n = store.query({"SELECT COUNT(*) AS n FROM PZRPosts", {}});
        const int64_t count = n.next() ? n.integer("n") : 0;
        if (count == 0) return "";
        Query q = store.query({"SELECT Title FROM PZRPosts ORDER BY ID LIMIT 1 OFFSET ?",
                               {int64_t(below(size_t(count)))}});
        std::string t = q.next() ? q.text("Title") : "";
        if (t.empty()) return t;
        const size_t from = below(t.size()), len = 1 + below(8);
        std::string piece = t.substr(from, len);
        for (char& c : piece)
            if (below(2) && c >= 'a' && c <= 'z') c = char(c - 32);
        return piece;
    }
    enum class Path { Scan, Index, NewestFirst };
    std::vector<int64_t> ids(const std::string& box, Path path) {
        ListFilters f;
        f.showDeleted = below(2) == 0;
        f.MaxPostsN = 30;  // cut inside runs of equal Updated
        f.titleIndex = path != Path::Scan;
        if (f.titleIndex) store.syncTitleIndex();
        const ListQuery lq = composeListQuery("X", "", "h", box, f, tree, MenuTree::kOverview);
        if (path == Path::NewestFirst && !lq.titleWords.empty()) {
            // As the list does it for a common text, with limits this store reaches.
            const CommonTextBound bound =
                commonTextBound(store, lq.titleWords, {.manyMatches = 40, .newestPosts = 200});
            if (bound.updatedFrom > 0) {
                f.updatedFrom = bound.updatedFrom;
                f.titleIndex = bound.withIndex;
                ++newestFirstTried;
                auto rows = run(composeListQuery("X", "", "h", box, f, tree, MenuTree::kOverview));
                if (rows.size() == size_t(f.MaxPostsN)) {
                    ++newestFirstUsed;
                    return rows;
                }
            }
        }
        return run(lq);
    }
    std::vector<int64_t> run(const ListQuery& lq) {
        std::vector<int64_t> out;
        Query q = store.query(lq.statement);
        while (q.next()) out.push_back(q.integer("ID"));
        return out;
    }
    int newestFirstTried = 0, newestFirstUsed = 0;
    std::string indexCheck() {
        store.syncTitleIndex();
        char* err = nullptr;
        const int rc = sqlite3_exec(store.handle(),
                                    "INSERT INTO PZRTitles(PZRTitles) VALUES ('integrity-check')",
                                    nullptr, nullptr, &err);
        std::string out = rc == SQLITE_OK ? "ok" : (err ? err : "failed");
        sqlite3_free(err);
        return out;
    }
};

void expectSameRows(GeneratedStore& g, int searches) {
    using Path = GeneratedStore::Path;
    for (int i = 0; i < searches; ++i) {
        const std::string box = g.searchText();
        std::mt19937 again = g.rng;  // every run draws the same filters
        const auto plain = g.ids(box, Path::Scan);
        for (Path path : {Path::Index, Path::NewestFirst}) {
            g.rng = again;
            ASSERT_EQ(g.ids(box, path), plain)
                << "search text: [" << box << "], path " << int(path);
        }
    }
}

}  // namespace

TEST(TitleIndex, AnswersExactlyAsAScanThroughWritesAndDeletes) {
    GeneratedStore g;
    g.store.beginTransaction();
    for (int64_t id = 1; id <= 1500; ++id) g.write(id);
    g.store.commitTransaction();
    // The trigrams of "rivier", but apart: no match, with the index or without.
    g.store.exec(
        {"UPDATE PZRPosts SET Title = 'riv vie ier', Status = '0', Stamp = 99999 "
         "WHERE ID = 1",
         {}});
    std::mt19937 again = g.rng;
    const auto plain = g.ids("rivier", GeneratedStore::Path::Scan);
    g.rng = again;
    EXPECT_EQ(g.ids("rivier", GeneratedStore::Path::Index), plain);
    expectSameRows(g, 300);
    // Common texts took the newest posts, and some of them found a page there.
    EXPECT_GT(g.newestFirstUsed, 3);
    EXPECT_GT(g.newestFirstTried, g.newestFirstUsed);

    // Packets replace rows with new titles, clean-up deletes old ones.
    for (int i = 0; i < 400; ++i) g.write(1 + int64_t(g.below(2000)));
    g.store.exec({"DELETE FROM PZRPosts WHERE Updated < ?", {int64_t(8)}});
    EXPECT_EQ(g.indexCheck(), "ok");
    expectSameRows(g, 300);
    g.store.optimizeTitleIndex();  // "Optimaliseer PZR" merges it
    EXPECT_EQ(g.indexCheck(), "ok");
    expectSameRows(g, 50);
}

// An update notes more changes than one step of the catch-up takes, a post changing
// several times on both sides of a step's end; the index takes them in after the commit,
// on its own thread, or at once when a search cannot wait.
TEST(TitleIndex, TakesInABigUpdateAfterTheCommit) {
    for (const bool waitForTheCatchUp : {true, false}) {
        GeneratedStore g;
        for (int64_t id = 1; id <= 500; ++id) g.write(id);
        g.store.syncTitleIndex();
        g.store.beginTransaction();
        for (int i = 0; i < 45000; ++i) g.write(1 + int64_t(g.below(3000)));
        g.store.exec({"DELETE FROM PZRPosts WHERE Updated BETWEEN 10 AND 12", {}});
        EXPECT_GT(g.store.pendingTitleChanges(), 45000);
        g.store.commitTransaction();
        if (waitForTheCatchUp) {
            for (int i = 0; i < 1000 && g.store.pendingTitleChanges() > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(g.store.pendingTitleChanges(), 0);
        }
        EXPECT_EQ(g.indexCheck(), "ok");
        expectSameRows(g, 150);
    }
}

// The first update into an empty store leaves the secondary indexes and the title notes
// out while it writes; whichever way its transaction ends, the store has them all again.
TEST(TitleIndex, FillingAnEmptyStoreInBulkKeepsEveryIndex) {
    auto schemaItems = [](PostStore& store) {
        Query q =
            store.query({"SELECT name FROM sqlite_master WHERE type IN ('index', "
                         "'trigger') AND name NOT LIKE 'sqlite_%' ORDER BY name",
                         {}});
        std::vector<std::string> names;
        while (q.next()) names.push_back(q.text("name"));
        return names;
    };
    GeneratedStore g;
    const auto whole = schemaItems(g.store);
    ASSERT_EQ(whole.size(), 7u);  // three indexes, four triggers

    g.store.beginTransaction();
    g.store.setBulkWriting(true);
    EXPECT_LT(schemaItems(g.store).size(), whole.size());
    for (int64_t id = 1; id <= 200; ++id) g.write(id);
    g.store.rollbackTransaction();  // a failed update
    g.store.setBulkWriting(false);
    EXPECT_EQ(schemaItems(g.store), whole);

    g.store.beginTransaction();
    g.store.setBulkWriting(true);
    for (int64_t id = 3000; id >= 1; --id) g.write(id);  // out of order, and replaced
    for (int i = 0; i < 500; ++i) g.write(1 + int64_t(g.below(3000)));
    g.store.commitTransaction();
    g.store.setBulkWriting(false);
    EXPECT_EQ(schemaItems(g.store), whole);
    EXPECT_EQ(g.indexCheck(), "ok");
    expectSameRows(g, 100);

    // Into a store with posts, nothing is left out.
    g.store.beginTransaction();
    g.store.setBulkWriting(true);
    EXPECT_EQ(schemaItems(g.store), whole);
    g.write(5000);
    g.store.commitTransaction();
    g.store.setBulkWriting(false);
    EXPECT_EQ(g.indexCheck(), "ok");
}

TEST(TitleIndex, WhatTheIndexIsAskedForAPattern) {
    const std::pair<const char*, const char*> cases[] = {
        {"%ab%", ""},
        {"%a_b%", ""},
        {"%%%", ""},
        {"%éé%", ""},
        {"%abc%", "\"abc\""},
        {"%ééé%", "\"ééé\""},
        {"%a%bcd%", "\"bcd\""},
        {"%ABAB%", "\"ABA\" AND \"BAB\""},
        {"%ABA_XABA%", "\"ABA\" AND \"XAB\""},  // each word once
        {"%A\"B C%", "\"\"\"B \" AND \"A\"\"B\" AND \"B C\""},
    };
    for (const auto& [pattern, query] : cases) {
        EXPECT_EQ(titleIndexQuery(pattern), query) << pattern;
        EXPECT_EQ(titleIndexCanAnswer(pattern), *query != 0) << pattern;
    }
}

// Another program (an older client without the index) writes the same file: the index
// follows, and that program reads the store as before.
TEST(TitleIndex, StoresStayUsableByAProgramWithoutTheIndex) {
    GeneratedStore g;
    for (int64_t id = 1; id <= 300; ++id) g.write(id);
    const auto file = g.store.file();
    g.store.disconnect();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    const char* olderWork =
        "create table if not exists PZRPosts (ID integer primary key, Status varchar(5), "
        "FName varchar(64), Title varchar(128), Poster varchar(64), Link varchar(128), "
        "Stamp integer, Groups varchar(64), Cat smallint, SCat smallint, Updated integer, "
        "Rating integer, Tags varchar(96), Tag varchar(60));"
        "REPLACE INTO PZRPosts VALUES (7,'0','f','Een nieuwe abc "
        "titel','p','l',1,'',0,0,99,0,'','');"
        "DELETE FROM PZRPosts WHERE ID BETWEEN 20 AND 40;"
        "SELECT count(*) FROM PZRPosts;";
    EXPECT_EQ(sqlite3_exec(other, olderWork, nullptr, nullptr, nullptr), SQLITE_OK);
    // A store that never had the index gets it at the next opening.
    EXPECT_EQ(sqlite3_exec(other, "DROP TABLE PZRTitles", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    g.store.connect(file);
    ASSERT_TRUE(g.store.hasTitleIndex());
    EXPECT_EQ(g.indexCheck(), "ok");
    EXPECT_EQ(g.ids("NIEUWE ABC", GeneratedStore::Path::Index), std::vector<int64_t>{7});
    expectSameRows(g, 100);
}
