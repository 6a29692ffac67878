#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "browse/list_row.h"

namespace pzr {

class MenuTree;

// Header bar colours (0x00BBGGRR): the "Nieuw binnen" list has its own.
inline constexpr uint32_t kHeaderColour = 0xC38D53;
inline constexpr uint32_t kNewArrivalsHeaderColour = 0x0000D1;

// What the browsing core asks of the main window: the category tree, the newsgroup
// list, the search box, the quick-filter buttons, the list header and the post list.
// The Qt window implements it over its widgets, pzr-cli over a terminal, tests record
// it. Every call is on the user-interface thread.
class BrowseView {
public:
    virtual ~BrowseView() = default;

    // The search box `Zoeken`, and its choice between "doorzoek lokaal" (`Filter1`) and
    // "doorzoek online" (`Filter4`).
    virtual std::string searchText() = 0;
    virtual void clearSearchText() = 0;
    virtual void selectLocalSearch() = 0;

    // Before a list is built: the ordinary list's look (single whole-row selection
    // without drawn selection, "WL" shown, own-post columns hidden, the column layout of
    // list kind 0).
    virtual void prepareOrdinaryList() = 0;
    // Status bar panel 1, repainted at once.
    virtual void setStatusText(const std::string& text) = 0;
    virtual void setTreeEnabled(bool enabled) = 0;
    // `ListHeader` and the header bar. The text is shown as it is: a "&" is a "&".
    virtual void showHeader(const std::string& header, uint32_t colour) = 0;
    // The post list's sort column (2 is "Cat": the core then adds category header rows).
    virtual int sortColumn() = 0;
    // The rows of the new list, in query order; the view sorts them by its sort column
    // and direction. A disabled list shows only the no-results row.
    virtual void showRows(const std::vector<Rec_ListNode_Extended>& rows, bool enabled) = 0;
    // The "Overzicht" tab; the watchlist folder bar gets the header colour and height 0.
    virtual void showOverviewPage(uint32_t headerColour) = 0;

    // The tree was rebuilt (nothing selected) / a node is selected by the core / a
    // node's count changed.
    virtual void showTree(const MenuTree& tree) = 0;
    virtual void selectNode(int node) = 0;
    virtual void nodeChanged(int node) = 0;

    // The newsgroup list `GroepenBox`, first item selected.
    virtual void showGroups(const std::vector<std::string>& items) = 0;
    // The quick-filter buttons follow the states in the settings.
    virtual void quickFiltersChanged() = 0;

    // The open post (`CurrentPost`), and opening one (QuickView).
    virtual int32_t openPostId() = 0;
    virtual void openPost(const Rec_ListNode_Extended& row) = 0;
    // Looks a post number up on the server; when found, it stores the post and
    // rebuilds the current list.
    virtual void RetroFind(const std::string& number) = 0;
    // A watched post changed: flash the toolbar button "Watchlist".
    virtual void startWatchlistFlash() = 0;
};

}  // namespace pzr
