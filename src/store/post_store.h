#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pzr {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bound value. TextRef points at text owned by the caller, valid until the statement
// has run (the update's rows, bound without copying them).
struct TextRef {
    std::string_view text;
};
using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string, TextRef>;

class PostStore;

// A statement prepared once and reused, owned by the thread that runs it (the update
// workers); re-preparing for every row would cost the update its speed.
class PreparedStatement {
public:
    PreparedStatement(PostStore& store, std::string sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    const std::string& sql() const { return sql_; }

private:
    friend class PostStore;
    std::string sql_;
    sqlite3_stmt* st_ = nullptr;
};

// One statement with its bound values ("?" placeholders, in order). With `prepared`
// set, that statement is run instead of preparing `sql`.
struct SqlStatement {
    std::string sql;
    std::vector<SqlValue> params;
    PreparedStatement* prepared = nullptr;
};

// Forward-only reader over the rows of one query; columns are read by name.
class Query {
public:
    Query(Query&& other) noexcept;
    Query& operator=(Query&&) = delete;
    ~Query();

    bool next();  // moves to the next row; false at the end
    int64_t integer(std::string_view column) const;
    std::string text(std::string_view column) const;
    bool isNull(std::string_view column) const;

private:
    friend class PostStore;
    Query(sqlite3_stmt* st, sqlite3* db);
    int index(std::string_view column) const;

    sqlite3_stmt* st_;
    sqlite3* db_;
    std::map<std::string, int, std::less<>> columns_;
};

// The profile's post database. Every value goes in as a bound parameter; SQL errors
// are thrown as StoreError for the caller to report.
class PostStore {
public:
    PostStore() = default;
    ~PostStore();
    PostStore(const PostStore&) = delete;
    PostStore& operator=(const PostStore&) = delete;

    // The schema script that runs on every connect.
    static const char* schema();

    // Opens (creating when missing) and runs the schema script.
    void connect(const std::filesystem::path& dbFile);
    // Closes, committing what is open; throws StoreError (closed all the same) when that
    // commit failed and those writes are lost.
    void disconnect();
    bool connected() const { return db_ != nullptr; }
    // The trigram index of the titles (PZRTitles) is there to narrow title searches.
    bool hasTitleIndex() const { return db_ && titleIndex_; }
    const std::filesystem::path& file() const { return file_; }

    void exec(const SqlStatement& st);
    Query query(const SqlStatement& st);
    int64_t changes() const;

    // Queues a statement and runs the queue. A call made while the queue runs (from
    // inside a statement, or from another thread) only appends: the running call
    // executes every queued statement exactly once, in order.
    void writeQueued(const SqlStatement& st);
    void writeQueued();  // runs what is queued

    // The title changes noted since into the title index, here and now (after ending
    // the catch-up). The index may be read only after this: it would miss new titles.
    void syncTitleIndex();
    // About how many title changes wait for the index (an upper bound).
    int64_t pendingTitleChanges();
    // Takes the noted title changes into the index on another thread, through a
    // connection of its own, a step at a time; started after every commit and at
    // connecting, ended (after its step) by a transaction, a sync or disconnecting.
    void startTitleCatchUp();
    void stopTitleCatchUp();
    // Merges the title index into as few pieces as it can (smaller and faster).
    void optimizeTitleIndex();

    // A deferred transaction, unless one is open.
    void beginTransaction();
    // Commits the open one, if any (indexes left out by bulk writing are built first); a
    // failed commit throws and leaves no transaction open.
    void commitTransaction();
    bool inTransaction() const;

    // Planner statistics of the post table, which the list queries need to walk the
    // Updated index: gathered when missing or when the table changed size twofold (a big
    // store: when its pages in use did), and again after an update wrote in bulk. Failures only
    // cost speed and are ignored.
    void ensureStatistics();
    void refreshStatistics();
    // The number of posts the statistics were gathered on (within twofold of the posts
    // there are after ensureStatistics); -1 without statistics.
    int64_t analysedPosts();

    // Writing in bulk (an update): a larger page cache while it lasts. An update writes
    // into every index of the post table at once; with the small default cache the same
    // pages are read back from the file again and again. Turned on inside the update's
    // transaction into an empty store, the secondary indexes are built once, before the
    // commit, from all rows. Failures of the cache size only cost speed.
    void setBulkWriting(bool on);
    // Undoes the open transaction, if any.
    void rollbackTransaction();

    // Held by an update worker while it writes through writeQueued.
    std::mutex& updateLock() { return updateLock_; }

    sqlite3* handle() const { return db_; }

private:
    friend class PreparedStatement;
    sqlite3_stmt* prepare(const std::string& sql);
    void drain(const SqlStatement* st);
    void bind(sqlite3_stmt* s, const std::vector<SqlValue>& params, bool copy);
    void step(sqlite3_stmt* s);
    [[noreturn]] void fail(const std::string& what) const;

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    void endBulkLoad();
    void notePages(int64_t pages);  // the size the statistics were gathered at
    void script(const char* sql);   // statements without values, in order

    bool titleIndex_ = false;
    bool bulkLoad_ = false;
    std::thread catchUp_;
    std::atomic<bool> stopCatchUp_ = false;
    std::atomic<bool> catchUpEnded_ = false;
    std::mutex updateLock_;
    std::mutex queueMutex_;
    std::deque<SqlStatement> queue_;
    bool queueBusy_ = false;
};

}  // namespace pzr
