#include "database.h"

#include <sqlite3.h>

#include <cstdlib>

namespace pzr::dev {
namespace {

// Names compare like the client does (ASCII letters only, as NOCASE). Posts carry the
// fourteen columns of the client's post record plus what the details pages will need.
constexpr const char* kSchema = R"sql(
CREATE TABLE Meta (Key TEXT PRIMARY KEY, Value TEXT NOT NULL);
CREATE TABLE Members (
    Name TEXT PRIMARY KEY COLLATE NOCASE,
    Password TEXT NOT NULL,
    Email TEXT NOT NULL,
    Joined INTEGER NOT NULL,
    Kudos INTEGER NOT NULL DEFAULT 0,
    Moderator INTEGER NOT NULL DEFAULT 0,
    Banned INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Newsgroups (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL);
CREATE TABLE Posts (
    ID INTEGER PRIMARY KEY,
    Status INTEGER NOT NULL,
    FName TEXT NOT NULL,
    Title TEXT NOT NULL,
    Poster TEXT NOT NULL COLLATE NOCASE,
    Link TEXT NOT NULL,
    Stamp INTEGER NOT NULL,
    Groups TEXT NOT NULL,
    Cat INTEGER NOT NULL,
    SCat INTEGER NOT NULL,
    Updated INTEGER NOT NULL,
    Rating INTEGER NOT NULL,
    Tags TEXT NOT NULL,
    Tag TEXT NOT NULL,
    Description TEXT NOT NULL DEFAULT '');
CREATE INDEX PostsUpdated ON Posts (Updated);
CREATE INDEX PostsStamp ON Posts (Stamp);
CREATE INDEX PostsPoster ON Posts (Poster);
)sql";

// Version 2: a newsgroup remembers when it was added (0 = from the start), and a packet
// never holds posts on both sides of a cut, so published packets keep their contents.
constexpr const char* kSchema2 = R"sql(
ALTER TABLE Newsgroups ADD COLUMN Added INTEGER NOT NULL DEFAULT 0;
CREATE TABLE PacketCuts (Updated INTEGER PRIMARY KEY);
)sql";

// Version 3: comments with their last change, the kudos members gave a post, PAR
// requests and offers, locked comment sections, changed details and avatars.
constexpr const char* kSchema3 = R"sql(
CREATE TABLE Comments (
    MessID INTEGER PRIMARY KEY,
    PostID INTEGER NOT NULL,
    Stamp INTEGER NOT NULL,
    Author TEXT NOT NULL COLLATE NOCASE,
    Body TEXT NOT NULL,
    Reply INTEGER NOT NULL DEFAULT 0,
    Edited INTEGER NOT NULL DEFAULT 0,
    Changed INTEGER NOT NULL);
CREATE INDEX CommentsPost ON Comments (PostID, Changed);
CREATE TABLE PostKudos (
    PostID INTEGER NOT NULL,
    Member TEXT NOT NULL COLLATE NOCASE,
    Kudos INTEGER NOT NULL,
    PRIMARY KEY (PostID, Member));
CREATE TABLE ParEntries (
    PostID INTEGER NOT NULL,
    Kind INTEGER NOT NULL,
    Name TEXT NOT NULL,
    N INTEGER NOT NULL,
    Stamp INTEGER NOT NULL,
    Status INTEGER NOT NULL DEFAULT 0);
CREATE INDEX ParEntriesPost ON ParEntries (PostID);
ALTER TABLE Posts ADD COLUMN Locked INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Posts ADD COLUMN DetailsChanged INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Members ADD COLUMN Avatar INTEGER NOT NULL DEFAULT 0;
)sql";

// Version 4: a poster can hold back PAR requests on a post, and a member keeps a
// watchlist on the service (the client's own string, as it was sent).
constexpr const char* kSchema4 = R"sql(
ALTER TABLE Posts ADD COLUMN Block INTEGER NOT NULL DEFAULT 0;
CREATE TABLE Watchlists (Member TEXT PRIMARY KEY COLLATE NOCASE, List TEXT NOT NULL);
)sql";

// Version 5: internal mail. `Seq` only grows; a member's marker is the highest number they
// have fetched, so their new mail is what lies above it. A member may get a copy of new mail
// by e-mail.
constexpr const char* kSchema5 = R"sql(
CREATE TABLE Mails (
    Seq INTEGER PRIMARY KEY,
    Recipient TEXT NOT NULL COLLATE NOCASE,
    Sender TEXT NOT NULL,
    Stamp INTEGER NOT NULL,
    Subject TEXT NOT NULL,
    Body TEXT NOT NULL);
CREATE INDEX MailsRecipient ON Mails (Recipient, Seq);
ALTER TABLE Members ADD COLUMN MailMarker INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Members ADD COLUMN MailCopy INTEGER NOT NULL DEFAULT 0;
)sql";

