#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pzr {

class HeadlessBrowseView;

extern const char kListUsage[];

// `pzr-cli list`: what the post list would show for the profile of the program folder.
// Returns the exit code.
int runList(const std::filesystem::path& home, const std::vector<std::string>& args);

// The list as `list` prints it: the header, then one line per row.
void printList(const HeadlessBrowseView& view);

}  // namespace pzr
