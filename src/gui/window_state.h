#pragma once
#include <array>
#include <optional>
#include <string>

#include "browse/browse_view.h"

namespace pzr {

class IniFile;
class Profile;

// What only the window keeps in the profile file: the post list's column layout per
// list kind (sections "PZRList0" to "PZRList2") and the sizes that follow the base font
// size.

constexpr int kPersistedColumns = 10;

struct ColumnLayout {
    std::array<int, kPersistedColumns> position{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // display position
    std::array<int, kPersistedColumns> width{};
    int SortCol = 1;
    int SortDir = 1;  // 0 ascending, 1 descending (the newest first)
};

ColumnLayout readColumnLayout(const IniFile& ini, ListKind kind,
                              const std::array<int, kPersistedColumns>& defaultWidths);
void writeColumnLayout(IniFile& ini, ListKind kind, const ColumnLayout& layout);

// Saves the layout shown (`current`, of kind `shown`) and returns the stored layout of
// `next`; nullopt when the kind does not change.
std::optional<ColumnLayout> switchColumnLayout(
    Profile& profile, ListKind shown, const ColumnLayout& current, ListKind next,
    const std::array<int, kPersistedColumns>& defaultWidths, std::string* error = nullptr);

// Derived sizes of the main window for a base font size (points).
struct FontSizes {
    int listHeaderPanelHeight;
    int watchlistStripHeight;
    int listHeaderFont;
    int statusBarFont;
    int statusPanel0Width;
    int pageControlFont;
    int postListHeaderFont;
    int postListHeaderHeight;
    int postListFont;
    int dateColumnWidth;  // also its minimum width
    int watchlistLabelFont;
    std::array<int, 4> watchlistLabelGaps;  // distance of labels 2..5 from the one before
};
FontSizes Lettergrootte(int L);

}  // namespace pzr
