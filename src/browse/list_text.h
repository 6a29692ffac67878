#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "store/cache_tables.h"

namespace pzr {

// The entities the service sends in titles and file names, decoded in a fixed order,
// every occurrence, ignoring case; "&amp;" goes first, so "&amp;lt;" ends as "<".
std::string HTMLDecode(std::string text);

// The short newsgroup text of the post list: the names of the listed group numbers
// ("|"-separated) joined by ", ", unknown numbers skipped, "Onbekend" when none is
// known; then the first "alt" becomes "a" and the first "binaries" "b".
std::string groupNamesOf(std::string_view groups, const std::vector<GroupEntry>& table);

}  // namespace pzr
