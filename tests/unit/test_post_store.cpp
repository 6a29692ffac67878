/*
 * Runs the post store and its maintenance against real SQLite files in temporary folders. The
 * PostStore tests open a store of their own and often reconnect, to see what reached the file; the
 * Maintenance tests use StoreFixture, which joins a profile, cache tables, store and fake user
 * interface. The current time is passed in as a number, so no result depends on the clock.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "base/ini.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/maintenance.h"
#include "store/post_store.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

using namespace pzr;

namespace {

// The SQL must name its result column n. Without a row the answer is -1, which no COUNT can give.
// The statement ends with this function, so it cannot block a later disconnect.
int64_t scalar(PostStore& s, const std::string& sql) {
    Query q = s.query({sql, {}});
    return q.next() ? q.integer("n") : -1;
}

// Updated and Stamp get the same value, so a post made here is equally old by either column.
void addPost(PostStore& s, int64_t id, int64_t updated, const std::string& title = "t") {
    s.exec({"INSERT INTO PZRPosts (ID, Title, Updated, Stamp) VALUES (?, ?, ?, ?)",
            {id, title, updated, updated}});
}

// A program folder with one profile, its store and cache tables.
struct StoreFixture {
    // The order of the members matters: profile is built from dir, and because members are
    // destroyed in reverse, the store is gone before its folder.
    test::IsolatedHome home;
    test::TempDir dir;
    Profile profile{dir.path()};
    PostStore store;
    CacheTables tables;
    test::FakeUi ui;

    StoreFixture() {
        // The unnamed stream is closed at the end of the statement, so the text is in the file
        // before load() reads it.
        std::ofstream(dir / "PZR.pzr") << "[Settings]\nProfile=henk\n";
        std::filesystem::create_directories(dir / "profiles");
        profile.load();
        // The profile must be loaded before the tables and the store take their paths from it.
        tables.setProfile(profile);
        store.connect(profile.dataFile(".pzrdb"));
    }
};

}  // namespace

TEST(PostStore, SchemaOnFirstConnectAndNoChangeOnTheNext) {
    test::TempDir dir;
    PostStore s;
    s.connect(dir / "x.pzrdb");
    EXPECT_EQ(scalar(s,
                     "SELECT COUNT(*) AS n FROM sqlite_master WHERE type='table' AND "
                     "name='PZRPosts'"),
              1);
    EXPECT_EQ(scalar(s,
                     "SELECT COUNT(*) AS n FROM sqlite_master WHERE type='index' AND name IN "
                     "('statusindex','updatedindex','tagindex')"),
              3);
    {
        // Scoped: a statement still open would keep the file locked across the reconnect.
        Query cols =
            s.query({"SELECT group_concat(name, ',') AS n FROM pragma_table_info('PZRPosts')", {}});
        ASSERT_TRUE(cols.next());
        EXPECT_EQ(cols.text("n"),
                  "ID,Status,FName,Title,Poster,Link,Stamp,Groups,Cat,SCat,Updated,"
                  "Rating,Tags,Tag");
    }
    addPost(s, 1, 100);
    // SQLite raises this counter with each change of the schema, so an equal number after the
    // second connect shows that nothing was created again.
    const int64_t version = scalar(s, "SELECT schema_version AS n FROM pragma_schema_version");
    s.disconnect();

    s.connect(dir / "x.pzrdb");
    EXPECT_EQ(scalar(s, "SELECT schema_version AS n FROM pragma_schema_version"), version);
    EXPECT_EQ(scalar(s, "SELECT COUNT(*) AS n FROM PZRPosts"), 1);
}

TEST(PostStore, ValuesAreStoredExactlyAsGiven) {
    test::TempDir dir;
    PostStore s;
    s.connect(dir / "x.pzrdb");
    // Quotes, a semicolon and a comment sign would break a statement built by pasting text; as a
    // bound value they must come back unchanged.
    const std::string nasty = "It's \"quoted\"; DROP TABLE PZRPosts; -- ) ' OR 1=1";
    addPost(s, 7, 1, nasty);
    Query q = s.query({"SELECT * FROM PZRPosts WHERE Title = ?", {nasty}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("Title"), nasty);
    EXPECT_EQ(q.integer("ID"), 7);
    EXPECT_FALSE(q.next());
}

TEST(PostStore, ErrorsReachTheCallerAndADamagedFileIsRefused) {
    test::TempDir dir;
    PostStore s;
    EXPECT_THROW(s.exec({"SELECT 1", {}}), StoreError);  // not connected
    s.connect(dir / "x.pzrdb");
    EXPECT_THROW(s.exec({"SELEKT nonsense", {}}), StoreError);

    // SQLite does not read a file when it merely opens it, so connect() has to touch the content
    // to refuse this one.
    std::ofstream(dir / "bad.pzrdb") << std::string(4096, 'z');
    PostStore bad;
    EXPECT_THROW(bad.connect(dir / "bad.pzrdb"), StoreError);
    EXPECT_FALSE(bad.connected());
}

TEST(PostStore, NestedFeedMeSQLRunsEveryStatementOnceInOrder) {
    test::TempDir dir;
    PostStore s;
    s.connect(dir / "x.pzrdb");
    s.exec({"CREATE TABLE log (seq INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT)", {}});

    // A statement that, while it runs, queues more statements (one of which queues
    // another): the queue grows under the running call.
    auto feed = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        // The function has no captures, as SQLite needs a plain function pointer; the store
        // arrives as user data instead.
        auto* store = static_cast<PostStore*>(sqlite3_user_data(ctx));
        std::string v = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        if (v == "A") {
            store->writeQueued(SqlStatement{"INSERT INTO log (v) VALUES (feed('B'))", {}});
            store->writeQueued(SqlStatement{"INSERT INTO log (v) VALUES ('C')", {}});
        } else if (v == "B") {
            store->writeQueued(SqlStatement{"INSERT INTO log (v) VALUES (?)", {std::string("D")}});
        }
        sqlite3_result_text(ctx, v.c_str(), -1, SQLITE_TRANSIENT);
    };
    sqlite3_create_function(s.handle(), "feed", 1, SQLITE_UTF8, &s, feed, nullptr, nullptr);

    s.writeQueued(SqlStatement{"INSERT INTO log (v) VALUES (feed('A'))", {}});
    Query q =
        s.query({"SELECT group_concat(v, '') AS n FROM (SELECT v FROM log ORDER BY seq)", {}});
    ASSERT_TRUE(q.next());
    // A queues B and C, and B then queues D behind C. Running a nested statement at once would
    // give another order, and running one twice would repeat a letter.
    EXPECT_EQ(q.text("n"), "ABCD");

    // After a failing statement the queue is usable again.
    EXPECT_THROW(s.writeQueued(SqlStatement{"INSERT INTO nowhere VALUES (1)", {}}), StoreError);
    s.writeQueued(SqlStatement{"INSERT INTO log (v) VALUES ('E')", {}});
    // Four letters from before and the E; the failed statement added nothing.
    EXPECT_EQ(scalar(s, "SELECT COUNT(*) AS n FROM log"), 5);
}

TEST(PostStore, TransActionHandlerOpensOneAndCommitsIt) {
    test::TempDir dir;
    PostStore s;
    s.connect(dir / "x.pzrdb");
    s.beginTransaction();
    s.beginTransaction();  // already open: no error, still one
    EXPECT_TRUE(s.inTransaction());
    addPost(s, 1, 1);
    s.commitTransaction();
    EXPECT_FALSE(s.inTransaction());
    s.commitTransaction();  // nothing open: nothing happens
    // Reconnecting shows that the row reached the file and was not just visible on the open
    // connection.
    s.disconnect();
    s.connect(dir / "x.pzrdb");
    EXPECT_EQ(scalar(s, "SELECT COUNT(*) AS n FROM PZRPosts"), 1);
}

// A COMMIT the database refuses (here a deferred constraint) is an error with nothing
// half kept, whether the update commits or the store is closed with writes open.
TEST(PostStore, ACommitThatFailsIsAnErrorAndKeepsNothing) {
    test::TempDir dir;
    PostStore s;
    s.connect(dir / "x.pzrdb");
    for (const char* sql : {"PRAGMA foreign_keys = ON", "CREATE TABLE p (id INTEGER PRIMARY KEY)",
                            "CREATE TABLE c (pid REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED)"})
        s.exec({sql, {}});
    // The first round fails in commitTransaction, the second in disconnect.
    for (const bool closing : {false, true}) {
        s.beginTransaction();
        addPost(s, 7, 100);
        // A deferred constraint is checked at COMMIT, so this insert itself succeeds.
        s.exec({"INSERT INTO c VALUES (5)", {}});  // no parent: the COMMIT fails
        if (closing)
            EXPECT_THROW(s.disconnect(), StoreError);
        else
            EXPECT_THROW(s.commitTransaction(), StoreError);
        if (!s.connected()) s.connect(dir / "x.pzrdb");
        EXPECT_FALSE(s.inTransaction());
        EXPECT_EQ(scalar(s, "SELECT COUNT(*) AS n FROM PZRPosts"), 0) << closing;
        // SQLite keeps this setting per connection and ignores a change inside a transaction, so
        // it is set again here, before the next round begins one.
        s.exec({"PRAGMA foreign_keys = ON", {}});
    }
}

TEST(Maintenance, CleanUpDeletesPostsOlderThanCleanUpN) {
    StoreFixture f;
    const int64_t now = 1800000000, day = 86400;
    // The last optimisation is set to this very moment, so the clean-up runs without it and no
    // loading line appears.
    f.profile.settings().Optimization = now;  // not due
    addPost(f.store, 27, now - 27 * day);
    addPost(f.store, 28, now - 28 * day);  // exactly at the limit: kept
    addPost(f.store, 29, now - 29 * day);
    EXPECT_EQ(DoCleanUp(f.store, f.tables, f.profile, f.ui, now), 1);
    Query q = f.store.query({"SELECT ID FROM PZRPosts ORDER BY ID", {}});
    std::vector<int64_t> left;
    while (q.next()) left.push_back(q.integer("ID"));
    EXPECT_EQ(left, (std::vector<int64_t>{27, 28}));
    EXPECT_TRUE(f.ui.loadingLines.empty());
}

TEST(Maintenance, OptimisesOnlyWhenMoreThanSevenDaysHavePassed) {
    const int64_t now = 1800000000;
    // The interval itself is not yet due; one second more is.
    for (int64_t age : {kOptimizeInterval, kOptimizeInterval + 1}) {
        StoreFixture f;
        f.profile.settings().Optimization = now - age;
        // Gives the optimisation a file to remove, so its absence shows that it ran.
        std::ofstream(f.tables.ForumDb.file()) << "comments";
        DoCleanUp(f.store, f.tables, f.profile, f.ui, now);
        const bool ran = age > kOptimizeInterval;
        EXPECT_EQ(!f.ui.loadingLines.empty(), ran) << age;
        EXPECT_EQ(std::filesystem::exists(f.tables.ForumDb.file()), !ran);
        // Reads the stamp from disk. In the round that does not optimise nothing was written, so
        // the default 0 comes back.
        EXPECT_EQ(IniFile::load(f.profile.profileFile()).readInteger("General", "Optimization", 0),
                  ran ? now : 0);
        if (ran) {
            EXPECT_EQ(f.ui.loadingLines[0], "Bezig met het optimaliseren van PZR");
            EXPECT_EQ(f.ui.progress, (std::vector<int>{33, 66, 100}));
            EXPECT_FALSE(f.ui.loadingVisible);
        }
    }
}

TEST(Maintenance, ExtremeStampsInTheProfileDoNotOverflowTheCleanUp) {
    // A stamp far in the past is long due; one far in the future is not due yet.
    struct Case {
        int64_t optimization;
        bool runs;
    } cases[] = {{-INT64_MAX, true}, {INT64_MIN, true}, {INT64_MAX, false}, {-1, true}};
    const int64_t now = 1800000000;
    for (const auto& c : cases) {
        StoreFixture f;
        // Subtracting INT64_MIN from now would not fit in 64 bits, so the comparison has to cope
        // with such stamps.
        f.profile.settings().Optimization = c.optimization;
        // This many days is about 1.86e14 seconds, too much for 32 bits. The limit then lies far
        // before 1970, so the post with stamp 0 is kept.
        f.profile.settings().CleanUpN = INT32_MAX;
        addPost(f.store, 1, 0);
        EXPECT_EQ(DoCleanUp(f.store, f.tables, f.profile, f.ui, now), 0) << c.optimization;
        EXPECT_EQ(!f.ui.loadingLines.empty(), c.runs) << c.optimization;
    }
}

TEST(Maintenance, OptimizeCompactsAndWaitsForAnOpenTransaction) {
    StoreFixture f;
    f.store.beginTransaction();
    for (int i = 0; i < 3000; ++i) addPost(f.store, i, 1, std::string(200, 'x'));
    f.store.commitTransaction();
    f.store.exec({"DELETE FROM PZRPosts", {}});
    // Measured after the DELETE on purpose: SQLite keeps the freed pages in the file, so it stays
    // large until it is compacted.
    const auto before = std::filesystem::file_size(f.store.file());

    f.store.beginTransaction();  // an update is writing
    // SQLite cannot compact inside a transaction. The call must report that and leave the writer's
    // transaction open, not commit it.
    EXPECT_EQ(OptimizeDB(f.store, f.tables, f.profile, f.ui, 5), OptimizeOutcome::Busy);
    EXPECT_TRUE(f.store.inTransaction());
    f.store.commitTransaction();

    EXPECT_EQ(OptimizeDB(f.store, f.tables, f.profile, f.ui, 5), OptimizeOutcome::Done);
    EXPECT_LT(std::filesystem::file_size(f.store.file()), before / 4);
    EXPECT_EQ(f.profile.settings().Optimization, 5);
}
