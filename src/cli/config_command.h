#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pzr {

extern const char kConfigUsage[];

// `pzr-cli config get KEY`, `pzr-cli config set KEY VALUE [KEY VALUE ...]`: a value of
// the profile in use as the configuration dialog shows it, and changing values with the
// dialog's checks and saving them as "Opslaan" does. Exit 0, 1 when the values are
// refused or cannot be written, 64 for bad arguments or an unknown key.
int runConfig(const std::filesystem::path& home, const std::vector<std::string>& args);

// `pzr-cli profile use NAME`: names a profile of the folder in the selector. Exit 0, 2
// when the folder has no such profile, 64 for bad arguments.
int runProfile(const std::filesystem::path& home, const std::vector<std::string>& args);

}  // namespace pzr
