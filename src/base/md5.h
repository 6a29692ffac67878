#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pzr {

// MD5 digest as 32 lower-case hex digits.
std::string md5Hex(std::string_view data);

// Digest of a file's bytes; nullopt when the file cannot be read.
std::optional<std::string> md5FileHex(const std::filesystem::path& file);

}  // namespace pzr
