#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pzr {

// Whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& file);

// Writes through a temporary file in the same folder and renames it over the target,
// so a crash never leaves half a file. On failure returns false with a reason in
// `error` (when given) and leaves the old file as it was.
bool writeFileAtomic(const std::filesystem::path& file, std::string_view data,
                     std::string* error = nullptr);

// The program folder: $PZR_HOME when set, else the folder of the running executable.
std::filesystem::path programDir();

}  // namespace pzr
