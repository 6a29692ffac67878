#pragma once
#include <array>
#include <string>

namespace pzr::dev {

// The category vocabulary as the service hands it out: four main categories, each with up
// to four coded groups "a".."d" (the free-text "Tag" group has no codes). Only the number
// of values per group matters here; a code is the group letter plus the value index.
inline constexpr int kCategoryCount = 4;
inline constexpr int kGroupCount = 4;
inline constexpr std::array<std::array<int, kGroupCount>, kCategoryCount> kGroupSizes{{
    {11, 10, 8, 34},  // Beeld: Formaat, Bron, Ondertitels, Genre
    {9, 6, 10, 27},   // Geluid: Formaat, Bron, Bitrate, Genre
    {14, 5, 13, 0},   // Spelletjes: Platform, Formaat, Genre
    {6, 26, 0, 0},    // Applicaties: Platform, Genre
}};

inline std::string subcategoryCode(int group, int value) {
    return std::string(1, char('a' + group)) + std::to_string(value);
}

}  // namespace pzr::dev
