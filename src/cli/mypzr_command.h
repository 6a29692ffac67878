#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pzr {

extern const char kMyPzrUsage[];

// "mypzr list | status ID | delete ID REDEN": one's own posts.
int runMyPzr(const std::filesystem::path& home, const std::vector<std::string>& args);
// "par request|offer ID N [--blocksize GROOTTE]": PAR blocks asked for or offered.
int runPar(const std::filesystem::path& home, const std::vector<std::string>& args);

}  // namespace pzr
