#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

// The category vocabulary: four main categories, up to five groups each (the last one
// is the free-text "Tag" group), up to 36 values per group. Fixed for the whole run.
inline constexpr int kCatCount = 4;
inline constexpr int kGroupCount = 5;
inline constexpr int kValueCount = 36;

using CatNameTable = std::array<std::string_view, kCatCount>;
using GroupNameTable = std::array<std::array<std::string_view, kGroupCount>, kCatCount>;
using SubCatNameTable =
    std::array<std::array<std::array<std::string_view, kValueCount>, kGroupCount>, kCatCount>;

extern const CatNameTable CatNames;
extern const GroupNameTable GroupNames;    // empty where a category has no such group
extern const SubCatNameTable SubCatNames;  // empty slots, and nothing for "Tag"

// Safe lookups: an index out of range gives an empty text.
std::string_view catName(int cat);
std::string_view subCatName(int cat, int group, int value);

// One value of a group as a list shows it, with its tick.
struct GroupValue {
    int value = 0;  // index in the group
    std::string name;
    bool ticked = false;
};
// The named values of a category's group, sorted by name ignoring case, unticked.
std::vector<GroupValue> groupValues(int cat, int group);

// Index of the "Tag" group of a main category: 4, 4, 3, 2.
int tagGroup(int cat);

// "a0", "d27": group letter (a..d for groups 0..3) and the value index.
std::string subCatCode(int group, int value);

}  // namespace pzr
