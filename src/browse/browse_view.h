#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "browse/list_row.h"

namespace pzr {

class MenuTree;

// Header bar colours (0x00BBGGRR): the "Nieuw binnen" list has its own.
inline constexpr uint32_t kHeaderColour = 0xC38D53;
inline constexpr uint32_t kNewArrivalsHeaderColour = 0x0000D1;

// The kind of list shown; each keeps its own column layout.
enum ListKind { kOrdinaryList = 0, kWatchlistList = 1, kMyPZRList = 2 };

// The list of one's own posts: its header, and its row while it is fetched.
inline constexpr char kOwnPostsHeader[] = "MyPZR";
inline constexpr uint32_t kOwnPostsHeaderColour = 0xA440A4;
inline constexpr char kOwnPostsPending[] =
    "Bezig met ophalen van spotgegevens .. een ogenblik geduld";

// The navigation panel as the browsing core sees it: the search box, the category
// tree, the newsgroup list and the quick-filter buttons. Every call is on the
// user-interface thread.
class NavigationView {
public:
    virtual ~NavigationView() = default;

    // The search box `Zoeken`, and its choice between "doorzoek lokaal" (`Filter1`) and
    // "doorzoek online" (`Filter4`).
    virtual std::string searchText() = 0;
    virtual void setSearchText(const std::string& text) = 0;
    virtual void clearSearchText() = 0;
    virtual void selectLocalSearch() = 0;

    virtual void setTreeEnabled(bool enabled) = 0;
    // The tree was rebuilt (nothing selected) / a node is selected by the core / a
    // node's count changed.
    virtual void showTree(const MenuTree& tree) = 0;
    virtual void selectNode(int node) = 0;
    virtual void nodeChanged(int node) = 0;

    // The newsgroup list `GroepenBox`, first item selected.
    virtual void showGroups(const std::vector<std::string>& items) = 0;
    // The quick-filter buttons follow the states in the settings.
    virtual void quickFiltersChanged() = 0;
    // The newsgroup list shows this group as chosen.
    virtual void selectGroup(const std::string& name) {}
};

// The post list as the browsing core sees it: its header bar and its rows.
class PostListView {
public:
    virtual ~PostListView() = default;

    // Before a list is built: the look of a list of `kind` (selection, shown columns,
    // the column layout of that kind).
    virtual void prepareList(ListKind kind) = 0;
    // `ListHeader` and the header bar. The text is shown as it is: a "&" is a "&".
    virtual void showHeader(const std::string& header, uint32_t colour) = 0;
    // The post list's sort column (2 is "Cat": the core then adds category header rows).
    virtual int sortColumn() = 0;
    // The rows of the new list, in query order; the view sorts them by its sort column
    // and direction. A disabled list shows only the no-results row.
    virtual void showRows(const std::vector<ListRow>& rows, bool enabled) = 0;
    // The "Overzicht" tab; the watchlist folder bar gets the header colour and height 0.
    virtual void showOverviewPage(uint32_t headerColour) = 0;
    // The watchlist folder bar, shown with the count of every folder (0: all) and the
    // folder the list shows.
    virtual void showWatchlistFolders(const std::array<int, 5>& counts, int current) {}
    // The watchlist marks of the rows shown changed.
    virtual void watchlistMarksChanged() {}
    // The order within a category (`SortMode`) and the sort direction chosen with it
    // (descending when `reversed`): the rows are sorted so from the next list on.
    virtual void showSortMode(int mode, bool reversed) {}
};

// Both, for a program without a window and for tests.
class BrowseView : public NavigationView, public PostListView {};

}  // namespace pzr
