#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pzr {

extern const char kWatchlistUsage[];

// `pzr-cli watchlist list [FOLDER] | toggle ID | move FOLDER ID[|ID...] | load | save |
// clear | counts`: the watchlist of the profile as the window keeps it; every change is
// written to the profile file. Exit 0, 1 when the service refused or failed, 2 without a
// profile, 64 for bad arguments.
int runWatchlist(const std::filesystem::path& home, const std::vector<std::string>& args);

}  // namespace pzr
