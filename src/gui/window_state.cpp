/*
 * Stores the column layout per list kind in the profile file and derives the window's sizes from
 * the base font size. Reading and writing use the same section and key names, so a change to one
 * must be made in the other. switchColumnLayout() joins the two when another kind of list is
 * shown.
 */
#include "gui/window_state.h"

#include "base/ini.h"
#include "profile/profile.h"

namespace pzr {
namespace {

std::string layoutSection(ListKind kind) {
    return "PZRList" + std::to_string(int(kind));
}

// Rounds num / den to the nearest integer, ties to even (as the sizes were always
// computed).
int roundHalfEven(int64_t num, int64_t den) {
    // With a positive den the remainder can be brought into 0..den-1. A tie then goes to the even
    // neighbour: 11/2 gives 5 remainder 1 and becomes 6, while 13/2 gives 6 remainder 1 and stays
    // 6.
    if (den < 0) num = -num, den = -den;
    int64_t q = num / den, r = num % den;
    if (r < 0) r += den, q -= 1;  // floor division
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    return int(q);
}

}  // namespace

ColumnLayout readColumnLayout(const IniFile& ini, ListKind kind,
                              const std::array<int, kPersistedColumns>& defaultWidths) {
    ColumnLayout l;
    const std::string sec = layoutSection(kind);
    for (int c = 0; c < kPersistedColumns; ++c) {
        // A missing key leaves column c at place c with its default width.
        l.position[c] = int(ini.readInteger(sec, "col" + std::to_string(c), c));
        l.width[c] = int(ini.readInteger(sec, "colw" + std::to_string(c), defaultWidths[c]));
    }
    l.SortCol = int(ini.readInteger(sec, "SortCol", 1));
    // A new profile shows the newest posts first.
    l.SortDir = int(ini.readInteger(sec, "SortDir", 1));
    return l;
}

void writeColumnLayout(IniFile& ini, ListKind kind, const ColumnLayout& layout) {
    const std::string sec = layoutSection(kind);
    for (int c = 0; c < kPersistedColumns; ++c) {
        ini.writeInteger(sec, "col" + std::to_string(c), layout.position[c]);
        ini.writeInteger(sec, "colw" + std::to_string(c), layout.width[c]);
    }
    ini.writeInteger(sec, "SortCol", layout.SortCol);
    ini.writeInteger(sec, "SortDir", layout.SortDir == 1 ? 1 : 0);
}

std::optional<ColumnLayout> switchColumnLayout(
    Profile& profile, ListKind shown, const ColumnLayout& current, ListKind next,
    const std::array<int, kPersistedColumns>& defaultWidths, std::string* error) {
    if (shown == next) return std::nullopt;
    // The layout on screen is saved before the other one is read. A failed save does not stop the
    // switch; its message goes to `error`.
    profile.edit([&](IniFile& ini) { writeColumnLayout(ini, shown, current); }, error);
    return readColumnLayout(IniFile::load(profile.profileFile()), next, defaultWidths);
}

FontSizes Lettergrootte(int L) {
    // Only the post list's font and date column use the limited size. For L = 20, Lc is 16, so the
    // font is 13 and the column 77 + 70 = 147, while the other sizes follow 20.
    const int Lc = std::clamp(L, 10, 16);
    FontSizes f{};
    f.listHeaderPanelHeight = roundHalfEven(L, 2) + L + 5;
    f.watchlistStripHeight = roundHalfEven(L, 3) + L + 2;
    f.listHeaderFont = L - 2;
    f.statusBarFont = L - 3;
    f.statusPanel0Width = roundHalfEven(3 * int64_t(L) * L, 10) + 50;
    f.pageControlFont = L - 3;
    f.postListHeaderFont = L - 3;
    f.postListHeaderHeight = L + 6;
    f.postListFont = Lc - 3;
    f.dateColumnWidth = roundHalfEven(3 * int64_t(Lc) * Lc, 10) + 70;
    f.watchlistLabelFont = L - 4;
    f.watchlistLabelGaps = {roundHalfEven(9 * int64_t(L) * 2, 3), 9 * L,
                            roundHalfEven(27 * int64_t(L), 2), 9 * L};
    return f;
}

}  // namespace pzr
