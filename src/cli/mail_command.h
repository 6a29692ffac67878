#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pzr {

extern const char kMailUsage[];

// `pzr-cli mail fetch | list [--sent] | read INDEX | send TO SUBJECT BODY [--quote TEXT
// [--quote-author NAME]] | delete [--sent] INDEX...`: the profile's mail as the mail window
// keeps it; indexes count in the box's order after sorting, as `list` prints them.
// `pzr-cli comment POSTID [--quote ID | --reply ID | --edit ID] BODY`: a comment on a post,
// as the editor sends it. Exit 0, 1 when the service refused or failed (or a check refused
// the text), 2 without a profile, 3 login refused, 64 for bad arguments.
int runMail(const std::filesystem::path& home, const std::vector<std::string>& args);
int runComment(const std::filesystem::path& home, const std::vector<std::string>& args);

}  // namespace pzr
