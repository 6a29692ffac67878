#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/page_text.h"

namespace pzr {

struct GroupEntry;

// How a post's files are numbered: its file count and first number (0 or unreadable
// counts as 1), and for audio posts the track titles.
struct FileNaming {
    std::string Files;
    std::string FStart;
    const std::vector<std::string>* tracks = nullptr;
};

// The name of file `index` (0-based) of base name `base` under naming scheme `scheme`:
// 1 RAR volumes, 2 ACE volumes, 3 numbered zip, 4 numbered parts, 5 track list,
// 6 RAR parts; empty for another scheme.
std::string MakeFilename(std::string_view base, int index, int scheme, const FileNaming& naming);

// One row of the track list: three cells, even rows shaded; `cache` is the cache
// folder's address.
PageText MakeFileStatus(bool plainRow, std::string_view base, int scheme, int index,
                        const PageText& cache, const FileNaming& naming);

// The names of the groups listed in `groups` ("|"-separated numbers), in that order;
// "Groepen onbekend" when none is known.
std::vector<std::string> ParseGroups(std::string_view groups, const std::vector<GroupEntry>& table);

}  // namespace pzr
