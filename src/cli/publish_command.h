#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pzr {

extern const char kPublishUsage[];

// `pzr-cli publish --title T --category C --subcategory N --scheme S (--name BASE --files N
// | --playlist FILE) --group G [--group G ...] [--tick b2 ...] [--link URL] [--picture URL]
// [--tag TAG] [--description TEXT] [--edit ID]`: a post announced (or one's own changed)
// as the form "Toevoegen" sends it. Prints the post's number. Exit 0, 1 when a check or
// the service refused, 2 without a profile, 3 login refused, 64 for bad arguments.
int runPublish(const std::filesystem::path& home, const std::vector<std::string>& args);

}  // namespace pzr
