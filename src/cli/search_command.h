#pragma once
#include <filesystem>
#include <string>

namespace pzr {

// `pzr-cli search --online TEXT`: the online search, then the list as `list --search
// TEXT` prints it. 1 when the search was refused or answered with a message.
int runOnlineSearch(const std::filesystem::path& home, const std::string& text);

// `pzr-cli find ID`: the post number as the search box takes it (fetched from the
// service when the store does not have it), then the list.
int runFind(const std::filesystem::path& home, const std::string& id);

}  // namespace pzr
