#include "store/post_store.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/text.h"

#include <sqlite3.h>

namespace pzr {
namespace {

constexpr const char* kSchemaSql =
    "create table if not exists PZRPosts (ID integer primary key, Status varchar(5), "
    "FName varchar(64), Title varchar(128), Poster varchar(64), Link varchar(128), "
    "Stamp integer, Groups varchar(64), Cat smallint, SCat smallint, Updated integer, "
    "Rating integer, Tags varchar(96), Tag varchar(60));"
    "create index if not exists statusindex ON PZRPosts (Status);"
    "create index if not exists updatedindex ON PZRPosts (Updated);"
    "create index if not exists tagindex ON PZRPosts (Tags);";

// The title index: trigram substrings of every title, so a title search need not read
// every post. It reads the titles from PZRPosts (no second copy). The triggers note every
// change of a title in PZRTitlesPending, whoever writes the file (this version or another);
// the notes go into the index later, many at a time, off the update's path. A program that
// does not know the index reads and writes the store as before.
#define TITLE_TRIGGERS                                                                     \
    /* A REPLACE deletes the old row without delete triggers: its title is noted first. */ \
    "CREATE TRIGGER IF NOT EXISTS PZRTitlesBeforeInsert BEFORE INSERT ON PZRPosts BEGIN "  \
    "INSERT INTO PZRTitlesPending (ID, Title, Op) SELECT ID, Title, 0 FROM PZRPosts "      \
    "WHERE ID = new.ID; END;"                                                              \
    "CREATE TRIGGER IF NOT EXISTS PZRTitlesAfterInsert AFTER INSERT ON PZRPosts BEGIN "    \
    "INSERT INTO PZRTitlesPending (ID, Title, Op) VALUES (new.ID, new.Title, 1); END;"     \
    "CREATE TRIGGER IF NOT EXISTS PZRTitlesAfterDelete AFTER DELETE ON PZRPosts BEGIN "    \
    "INSERT INTO PZRTitlesPending (ID, Title, Op) VALUES (old.ID, old.Title, 0); END;"     \
    "CREATE TRIGGER IF NOT EXISTS PZRTitlesAfterUpdate AFTER UPDATE OF ID, Title ON "      \
    "PZRPosts BEGIN "                                                                      \
    "INSERT INTO PZRTitlesPending (ID, Title, Op) VALUES (old.ID, old.Title, 0); "         \
    "INSERT INTO PZRTitlesPending (ID, Title, Op) VALUES (new.ID, new.Title, 1); END;"

constexpr const char* kTitleIndexSql =
    // Triggers left by a dropped index would stop every write: they go first.
    "DROP TRIGGER IF EXISTS PZRTitlesBeforeInsert; DROP TRIGGER IF EXISTS PZRTitlesAfterInsert;"
    "DROP TRIGGER IF EXISTS PZRTitlesAfterDelete; DROP TRIGGER IF EXISTS PZRTitlesAfterUpdate;"
    "DROP TABLE IF EXISTS PZRTitlesPending;"
    "CREATE VIRTUAL TABLE PZRTitles USING fts5(Title, tokenize='trigram', "
    "content='PZRPosts', content_rowid='ID', detail='none');"
    // Op 0 takes the words of a title out of the index, 1 puts them in.
    "CREATE TABLE PZRTitlesPending (Seq INTEGER PRIMARY KEY, ID INTEGER, Title TEXT, Op "
    "INTEGER);" TITLE_TRIGGERS "INSERT INTO PZRTitles(PZRTitles) VALUES ('rebuild');";

// The notes up to Seq ?1 into the index. Per post only the net change counts: out goes
// the title its first note takes out (the one in the index), in goes the title its last
// note puts in (the one it has now). In post order the index adds them in one run; in
// the order they were made it starts a new piece at every lower post number, and a
// million notes took minutes instead of seconds.
constexpr const char* kTitleSyncSql =
    "INSERT INTO PZRTitles(PZRTitles, rowid, Title) "
    "SELECT CASE Op WHEN 0 THEN 'delete' END, ID, Title FROM PZRTitlesPending "
    "WHERE Seq <= ?1 AND ("
    "(Op = 0 AND Seq IN (SELECT min(Seq) FROM PZRTitlesPending WHERE Seq <= ?1 GROUP BY ID)) OR "
    "(Op = 1 AND Seq IN (SELECT max(Seq) FROM PZRTitlesPending WHERE Seq <= ?1 GROUP BY ID))) "
    "ORDER BY ID, Op";
constexpr const char* kTitleSyncDoneSql = "DELETE FROM PZRTitlesPending WHERE Seq <= ?1";
// Notes that only put titles in, in rising post order (the first update of a store):
// taken as they are, without looking for the net change of each post.
constexpr const char* kTitleNotesOutOfOrderSql =
    "SELECT count(*) FROM (SELECT Op, ID, lag(ID) OVER (ORDER BY Seq) AS Before "
    "FROM PZRTitlesPending WHERE Seq <= ?1) WHERE Op <> 1 OR Before >= ID";
constexpr const char* kTitleSyncInOrderSql =
    "INSERT INTO PZRTitles(rowid, Title) SELECT ID, Title FROM PZRTitlesPending "
    "WHERE Seq <= ?1 ORDER BY Seq";

// Notes taken into the index in one transaction: a few hundred milliseconds of work, so
// another writer of the file waits no longer than that.
constexpr int64_t kTitleSyncStep = 20000;

// Filling an empty store: the secondary indexes and the title notes of inserts go for the
// transaction, and come back before its commit, built once from the sorted rows. Writing
// a million rows into them one at a time reads and writes the same pages over and over.
constexpr const char* kBulkLoadBeginSql =
    "DROP INDEX IF EXISTS statusindex; DROP INDEX IF EXISTS updatedindex;"
    "DROP INDEX IF EXISTS tagindex;";
constexpr const char* kBulkLoadTitlesSql =
    "DROP TRIGGER IF EXISTS PZRTitlesBeforeInsert; DROP TRIGGER IF EXISTS PZRTitlesAfterInsert;";
constexpr const char* kBulkLoadTitlesEndSql =
    "INSERT INTO PZRTitlesPending (ID, Title, Op) SELECT ID, Title, 1 FROM "
    "PZRPosts;" TITLE_TRIGGERS;

bool inSchema(sqlite3* db, const char* name) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = ?", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}

// Adds the title index to a store without one, in one transaction; false when this
// SQLite cannot (then title searches read every title, as before).
bool ensureTitleIndex(sqlite3* db) {
    if (inSchema(db, "PZRTitles") && inSchema(db, "PZRTitlesPending")) return true;
    if (sqlite3_exec(db, "SAVEPOINT titleindex", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const bool ok = sqlite3_exec(db, kTitleIndexSql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db, ok ? "RELEASE titleindex" : "ROLLBACK TO titleindex; RELEASE titleindex",
                 nullptr, nullptr, nullptr);
    return ok;
}

int64_t singleInteger(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return 0;
    const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    return n;
}

// Runs `sql` with ?1 = upTo; the first column of its row, if it gives one, into `value`.
bool runWithLimit(sqlite3* db, const char* sql, int64_t upTo, int64_t* value = nullptr) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_int64(s, 1, upTo);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && value) {
        *value = sqlite3_column_int64(s, 0);
        rc = sqlite3_step(s);
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

// The first and the last number of the waiting notes; {0, 0} when none wait.
std::pair<int64_t, int64_t> pendingNotes(sqlite3* db) {
    return {singleInteger(db, "SELECT min(Seq) FROM PZRTitlesPending"),
            singleInteger(db, "SELECT max(Seq) FROM PZRTitlesPending")};
}

// The oldest notes (one step's worth) into the index, inside the caller's transaction.
// False when that failed (the reason in the connection's error).
bool syncTitleStep(sqlite3* db, bool* more) {
    const auto [first, last] = pendingNotes(db);
    *more = false;
    if (last == 0) return true;
    const int64_t upTo = std::min(last, first + kTitleSyncStep - 1);
    int64_t outOfOrder = 1;
    if (!runWithLimit(db, kTitleNotesOutOfOrderSql, upTo, &outOfOrder) ||
        !runWithLimit(db, outOfOrder == 0 ? kTitleSyncInOrderSql : kTitleSyncSql, upTo) ||
        !runWithLimit(db, kTitleSyncDoneSql, upTo))
        return false;
    *more = upTo < last;
    return true;
}

// Steps in transactions of their own, until nothing is pending, `stop` is set or a step
// fails (another writer held the file too long: the notes wait for the next time).
void catchUpTitles(const std::filesystem::path& file, const std::atomic<bool>& stop,
                   std::atomic<bool>& ended) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
        for (bool more = true; more && !stop;) {
            if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) break;
            if (!syncTitleStep(db, &more) ||
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                break;
            }
        }
    }
    sqlite3_close(db);
    ended = true;
}

struct Finalizer {
    sqlite3_stmt* st;
    ~Finalizer() { sqlite3_finalize(st); }
};

}  // namespace

