#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pzr::dev {

// "%" and two hex digits become that byte; everything else is copied, "+" included (the
// client encodes a space as "%20"). A "%" without two hex digits stays as it is.
std::string percentDecode(std::string_view s);

// A request target as sent: the decoded path and the decoded query values, bytes as
// they came (Windows-1252 from the client).
struct Target {
    std::string path;
    std::vector<std::pair<std::string, std::string>> params;

    // The first value of `name`, or nullptr.
    const std::string* param(std::string_view name) const;
};

Target parseTarget(std::string_view raw);

// The raw target with the value of every query key that decodes to `key` written as "***".
std::string maskQueryValue(std::string_view raw, std::string_view key);

}  // namespace pzr::dev
