/*
 * Runs two one-row SQL queries on an open store: the row count of PZRPosts, or -1 without a result
 * row, and the first line of SQLite's integrity report, which is "ok" for a sound database.
 */
#pragma once
#include <string>

#include "store/post_store.h"

namespace pzr::test {

inline int64_t postCount(PostStore& store) {
    Query q = store.query({"SELECT COUNT(*) AS n FROM PZRPosts", {}});
    return q.next() ? q.integer("n") : -1;
}

inline std::string integrityCheck(PostStore& store) {
    Query q = store.query({"PRAGMA integrity_check", {}});
    return q.next() ? q.text("integrity_check") : "";
}

}  // namespace pzr::test
