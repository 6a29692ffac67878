#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/listeners.h"
#include "browse/browse_view.h"
#include "browse/filters.h"
#include "browse/headless_view.h"
#include "browse/list_query.h"
#include "browse/menu_tree.h"

namespace pzr {

struct Activity;
class CacheTables;
class PostStore;
class Profile;
class UiPort;
class Watchlist;

inline constexpr char kComposingStatus[] = " Samenstellen van overzicht .. ";
inline constexpr char kAllGroups[] = "* Alle nieuwsgroepen";
inline constexpr char kAdvancedResultsHeader[] = "Geavanceerde zoekresultaten";

// The browsing state of the main window: the category tree and its selection, the
// current list (key, sub key, header, rows) and the operations that change them. The
// quick filters live in the settings (`New`, `Rate`, `Kill`), as they are persisted.
class Browser {
public:
    // What browsing asks of other features: the open post and opening one (QuickView), and
    // looking a post number up on the service when the store does not have it.
    struct Links {
        std::function<int32_t()> openPostId;
        std::function<void(const ListRow&)> openPost;
        std::function<void(const std::string& number)> lookUpNumber;
    };
    Browser(Profile& profile, PostStore& store, const CacheTables& tables, Watchlist& watchlist,
            UiPort& ui, Activity& activity, Links links = {});

    // The window's navigation panel and post list; without them the browser keeps its
    // lists to itself (a program without a window).
    void attachViews(NavigationView* navigation, PostListView* list);
    void attachView(BrowseView& view) { attachViews(&view, &view); }

    // A watched post changed in an update.
    Listeners<> watchedPostChanged;

    // ---- Category tree
    // Rebuilds the tree from the profile's filters; writes the default filters first
    // when the profile has no filter section at all. No user: no tree.
    void Makemenu();
    // Makemenu for the same profile read again (its configuration saved): the node
    // selected stays selected when the tree still has it (the list of a changed filter
    // follows it) and the list shown is built again with the new settings; when the node
    // is gone, the overview.
    void rereadKeepingList();
    const MenuTree& tree() const { return tree_; }
    int selectedNode() const { return selected_; }  // -1: none
    // The tree's selection changed without a click (right-click selects).
    void setSelectedNode(int node);
    // A click on a node: builds its list.
    void clickNode(int node);
    // The caption of "Filter verwijderen" for a node; nullopt: disabled.
    std::optional<std::string> filterDeleteCaption(int node) const;
    // Asks, deletes the filter from the profile (the others keep their order) and
    // rebuilds the tree. False when not deleted.
    bool deleteFilter(int node);

    // ---- New-post counts
    // After an update: every node pending, then countNewPosts.
    void recountNewPosts();
    // Counts the pending nodes (only with `CalcNew`), then runs the watchlist check,
    // which gives the controls back.
    void countNewPosts();

    // ---- Lists
    void BuildList(const std::string& listKey, const std::string& subKey,
                   const std::string& header);
    // BuildList with the current key, sub key and header (after a quick filter, ...).
    void rebuildList();
    // The toolbar button "Nieuw": overview node, new-only filter on, "Nieuw binnen".
    void showNewArrivals();
    // The end of an update: the "Nieuw binnen" list, and with selectFirstNode the
    // overview node selected first and the tree counts after it. Nothing without a list
    // view (a program without a window).
    void showNewPosts(bool selectFirstNode);
    // The search box's text, and putting one into it.
    std::string searchText() { return nav_->searchText(); }
    void setSearchText(const std::string& text) { nav_->setSearchText(text); }
    // The search box with "doorzoek lokaal": a title or post-number search.
    void searchLocal();
    // The advanced search's list: its query's rows under its own header, as an
    // ordinary list; the list key, sub key and header stay. The number of posts found;
    // nullopt while the list is busy (an update).
    std::optional<int64_t> showAdvancedResults(const SqlStatement& query);
    // No profile any more: an empty list under an empty header.
    void clearList();
    // Runs a query and appends one row per post.
    void PopulateList(const SqlStatement& query);
    // Appends the no-results row.
    void appendNoResultsRow();

    const std::string& CurrentListKey() const { return currentListKey_; }
    const std::string& CurrentSubKey() const { return currentSubKey_; }
    const std::string& CurrentHeader() const { return currentHeader_; }
    ListKind listKind() const { return listKind_; }
    const std::vector<ListRow>& rows() const { return rows_; }
    bool listEnabled() const { return listEnabled_; }
    // The query of the last list built (for bug reports).
    const SqlStatement& lastQuery() const { return lastQuery_; }

    // ---- Watchlist view
    // The toolbar's "Watchlist": its column layout, the list page, entries whose post is
    // gone dropped, then the current folder.
    void openWatchlist();
    // The watchlist view of the current folder, with its folder counts.
    void showWatchlist();
    // A sort mode chosen on a page: the list view sorts by it from the next list on.
    void chooseSortMode(int mode, bool reversed) { list_->showSortMode(mode, reversed); }
    // The watchlist changed: the watchlist view shown again, or the marks of another list
    // redrawn.
    void watchlistChanged() {
        if (listKind_ == kWatchlistList)
            showWatchlist();
        else
            list_->watchlistMarksChanged();
    }

    // ---- A list its owner fills (the member's own posts)
    // Its look, header and waiting row shown, the tree disabled; the owner holds the list
    // lock meanwhile.
    void beginOwnPostsList();
    // Its rows, and the tree enabled again.
    void showOwnPostsList(std::vector<ListRow> rows);

    // ---- Quick filters: a left click, and the right button pressed on a button.
    void quickFilterClick(QuickButton button);
    void quickFilterRightPress(QuickButton button);

    // ---- Newsgroups
    // Refills the group list: "* Alle nieuwsgroepen", then the names of the groups not
    // in `Groepsfilter`, sorted ignoring case.
    std::vector<std::string> refreshGroupList();
    // A group chosen in the list: its posts (list key "00"). False when the item names
    // no group ("* Alle nieuwsgroepen").
    bool showNewsgroup(const std::string& item);
    // A newsgroup named by its number: selected in the group list and shown.
    void zoomToGroup(const std::string& id);

private:
    void selectOverview();
    // The list key "New": the overview.
    void showOverview();
    void newOnlyOff();
    // A title search may use the title index: it is there and brought up to date.
    bool titleIndexReady();
    // A page of a common search text from the newest posts, when they hold a whole page
    // of it (else rows_ stays empty: the index answers).
    void walkNewestFirst(const std::string& titleWords, const std::string& listKey,
                         const std::string& subKey, ListFilters filters);
    // The rows just read, shown: category header rows when sorted by "Cat", the
    // no-results row for none.
    void showBuiltRows(uint32_t headerColour);

    Links links_;
    Profile& profile_;
    PostStore& store_;
    const CacheTables& tables_;
    Watchlist& watchlist_;
    UiPort& ui_;
    Activity& activity_;
    HeadlessBrowseView headless_;
    NavigationView* nav_ = &headless_;
    PostListView* list_ = &headless_;

    MenuTree tree_;
    int selected_ = -1;
    std::string currentListKey_ = "X";
    std::string currentSubKey_;
    std::string currentHeader_ = "Overzicht";
    ListKind listKind_ = kOrdinaryList;
    std::vector<ListRow> rows_;
    bool listEnabled_ = false;
    SqlStatement lastQuery_;
    uint64_t builds_ = 0;                  // tells whether a list was built while a hook ran
    std::filesystem::path statisticsFor_;  // the store whose planner statistics are checked
};

}  // namespace pzr
