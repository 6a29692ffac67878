#include "browse/list_statistics.h"

#include "core/text.h"
#include "store/post_store.h"

namespace pzr {
namespace {

int64_t count(PostStore& store, const char* sql) {
    Query q = store.query({sql, {}});
    return q.next() ? q.integer("n") : 0;
}

// The number of posts the statistics were gathered on; -1 when there are none.
int64_t analysedRows(PostStore& store) {
    if (count(store,
              "SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' AND "
              "name = 'sqlite_stat1'") == 0)
        return -1;
    Query q = store.query(
        {"SELECT stat FROM sqlite_stat1 WHERE tbl = 'PZRPosts' AND idx = 'statusindex'", {}});
    return q.next() ? S2I(q.text("stat")) : -1;
}

}  // namespace

void ensureListStatistics(PostStore& store) {
    try {
        const int64_t analysed = analysedRows(store);
        const int64_t rows = count(store, "SELECT COUNT(*) AS n FROM PZRPosts");
        // An empty table gives no statistics: nothing to learn yet.
        if (rows > 0 && (analysed < 0 || rows > 2 * analysed || 2 * rows < analysed))
            store.exec({"ANALYZE PZRPosts", {}});
    } catch (const StoreError&) {
        // Only the speed of the list depends on it.
    }
}

void refreshListStatistics(PostStore& store) {
    try {
        store.exec({"ANALYZE PZRPosts", {}});
    } catch (const StoreError&) {
    }
}

}  // namespace pzr