// Version 6: publishing. A member may lose the right to post, or have new posts wait for
// review. A published post keeps its file scheme, file count and image (NULL for sample
// posts, whose details derive them), whether its details were finished, and track titles.
constexpr const char* kSchema6 = R"sql(
ALTER TABLE Members ADD COLUMN MayPost INTEGER NOT NULL DEFAULT 1;
ALTER TABLE Members ADD COLUMN Moderated INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Posts ADD COLUMN FType INTEGER;
ALTER TABLE Posts ADD COLUMN Files INTEGER;
ALTER TABLE Posts ADD COLUMN Img TEXT;
ALTER TABLE Posts ADD COLUMN DetailsDone INTEGER NOT NULL DEFAULT 1;
CREATE TABLE Tracks (
    PostID INTEGER NOT NULL,
    N INTEGER NOT NULL,
    Title TEXT NOT NULL,
    PRIMARY KEY (PostID, N));
)sql";

// Version 7: managing one's own posts. A post published by a member under review waits for a
// moderator; a poster's PAR policy (ParType 0 PAR2, 1 none; Pars blocks of BlockSize bytes)
// and, while Block is set, when PAR requests are let in again (0: only when lifted); the
// poster's public reason for deleting a post. Members.Kudos is what a member has left to give.
constexpr const char* kSchema7 = R"sql(
ALTER TABLE Posts ADD COLUMN Review INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Posts ADD COLUMN ParType INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Posts ADD COLUMN Pars INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Posts ADD COLUMN BlockSize INTEGER NOT NULL DEFAULT 384000;
ALTER TABLE Posts ADD COLUMN BlockUntil INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Posts ADD COLUMN Reason TEXT NOT NULL DEFAULT '';
)sql";

// The seeded members whose posting is restricted.
constexpr const char* kPublishingFlags = R"sql(
UPDATE Members SET MayPost = 0 WHERE Name = 'Zwerver';
UPDATE Members SET Moderated = 1 WHERE Name = 'Dropje';
)sql";

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &st_, nullptr) != SQLITE_OK)
        throw DbError(std::string("prepare: ") + sqlite3_errmsg(db));
}

Statement::~Statement() {
    sqlite3_finalize(st_);
}

Statement& Statement::bind(int index, int64_t value) {
    sqlite3_bind_int64(st_, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    sqlite3_bind_text(st_, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DbError(std::string("step: ") + sqlite3_errmsg(db_));
}

void Statement::run() {
    step();
    reset();
}

void Statement::reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(st_, column) == SQLITE_NULL;
}

int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(st_, column);
}

std::string Statement::text(int column) const {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return t ? std::string(t, size_t(sqlite3_column_bytes(st_, column))) : std::string();
}

Database::Database(const std::filesystem::path& file, bool create) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError("cannot open " + file.string() + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::exec(std::string_view sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError(why);
    }
}

std::optional<int64_t> Database::integer(std::string_view sql) {
    Statement st(db_, sql);
    if (!st.step() || st.isNull(0)) return std::nullopt;
    return st.integer(0);
}

int64_t Database::changes() {
    return sqlite3_changes64(db_);
}

void Database::createSchema() {
    exec(kSchema);
    exec(kSchema2);
    exec(kSchema3);
    exec(kSchema4);
    exec(kSchema5);
    exec(kSchema6);
    exec(kSchema7);
    setMeta("schema", std::to_string(kSchemaVersion));
}

bool Database::upgradeSchema() {
    const int version = schemaVersion();
    if (version < 1 || version > kSchemaVersion) return false;
    if (version == kSchemaVersion) return true;
    Transaction t(*this);
    if (version < 2) exec(kSchema2);
    if (version < 3) exec(kSchema3);
    if (version < 4) exec(kSchema4);
    if (version < 5) exec(kSchema5);
    if (version < 6) {
        exec(kSchema6);
        markRestrictedPosters();
    }
    if (version < 7) exec(kSchema7);
    setMeta("schema", std::to_string(kSchemaVersion));
    t.commit();
    return true;
}

void Database::markRestrictedPosters() {
    exec(kPublishingFlags);
}

int Database::schemaVersion() {
    Statement has(db_, "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='Meta'");
    if (!has.step() || has.integer(0) == 0) return 0;
    auto v = meta("schema");
    return v ? std::atoi(v->c_str()) : 0;
}

std::optional<std::string> Database::meta(std::string_view key) {
    Statement st(db_, "SELECT Value FROM Meta WHERE Key = ?");
    st.bind(1, key);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

void Database::setMeta(std::string_view key, std::string_view value) {
    Statement st(db_, "INSERT OR REPLACE INTO Meta (Key, Value) VALUES (?, ?)");
    st.bind(1, key).bind(2, value).run();
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.exec("BEGIN");
}

Transaction::~Transaction() {
    if (open_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    db_.exec("COMMIT");
    open_ = false;
}

namespace {
constexpr const char* kMemberColumns =
    "SELECT Name, Password, Moderator, Banned, MayPost, Moderated FROM Members ";

Member memberRow(const Statement& st) {
    return {st.text(0),         st.text(1),         st.integer(2) != 0,
            st.integer(3) != 0, st.integer(4) != 0, st.integer(5) != 0};
}
}  // namespace

std::optional<Member> Database::findMember(std::string_view name) {
    Statement st(db_, std::string(kMemberColumns) + "WHERE Name = ?");
    st.bind(1, name);
    if (!st.step()) return std::nullopt;
    return memberRow(st);
}

std::vector<Member> Database::members() {
    std::vector<Member> out;
    Statement st(db_, std::string(kMemberColumns) + "ORDER BY rowid");
    while (st.step()) out.push_back(memberRow(st));
    return out;
}

}  // namespace pzr::dev
