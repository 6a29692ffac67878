#pragma once
// Reads and changes a pzr-devserver database file directly, as a second opinion.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pzr::test {

using Rows = std::vector<std::vector<std::string>>;

// Every row of `sql` as texts ("NULL" for NULL); empty when the file or query fails.
inline Rows query(const std::filesystem::path& file, const std::string& sql) {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                auto& row = rows.emplace_back();
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    row.emplace_back(t ? t : "NULL");
                }
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// Takes a database back to before publishing (schema 5) and what came after it, to test
// the upgrade.
inline const std::string kUndoPublishing =
    "ALTER TABLE Posts DROP COLUMN Review; ALTER TABLE Posts DROP COLUMN ParType; "
    "ALTER TABLE Posts DROP COLUMN Pars; ALTER TABLE Posts DROP COLUMN BlockSize; "
    "ALTER TABLE Posts DROP COLUMN BlockUntil; ALTER TABLE Posts DROP COLUMN Reason; "
    "DROP TABLE Tracks; ALTER TABLE Members DROP COLUMN MayPost; "
    "ALTER TABLE Members DROP COLUMN Moderated; ALTER TABLE Posts DROP COLUMN FType; "
    "ALTER TABLE Posts DROP COLUMN Files; ALTER TABLE Posts DROP COLUMN Img; "
    "ALTER TABLE Posts DROP COLUMN DetailsDone; ";

// Runs statements on a file no server has open; false on any error.
inline bool execute(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace pzr::test
