/*
 * Deletes posts whose last update is older than the configured number of days and, when the last
 * optimization is longer ago than kOptimizeInterval, compacts the store. That step also deletes
 * the forum cache file, and it is skipped without a connection or inside a transaction.
 */
#include "store/maintenance.h"

#include <system_error>

#include "base/clock.h"
#include "port/ui_port.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/post_store.h"

namespace pzr {
namespace {

// Hides the loading window however the work ends.
struct LoadingScope {
    UiPort& ui;
    ~LoadingScope() { ui.hideLoading(); }
};

}  // namespace

OptimizeOutcome OptimizeDB(PostStore& store, CacheTables& tables, Profile& profile, UiPort& ui,
                           int64_t now) {
    if (!store.connected()) return OptimizeOutcome::NoStore;
    // SQLite refuses VACUUM inside a transaction.
    if (store.inTransaction()) return OptimizeOutcome::Busy;
    {
        LoadingState state{kOptimizingText, "", 100, 33, 0};
        ui.showLoading(state);
        LoadingScope hide{ui};
        store.optimizeTitleIndex();
        // VACUUM compacts the whole database file; it takes no table name.
        store.exec({"VACUUM", {}});
        state.position = 66;
        ui.showLoading(state);
        // Closing may write the file, so it has to come before the removal.
        tables.ForumDb.close();
        std::error_code ec;
        if (!tables.ForumDb.file().empty()) std::filesystem::remove(tables.ForumDb.file(), ec);
        state.position = 100;
        ui.showLoading(state);
        // Set last: if a step above throws, the old time stays and a later clean-up tries again.
        profile.set(&Settings::Optimization, now);
    }
    return OptimizeOutcome::Done;
}

int64_t DoCleanUp(PostStore& store, CacheTables& tables, Profile& profile, UiPort& ui,
                  int64_t now) {
    if (!store.connected()) return 0;
    // CleanUpN counts days: 30 gives 2592000 seconds. The cast comes first, so the product is
    // computed in 64 bits.
    const int64_t limit = timeDiff(now, int64_t(profile.settings().CleanUpN) * 86400);
    store.exec({"DELETE FROM PZRPosts WHERE Updated < ?", {limit}});
    const int64_t deleted = store.changes();
    if (timeDiff(now, profile.settings().Optimization) > kOptimizeInterval)
        OptimizeDB(store, tables, profile, ui, now);
    return deleted;
}

}  // namespace pzr
