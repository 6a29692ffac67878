#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "browse/list_row.h"

namespace pzr {

// The post list's fourteen columns.
enum ListColumn : int {
    kColS = 0,
    kColDatum,
    kColCat,
    kColRtg,
    kColTitel,
    kColL,
    kColAanmelder,
    kColWL,
    kColBestandsnaam,
    kColNieuwsgroepen,
    kColKudos,
    kColReposts,
    kColVerzoek,
    kColBerichten,
    kListColumns
};

// What a cell needs from outside its row.
struct CellContext {
    int ratingSetting = 100;                      // the `Rating` setting
    std::function<bool(int32_t id)> inWatchlist;  // "|" + ID + "*" in the watchlist
    std::function<std::string(const std::string&)>
        groupNames;  // the names of Groups (groupNamesOf)
};

bool isPseudoRow(const ListRow& r);
bool isCategoryHeader(const ListRow& r);

// "dd-mm-yy (hh:mm)" of a Unix time in local time; empty for 0.
std::string listDate(int64_t stamp);

std::string cellText(const ListRow& r, int column, bool selected, const CellContext& ctx);
// Empty: no hint.
std::string cellHint(const ListRow& r, int column, const CellContext& ctx);

// The rating picture 0..10; a `Rating` setting of 0 or less counts as 1.
int ratingPicture(int32_t rating, int ratingSetting);

// Background of a cell as 0x00BBGGRR, or -1 for the list's own background.
int64_t cellBackground(const ListRow& r, int column, bool selected, int rowIndex);

struct CellFont {
    bool bold = false;
    int pointSize = 0;    // 0: the list's size
    int64_t colour = -1;  // 0x00BBGGRR; -1: the list's colour
};
CellFont cellFont(const ListRow& r, int column, bool selected, bool newBold, bool ownPostsView);

// Sorting: compareRows compares two rows by a column (ties: the greater Stamp first); the
// direction is applied on top of it.
int compareRows(const ListRow& a, const ListRow& b, int column, int sortMode,
                const CellContext& ctx);
void sortRows(std::vector<ListRow>& rows, int column, bool descending, int sortMode,
              const CellContext& ctx);

// The watchlist's context menu: which items are enabled for a selection.
struct WatchlistMenuState {
    bool copyFileName = false, copyNumber = false, moveTo = false, remove = false;
};
WatchlistMenuState watchlistMenuState(int selectedRows, const std::string& focusedFName);

struct SortState {
    int column = kColDatum;
    bool descending = true;
};
// A left click on a header: column 2 ascending; the sort column again reverses; a new
// column sorts descending for "Datum" and "Rtg", ascending otherwise.
SortState sortAfterHeaderClick(SortState current, int column);
// After a header click: pseudo-rows out, category headers in for column 2, sorted.
void resortRows(std::vector<ListRow>& rows, const SortState& sort, int sortMode,
                const CellContext& ctx);

}  // namespace pzr
