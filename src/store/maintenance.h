#pragma once
#include <cstdint>

namespace pzr {

class CacheTables;
class PostStore;
class Profile;
class UiPort;

inline constexpr char kOptimizingText[] = "Bezig met het optimaliseren van PZR";
inline constexpr int64_t kOptimizeInterval = 604800;  // seven days

enum class OptimizeOutcome { Done, Busy, NoStore };

// Compacts the store and empties the comment cache; refused (Busy) while an update's
// transaction is open, since compaction cannot run inside one. `now` is the local
// time read as if UTC.
OptimizeOutcome OptimizeDB(PostStore& store, CacheTables& tables, Profile& profile, UiPort& ui,
                           int64_t now);

// Deletes posts not updated for CleanUpN days, then optimises when the last
// optimisation is more than seven days old. Returns the number of posts deleted.
int64_t DoCleanUp(PostStore& store, CacheTables& tables, Profile& profile, UiPort& ui, int64_t now);

}  // namespace pzr
