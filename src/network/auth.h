#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace pzr {

// The request password of a signed request: MD5 over the upper-cased (ASCII) text of
// the client constant, the full request URL, the user's password and the application
// hash, taken over its Windows-1252 bytes.
std::string AuthPassword(std::string_view url, std::string_view password, std::string_view appHash);

// The application hash: MD5 of a program file (empty when it cannot be read).
std::string GetMD5(const std::filesystem::path& programFile);
// The hash of the running program file, computed once.
std::string GetMD5();

}  // namespace pzr