// ---- Query ----

Query::Query(sqlite3_stmt* st, sqlite3* db) : st_(st), db_(db) {
    for (int i = 0, n = sqlite3_column_count(st); i < n; ++i)
        columns_.emplace(sqlite3_column_name(st, i), i);
}

Query::Query(Query&& o) noexcept : st_(o.st_), db_(o.db_), columns_(std::move(o.columns_)) {
    o.st_ = nullptr;
}

Query::~Query() {
    sqlite3_finalize(st_);
}

bool Query::next() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(sqlite3_errmsg(db_));
}

int Query::index(std::string_view column) const {
    auto it = columns_.find(column);
    if (it == columns_.end()) throw StoreError("onbekende kolom " + std::string(column));
    return it->second;
}

int64_t Query::integer(std::string_view column) const {
    return sqlite3_column_int64(st_, index(column));
}

std::string Query::text(std::string_view column) const {
    int i = index(column);
    const unsigned char* t = sqlite3_column_text(st_, i);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st_, i)))
             : std::string();
}

bool Query::isNull(std::string_view column) const {
    return sqlite3_column_type(st_, index(column)) == SQLITE_NULL;
}

// ---- PostStore ----

const char* PostStore::schema() {
    return kSchemaSql;
}

PostStore::~PostStore() {
    try {
        disconnect();
    } catch (const StoreError& e) {
        std::fprintf(stderr, "%s\n", e.what());  // nobody left to tell
    }
}

