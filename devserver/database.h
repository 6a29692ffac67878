#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pzr::dev {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One prepared statement; values are always bound, never pasted into the SQL.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, int64_t value);
    Statement& bind(int index, std::string_view value);
    // True while there is a row to read.
    bool step();
    // Runs a statement that returns no rows, then resets it for the next use.
    void run();
    void reset();

    bool isNull(int column) const;
    int64_t integer(int column) const;
    std::string text(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

struct Member {
    std::string name;
    std::string password;
    bool moderator = false;
    bool banned = false;
    bool mayPost = true;
    bool moderated = false;  // new posts wait for review
};

// The stand-in's own database. The connection is serialized, so handler threads may share it.
class Database {
public:
    static constexpr int kSchemaVersion = 7;

    // Opens an existing file or creates an empty one with `create`.
    Database(const std::filesystem::path& file, bool create);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    void exec(std::string_view sql);
    // The first column of the first row, or nullopt (no row, or NULL).
    std::optional<int64_t> integer(std::string_view sql);
    // Rows changed by the last statement on this connection.
    int64_t changes();

    void createSchema();
    // Schema version written by createSchema; 0 for a file that is not ours.
    int schemaVersion();
    // Brings a file of an older version up to date (new tables empty); false for a file
    // that is not ours.
    bool upgradeSchema();

    // Takes the right to post from, or holds for review the posts of, the seeded members
    // meant for that (after the members are in).
    void markRestrictedPosters();

    std::optional<std::string> meta(std::string_view key);
    void setMeta(std::string_view key, std::string_view value);

    // The member of that name, compared without regard to ASCII case.
    std::optional<Member> findMember(std::string_view name);
    std::vector<Member> members();

private:
    sqlite3* db_ = nullptr;
};

// BEGIN at construction; rolled back when it ends without commit().
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool open_ = true;
};

}  // namespace pzr::dev
