#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"

namespace pzr::dev {

// Watchlists as the client keeps them: "|" + entries joined with "|" + "|", each entry a
// post number, "*" and a folder digit 1..4. "" and "|" are empty lists.
bool isWatchlist(std::string_view text);

struct WatchEntry {
    int64_t post;
    int folder;
};
// The entries of a well-formed list, in order.
std::vector<WatchEntry> watchEntries(std::string_view list);

// The member's stored list, "" when none.
std::string storedWatchlist(Database& db, std::string_view member);
void storeWatchlist(Database& db, std::string_view member, std::string_view list);

}  // namespace pzr::dev
