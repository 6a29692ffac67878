#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pzr {

extern const char kListUsage[];

// `pzr-cli list`: what the post list would show for the profile of the program folder.
// Returns the exit code.
int runList(const std::filesystem::path& home, const std::vector<std::string>& args);

}  // namespace pzr