void PostStore::fail(const std::string& what) const {
    throw StoreError(what + ": " + (db_ ? sqlite3_errmsg(db_) : "geen database"));
}

void PostStore::connect(const std::filesystem::path& dbFile) {
    disconnect();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(dbFile.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw StoreError(dbFile.string() + ": " + msg);
    }
    sqlite3_busy_timeout(db, 5000);
    char* err = nullptr;
    if (sqlite3_exec(db, kSchemaSql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = dbFile.string() + ": " + (err ? err : "schema");
        sqlite3_free(err);
        sqlite3_close(db);
        throw StoreError(msg);
    }
    db_ = db;
    file_ = dbFile;
    titleIndex_ = ensureTitleIndex(db);
    startTitleCatchUp();  // what another program (or an earlier run) left
}

void PostStore::optimizeTitleIndex() {
    if (!hasTitleIndex()) return;
    syncTitleIndex();
    exec({"INSERT INTO PZRTitles(PZRTitles) VALUES ('optimize')", {}});
}

void PostStore::syncTitleIndex() {
    stopTitleCatchUp();
    if (!titleIndex_) return;
    // Outside a transaction every step is one of its own, taken before the notes are read.
    const bool own = !inTransaction();
    for (bool more = true; more;) {
        if (own && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("zoekindex bijwerken");
        const bool ok = syncTitleStep(db_, &more);
        std::string why = sqlite3_errmsg(db_);
        if (own && ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            continue;
        if (own && ok) why = sqlite3_errmsg(db_);
        if (own && inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!ok || own) throw StoreError("zoekindex bijwerken: " + why);
    }
}

int64_t PostStore::pendingTitleChanges() {
    if (!hasTitleIndex()) return 0;
    const auto [first, last] = pendingNotes(db_);
    return last == 0 ? 0 : last - first + 1;
}

void PostStore::startTitleCatchUp() {
    if (catchUp_.joinable() && !catchUpEnded_) return;  // still at work
    if (catchUp_.joinable()) catchUp_.join();
    if (pendingTitleChanges() == 0) return;
    stopCatchUp_ = false;
    catchUpEnded_ = false;
    catchUp_ = std::thread(catchUpTitles, file_, std::cref(stopCatchUp_), std::ref(catchUpEnded_));
}

void PostStore::stopTitleCatchUp() {
    if (!catchUp_.joinable()) return;
    stopCatchUp_ = true;  // it ends after the step it is in
    catchUp_.join();
}

void PostStore::disconnect() {
    stopTitleCatchUp();
    if (!db_) return;
    // Writes still open are kept, or said to be lost: never dropped in silence.
    std::string lost;
    if (inTransaction() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        lost = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    file_.clear();
    if (!lost.empty()) throw StoreError("opslaan bij het sluiten mislukt: " + lost);
}

sqlite3_stmt* PostStore::prepare(const std::string& sql) {
    if (!db_) throw StoreError("geen database geopend");
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &s, nullptr) != SQLITE_OK)
        fail("SQL-fout");
    if (!s) throw StoreError("lege SQL-opdracht");
    return s;
}

// Texts are copied only when the values may be gone before the statement runs (queries
// are stepped after the call returns).
void PostStore::bind(sqlite3_stmt* s, const std::vector<SqlValue>& params, bool copy) {
    // Every parameter is bound each time, so no stale value from an earlier row stays.
    if (sqlite3_bind_parameter_count(s) != int(params.size()))
        throw StoreError("SQL-parameters: " + std::to_string(params.size()) + " gegeven, " +
                         std::to_string(sqlite3_bind_parameter_count(s)) + " verwacht");
    const auto mode = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
    int i = 1;
    for (const SqlValue& v : params) {
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(v))
            rc = sqlite3_bind_null(s, i);
        else if (auto* n = std::get_if<int64_t>(&v))
            rc = sqlite3_bind_int64(s, i, *n);
        else if (auto* d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(s, i, *d);
        else if (auto* r = std::get_if<TextRef>(&v))
            rc = sqlite3_bind_text(s, i, r->text.data(), int(r->text.size()), mode);
        else {
            const std::string& t = std::get<std::string>(v);
            rc = sqlite3_bind_text(s, i, t.data(), int(t.size()), mode);
        }
        if (rc != SQLITE_OK) fail("SQL-parameter");
        ++i;
    }
}

void PostStore::step(sqlite3_stmt* s) {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail("SQL-fout");
}

void PostStore::exec(const SqlStatement& st) {
    if (st.prepared) {
        if (!st.prepared->st_) st.prepared->st_ = prepare(st.prepared->sql_);
        // Left reset however it ends, ready for the next row.
        struct Reset {
            sqlite3_stmt* s;
            ~Reset() { sqlite3_reset(s); }
        } reset{st.prepared->st_};
        bind(reset.s, st.params, false);
        step(reset.s);
        return;
    }
    Finalizer f{prepare(st.sql)};
    bind(f.st, st.params, false);
    step(f.st);
}

Query PostStore::query(const SqlStatement& st) {
    Query q(prepare(st.sql), db_);  // owns the statement from here
    bind(q.st_, st.params, true);
    return q;
}

PreparedStatement::PreparedStatement(PostStore&, std::string sql) : sql_(std::move(sql)) {}

PreparedStatement::~PreparedStatement() {
    sqlite3_finalize(st_);
}

int64_t PostStore::changes() const {
    return db_ ? sqlite3_changes64(db_) : 0;
}

void PostStore::writeQueued() {
    drain(nullptr);
}

void PostStore::writeQueued(const SqlStatement& st) {
    drain(&st);
}

void PostStore::drain(const SqlStatement* st) {
    std::unique_lock lock(queueMutex_);
    if (queueBusy_) {
        // The running call executes it later, when the caller's texts may be gone.
        if (st) {
            SqlStatement copy = *st;
            for (SqlValue& v : copy.params)
                if (auto* r = std::get_if<TextRef>(&v)) v = std::string(r->text);
            queue_.push_back(std::move(copy));
        }
        return;
    }
    queueBusy_ = true;
    auto run = [&](const SqlStatement& next) {
        lock.unlock();
        try {
            exec(next);
        } catch (...) {
            lock.lock();
            queueBusy_ = false;
            throw;
        }
        lock.lock();
    };
    if (st && queue_.empty())
        run(*st);  // nothing waiting: no need to queue it
    else if (st)
        queue_.push_back(*st);
    while (!queue_.empty()) {
        SqlStatement next = std::move(queue_.front());
        queue_.pop_front();
        run(next);
    }
    queueBusy_ = false;
}

void PostStore::beginTransaction() {
    if (!db_ || inTransaction()) return;
    stopTitleCatchUp();  // it would hold the file while this transaction waits
    exec({"BEGIN DEFERRED TRANSACTION", {}});
}

void PostStore::commitTransaction() {
    if (!db_ || !inTransaction()) return;
    try {
        endBulkLoad();
        exec({"COMMIT", {}});
    } catch (const StoreError&) {
        // Nothing of it is kept, and no transaction stays open behind the error.
        rollbackTransaction();
        throw;
    }
    startTitleCatchUp();
}

bool PostStore::inTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

namespace {

// The list query orders by Updated with a LIMIT. Without statistics SQLite takes the
// five statuses of its first condition for a selective use of the status index, reads
// nearly every post and sorts them all; with statistics it walks the Updated index and
// stops at the limit. Statistics gathered on a much smaller table mislead it the same
// way. ANALYZE of the post table takes a few tens of milliseconds.

// Below this many pages (16 MB) the posts are counted.
constexpr int64_t kCountedPages = 4096;

int64_t pagesInUse(sqlite3* db) {
    return singleInteger(db, "PRAGMA page_count") - singleInteger(db, "PRAGMA freelist_count");
}

// The number of posts the statistics were gathered on; -1 when there are none.
int64_t analysedRows(PostStore& store) {
    if (!inSchema(store.handle(), "sqlite_stat1")) return -1;
    Query q = store.query(
        {"SELECT stat FROM sqlite_stat1 WHERE tbl = 'PZRPosts' AND idx = 'statusindex'", {}});
    return q.next() ? leadingInteger(q.text("stat")) : -1;
}

}  // namespace

int64_t PostStore::analysedPosts() {
    try {
        return analysedRows(*this);
    } catch (const StoreError&) {
        return -1;
    }
}

void PostStore::ensureStatistics() {
    try {
        const int64_t analysed = analysedRows(*this);
        // Counting the posts reads a whole index (tens of milliseconds at a million): a
        // big store is measured by its pages in use, against those at the last analysis.
        const int64_t pages = pagesInUse(db_);
        if (analysed >= 0 && pages > kCountedPages) {
            const int64_t then = singleInteger(db_, "SELECT Pages FROM PZRAnalysedPages");
            if (then > 0 && pages <= 2 * then && 2 * pages >= then) return;
        }
        const int64_t rows = singleInteger(db_, "SELECT COUNT(*) FROM PZRPosts");
        // An empty table gives no statistics: nothing to learn yet.
        if (rows > 0 && (analysed < 0 || rows > 2 * analysed || 2 * rows < analysed))
            refreshStatistics();
        else if (analysed >= 0 && pages > kCountedPages)
            notePages(pages);  // a store from before the pages were noted
    } catch (const StoreError&) {
        // Only the speed of the list depends on it.
    }
}

void PostStore::notePages(int64_t pages) {
    script(
        "CREATE TABLE IF NOT EXISTS PZRAnalysedPages (Pages INTEGER); "
        "DELETE FROM PZRAnalysedPages;");
    exec({"INSERT INTO PZRAnalysedPages VALUES (?)", {pages}});
}

void PostStore::setBulkWriting(bool on) {
    if (!db_) return;
    // 32 MiB while writing; SQLite's default (2 MiB) otherwise.
    sqlite3_exec(db_, on ? "PRAGMA cache_size = -32768" : "PRAGMA cache_size = -2000", nullptr,
                 nullptr, nullptr);
    if (on && inTransaction() && !bulkLoad_ &&
        singleInteger(db_, "SELECT count(*) FROM (SELECT 1 FROM PZRPosts LIMIT 1)") == 0) {
        script(kBulkLoadBeginSql);
        if (titleIndex_) script(kBulkLoadTitlesSql);
        bulkLoad_ = true;
    }
}

void PostStore::endBulkLoad() {
    if (!bulkLoad_) return;
    bulkLoad_ = false;
    script(kSchemaSql);
    // Unless a rollback brought the triggers back (their notes are there then).
    if (titleIndex_ && !inSchema(db_, "PZRTitlesAfterInsert")) script(kBulkLoadTitlesEndSql);
}

void PostStore::script(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return;
    const std::string why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    throw StoreError("SQL-fout: " + why);
}

void PostStore::rollbackTransaction() {
    bulkLoad_ = false;
    if (inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void PostStore::refreshStatistics() {
    try {
        exec({"ANALYZE PZRPosts", {}});
        notePages(pagesInUse(db_));
    } catch (const StoreError&) {
    }
}

}  // namespace pzr
