#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pzr {

extern const char kShowUsage[];

// `pzr-cli show ID [--refresh] [--page N] [--filter F] [--moderator] [--html]`: opens the
// post as the details page does and writes its page to cache/post.html. Exit 0 (also
// for "na" or an empty details reply: nothing written), 1 on a failed request, 3 when
// the login is refused, 64 for bad arguments.
int runShow(const std::filesystem::path& home, const std::vector<std::string>& args);

}  // namespace pzr
