#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pzr::dev {

struct Newsgroup {
    int64_t id = 0;
    std::string name;
};

// Lines "identifier<TAB>name"; "#" lines, empty lines and lines without a numeric
// identifier are skipped.
std::vector<Newsgroup> parseNewsgroups(std::string_view tsv);

// newsgroups.tsv as it was at build time; the client's build lays out the same list.
std::string_view builtinNewsgroups();

}  // namespace pzr::dev
