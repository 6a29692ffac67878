/*
 * Turns choices in the navigation panel into queries and hands the resulting rows to the list
 * view. Tree clicks, searches, newsgroups and quick filters go through BuildList, which composes a
 * statement, fills rows_ and shows them; the watchlist, advanced results and own posts fill rows_
 * by their own path. Those paths leave the current list key, sub key and header alone, so
 * rebuildList can return to the list before them. Makemenu must have built a tree first, since
 * BuildList does nothing on an empty one. Settings are changed before a build because the build
 * reads them.
 */
#include "browse/browser.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "base/ini.h"
#include "base/text.h"
#include "port/activity.h"
#include "port/ui_port.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/post_store.h"
#include "watchlist/watchlist.h"

namespace pzr {
namespace {
// Title changes a search takes into the index itself (some tens of milliseconds).
constexpr int64_t kTitleChangesTakenAtSearch = 20000;
}  // namespace

// The profile, store, tables, watchlist, port and activity are passed by reference and must
// outlive this object if the members are references to them.
Browser::Browser(Profile& profile, PostStore& store, const CacheTables& tables,
                 Watchlist& watchlist, UiPort& ui, Activity& activity, Links links)
    : links_(std::move(links)),
      profile_(profile),
      store_(store),
      tables_(tables),
      watchlist_(watchlist),
      ui_(ui),
      activity_(activity) {}

void Browser::attachViews(NavigationView* navigation, PostListView* list) {
    // A null view is replaced by headless_, so the methods call nav_ and list_ without testing
    // them. showNewPosts recognises a missing window by the same pointer.
    nav_ = navigation ? navigation : &headless_;
    list_ = list ? list : &headless_;
}

// ---- Category tree

void Browser::Makemenu() {
    tree_ = MenuTree{};
    // Node numbers belong to one tree, so the selection cannot survive a rebuild;
    // rereadKeepingList restores it by path.
    selected_ = -1;
    if (profile_.hasUser()) {
        const auto file = profile_.profileFile();
        IniFile ini = IniFile::load(file);
        if (hasNoFilterSections(ini)) {
            writeDefaultFilters(ini);
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            ini.save(file);  // unsaved, the defaults still show now and are written next time
        }
        tree_ = MenuTree::fromProfile(ini);
    }
    nav_->showTree(tree_);
}

// Rebuilds the tree from the profile and finds the selected node again by its path, as its number
// may have changed. When that node is gone the overview is shown instead.
void Browser::rereadKeepingList() {
    std::optional<std::string> path;
    std::string nodeKey;
    if (tree_.valid(selected_)) {
        path = tree_.path(selected_);
        // Must be read before Makemenu replaces the tree this number refers to.
        nodeKey = nodeChoice(tree_, selected_).listKey;
    }
    Makemenu();
    const std::optional<int> node = path ? tree_.find(*path) : std::nullopt;
    if (path && !node) return showOverview();
    if (node) {
        selected_ = *node;
        nav_->selectNode(selected_);
        // The key is renewed only when the list came from this node. A list from elsewhere, such
        // as a newsgroup with key "00", keeps its own key.
        if (currentListKey_ == nodeKey) currentListKey_ = nodeChoice(tree_, *node).listKey;
    }
    if (listKind_ == kWatchlistList)
        showWatchlist();
    else
        rebuildList();
}

void Browser::setSelectedNode(int node) {
    // Only records the choice: no view is told and no list is built. An invalid number becomes -1,
    // for which BuildList selects the overview.
    selected_ = tree_.valid(node) ? node : -1;
}

void Browser::selectOverview() {
    if (tree_.empty()) return;
    selected_ = MenuTree::kOverview;
    nav_->selectNode(selected_);
}

void Browser::newOnlyOff() {
    if (!profile_.settings().New) return;
    profile_.settings().New = false;
    nav_->quickFiltersChanged();
}

void Browser::clickNode(int node) {
    if (!tree_.valid(node)) return;
    selected_ = node;
    ui_.hideLoading();
    // This and the clearing of the search box come before BuildList, which takes both the settings
    // and the search text into the query.
    if (profile_.settings().DisableNew) newOnlyOff();
    const ListChoice c = nodeChoice(tree_, node);
    if (c.clearSearch) nav_->clearSearchText();
    BuildList(c.listKey, c.subKey, c.header);
}

std::optional<std::string> Browser::filterDeleteCaption(int node) const {
    if (!tree_.isFilter(node)) return std::nullopt;
    return "Filter \"" + tree_[node].Caption + "\" verwijderen";
}

bool Browser::deleteFilter(int node) {
    if (!tree_.isFilter(node)) return false;
    const Rec_MenuNode filter = tree_[node];
    if (ui_.message("Weet je zeker dat je het filter \"" + filter.Caption + "\" wilt verwijderen ?",
                    UiPort::Icon::Question, UiPort::Buttons::OkCancel) != UiPort::Answer::Ok)
        return false;
    const auto file = profile_.profileFile();
    IniFile ini = IniFile::load(file);
    // The file is loaded after the question is answered, so the deletion applies to its contents
    // at that moment.
    ini.deleteKey(filterSection(filter.CatId), filter.Caption);
    std::string error;
    const bool saved = ini.save(file, &error);
    if (!saved) ui_.message(error, UiPort::Icon::Error);
    // Runs after a failed save too: the tree is read from the file again, so a filter that could
    // not be removed there stays visible.
    Makemenu();
    return saved;
}

// ---- New-post counts

void Browser::recountNewPosts() {
    nav_->setTreeEnabled(false);
    for (int i = 0; i < tree_.size(); ++i) {
        tree_[i].NewCount = 0;
        // countNewPosts handles only nodes with this mark, so every node is marked before it
        // starts.
        tree_[i].CountPending = 1;
        nav_->nodeChanged(i);
    }
    countNewPosts();
}

void Browser::countNewPosts() {
    // The watchlist check gives the controls back however the counting ends.
    std::exception_ptr failed;
    if (profile_.settings().CalcNew) {
        try {
            const ListFilters filters = ListFilters::from(profile_.settings());
            for (int i = 0; i < tree_.size(); ++i) {  // index order is depth-first order
                if (!tree_[i].CountPending) continue;
                Query q = store_.query(newPostCountQuery(tree_, i, filters));
                tree_[i].NewCount = q.next() ? int32_t(q.integer("n")) : 0;
                // Cleared only after the query succeeded. When one throws, this node and those
                // after it keep their mark, and a later call goes on from there.
                tree_[i].CountPending = 0;
                nav_->nodeChanged(i);
            }
        } catch (...) {
            // Held back until the watchlist check has run, then thrown on to the caller.
            failed = std::current_exception();
        }
    }
    if (watchlist_.reportChangedPosts()) watchedPostChanged();
    if (failed) std::rethrow_exception(failed);
}

// ---- Lists

void Browser::BuildList(const std::string& listKey, const std::string& subKey,
                        const std::string& header) {
    // A refused call leaves the current list and its remembered key as they were.
    if (tree_.empty() || activity_.listBusy) return;
    // A build started from within this one raises builds_ again, so comparing the two numbers
    // later shows whether this list has been replaced.
    const uint64_t build = ++builds_;
    listKind_ = kOrdinaryList;
    list_->prepareList(listKind_);
    nav_->selectLocalSearch();
    ui_.setStatusText(kComposingStatus);
    nav_->setTreeEnabled(false);
    currentListKey_ = listKey;
    currentSubKey_ = subKey;
    currentHeader_ = header;
    if (listKey == "New") {
        // Goes through BuildList once more with key "X", which replaces the key just stored and
        // enables the tree at its end.
        showOverview();
        return;
    }
    if (!tree_.valid(selected_)) selectOverview();

    const auto start = std::chrono::steady_clock::now();
    const Settings& settings = profile_.settings();
    ListFilters filters = ListFilters::from(settings);
    filters.titleIndex = titleIndexReady();
    ListQuery q =
        composeListQuery(listKey, subKey, header, nav_->searchText(), filters, tree_, selected_);
    const uint32_t colour = q.header == "Nieuw binnen" ? kNewArrivalsHeaderColour : kHeaderColour;
    rows_.clear();
    list_->showHeader(q.header, colour);
    lastQuery_ = std::move(q.statement);
    try {
        // Statistics are ensured once per store file; the name is recorded only after success, so
        // a failure is tried again at the next list.
        if (statisticsFor_ != store_.file()) {
            store_.ensureStatistics();
            statisticsFor_ = store_.file();
        }
        // The walk leaves either a full page or no rows at all, so an empty rows_ means that the
        // complete query must still run.
        if (!q.titleWords.empty()) walkNewestFirst(q.titleWords, listKey, subKey, filters);
        if (rows_.empty()) PopulateList(lastQuery_);
    } catch (...) {
        // A failed query must not leave the tree disabled.
        nav_->setTreeEnabled(true);
        throw;
    }

    // Nothing was found, but the search was for a number: the lookup may fetch that post and build
    // the list itself.
    if (rows_.empty() && q.searchNumber > 0) {
        nav_->selectLocalSearch();
        if (links_.lookUpNumber) links_.lookUpNumber(std::to_string(q.searchNumber));
        if (builds_ != build) return;  // found: the list was rebuilt with the post
    }
    // Counted before showBuiltRows, which can add rows that are no posts. A post that is already
    // open is not opened again.
    if (rows_.size() == 1 && settings.QuickView) {
        const int32_t open = links_.openPostId ? links_.openPostId() : 0;
        if (open != rows_.front().ID && links_.openPost) links_.openPost(rows_.front());
    } else {
        // Measured before the rows are shown, so the time covers composing and querying but not
        // the display.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        ui_.setStatusText(" Overzicht gepresenteerd in " + std::to_string(ms) + " milliseconden.");
    }
    showBuiltRows(colour);
    nav_->setTreeEnabled(true);
}

// Shared end of BuildList and showAdvancedResults. Afterwards rows_ can hold category headers or
// the no-results row, so a count of posts has to be taken before this call.
void Browser::showBuiltRows(uint32_t headerColour) {
    if (list_->sortColumn() == 2) InsertBreakLines(rows_);
    if (rows_.empty())
        appendNoResultsRow();
    else
        listEnabled_ = true;
    list_->showRows(rows_, listEnabled_);
    list_->showOverviewPage(headerColour);
}

// Tries a cheaper query limited to recently updated posts. `filters` is a copy, so the limit does
// not reach the complete query that BuildList may run afterwards.
void Browser::walkNewestFirst(const std::string& titleWords, const std::string& listKey,
                              const std::string& subKey, ListFilters filters) {
    const int64_t posts = store_.analysedPosts();
    if (posts < 0) return;  // no statistics: the index answers
    const CommonTextBound bound =
        commonTextBound(store_, titleWords, CommonTextWalk::forStore(posts, filters.pageRows()));
    // Zero means that no useful limit was found; rows_ stays empty and the complete query runs.
    if (bound.updatedFrom == 0) return;
    filters.updatedFrom = bound.updatedFrom;
    filters.titleIndex = bound.withIndex;
    ListQuery walk =
        composeListQuery(listKey, subKey, "", nav_->searchText(), filters, tree_, selected_);
    PopulateList(walk.statement);
    // A short result may have missed matches outside the limit. With a page of 100 rows, 100 are
    // kept, while 99 are dropped in favour of the complete query. lastQuery_ follows the query
    // whose rows are kept.
    if (int64_t(rows_.size()) >= filters.pageRows())
        lastQuery_ = std::move(walk.statement);
    else
        rows_.clear();
}

bool Browser::titleIndexReady() {
    if (!store_.hasTitleIndex() || trim(nav_->searchText()).empty()) return false;
    try {
        // A few changes are taken in at once; after a big update the catch-up is on its
        // way, and reading every title is quicker than waiting for it.
        if (store_.pendingTitleChanges() > kTitleChangesTakenAtSearch) return false;
        // Brings the index up to date before the search uses it. Exactly 20000 pending changes are
        // still taken in here; 20001 are not.
        store_.syncTitleIndex();
        return true;
    } catch (const StoreError&) {
        return false;  // the search reads every title instead
    }
}

void Browser::rebuildList() {
    // BuildList receives references to the very members it assigns, so it must not give them other
    // values while it still needs its parameters.
    BuildList(currentListKey_, currentSubKey_, currentHeader_);
}

void Browser::showOverview() {
    BuildList("X", "", "Overzicht");
}

void Browser::showNewArrivals() {
    selectOverview();
    if (!profile_.settings().New) {
        // The setting stays on after this list, unlike in showNewPosts, which uses the same header
        // but leaves the setting alone.
        profile_.settings().New = true;
        nav_->quickFiltersChanged();
    }
    BuildList("X", "", "Nieuw binnen");
}

void Browser::showNewPosts(bool selectFirstNode) {
    if (list_ == &headless_) return;  // no window, no list to show them in
    if (selectFirstNode) selectOverview();
    BuildList("X", "", "Nieuw binnen");
    // Comes after the list because counting runs a query for each node and disables the tree
    // again.
    if (selectFirstNode) recountNewPosts();
}

void Browser::searchLocal() {
    const std::string text = trim(nav_->searchText());
    if (text.empty()) nav_->selectLocalSearch();
    BuildList("X", "", text.empty() ? "Overzicht" : "Gevonden resultaten voor \"" + text + "\"");
}

// nullopt means that another list is busy and nothing was done; 0 means that the query ran and
// found nothing.
std::optional<int64_t> Browser::showAdvancedResults(const SqlStatement& query) {
    if (activity_.listBusy) return std::nullopt;
    rows_.clear();
    listEnabled_ = false;
    // Empties and disables the view first, so the old rows cannot be used while the query runs.
    list_->showRows(rows_, false);
    PopulateList(query);
    const auto found = int64_t(rows_.size());
    listKind_ = kOrdinaryList;
    list_->prepareList(listKind_);
    list_->showHeader(kAdvancedResultsHeader, kHeaderColour);
    showBuiltRows(kHeaderColour);
    return found;
}

// Appends to rows_, so callers clear it first.
void Browser::PopulateList(const SqlStatement& query) {
    const int64_t cutoff = profile_.settings().Cutoff;
    Query q = store_.query(query);
    // The clamp keeps a negative setting from becoming a huge size and limits the advance
    // reservation: a setting of 50000 reserves room for 2000 rows and the vector grows from there.
    rows_.reserve(rows_.size() + size_t(std::clamp(profile_.settings().MaxPostsN, 0, 2000)));
    while (q.next()) rows_.push_back(readPostRow(q, cutoff));
}

// Also resets the remembered list, so a later rebuild starts from key "X" instead of the list that
// was cleared.
void Browser::clearList() {
    rows_.clear();
    listEnabled_ = false;
    currentListKey_ = "X";
    currentSubKey_.clear();
    currentHeader_.clear();
    list_->showHeader("", kHeaderColour);
    list_->showRows(rows_, false);
}

void Browser::appendNoResultsRow() {
    rows_.push_back(noResultsRow());
    listEnabled_ = false;
}

// ---- Watchlist view

void Browser::openWatchlist() {
    list_->showOverviewPage(kWatchlistHeaderColour);
    // Without a store every entry would look gone: the list is kept then.
    if (store_.connected()) watchlist_.dropPostsNotStored();
    // Follows the removal, so the rows and the folder counts both come from the reduced watchlist.
    showWatchlist();
}

void Browser::showWatchlist() {
    listKind_ = kWatchlistList;
    list_->prepareList(listKind_);
    list_->showHeader(kWatchlistHeader, kWatchlistHeaderColour);
    rows_.clear();
    const std::vector<std::string> numbers = watchlist_.numbersIn(watchlist_.currentFolder());
    // An empty folder skips the query, as there would be nothing between the brackets of IN.
    if (!numbers.empty() && store_.connected()) {
        SqlStatement query{"SELECT * FROM PZRPosts WHERE ID IN (", {}};
        for (size_t i = 0; i < numbers.size(); ++i) {
            // One placeholder per number: three numbers give "IN (?,?,?)", with the values bound
            // in the same order.
            query.sql += i ? ",?" : "?";
            query.params.emplace_back(leadingInteger(numbers[i]));
        }
        query.sql += ")";
        PopulateList(query);
    }
    // The watchlist stays enabled even when empty and gets no no-results row.
    listEnabled_ = true;
    list_->showRows(rows_, true);
    list_->showWatchlistFolders(watchlist_.folderCounts(), watchlist_.currentFolder());
}

// ---- The member's own posts

void Browser::beginOwnPostsList() {
    list_->showOverviewPage(kOwnPostsHeaderColour);
    listKind_ = kMyPZRList;
    list_->prepareList(listKind_);
    // The list key, sub key and header stay those of the list left: a rebuild goes back.
    list_->showHeader(kOwnPostsHeader, kOwnPostsHeaderColour);
    ListRow pending;
    pending.Title = kOwnPostsPending;
    pending.Cat = -1;
    pending.Status = "-3";
    // A single row stands in until showOwnPostsList replaces it; the tree stays disabled between
    // the two calls.
    rows_ = {pending};
    listEnabled_ = false;
    list_->showRows(rows_, false);
    nav_->setTreeEnabled(false);
}

void Browser::showOwnPostsList(std::vector<ListRow> rows) {
    rows_ = std::move(rows);
    listEnabled_ = true;
    list_->showRows(rows_, true);
    nav_->setTreeEnabled(true);
}

// ---- Quick filters

void Browser::quickFilterClick(QuickButton button) {
    // The qualifier is needed because the member of the same name hides the free function.
    pzr::quickFilterClick(profile_.settings(), button);
    nav_->quickFiltersChanged();
    rebuildList();
}

void Browser::quickFilterRightPress(QuickButton button) {
    // False leaves both the buttons and the list as they are.
    if (!pzr::quickFilterRightPress(profile_.settings(), button)) return;
    nav_->quickFiltersChanged();
    rebuildList();
}

// ---- Newsgroups

std::vector<std::string> Browser::refreshGroupList() {
    const std::string& hidden = profile_.settings().Groepsfilter;
    std::vector<std::string> items;
    // The bars on both sides make the match exact: id "2" is not found in "|12|".
    for (const GroupEntry& g : tables_.GroupTable)
        if (hidden.find("|" + g.id + "|") == std::string::npos) items.push_back(g.name);
    std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return lowerAscii(a) < lowerAscii(b);
    });
    // Pinned first: a sort that ignores punctuation would not keep it there.
    items.insert(items.begin(), kAllGroups);
    nav_->showGroups(items);
    return items;
}

// The first group with this name wins. True means that the item names a group, not that a list was
// built, since BuildList can refuse.
bool Browser::showNewsgroup(const std::string& item) {
    for (const GroupEntry& g : tables_.GroupTable) {
        if (g.name != item) continue;
        BuildList("00", g.id, g.name);
        return true;
    }
    return false;
}

// Marks the group in the panel before its list is built; an unknown id changes nothing.
void Browser::zoomToGroup(const std::string& id) {
    for (const GroupEntry& g : tables_.GroupTable) {
        if (g.id != id) continue;
        nav_->selectGroup(g.name);
        showNewsgroup(g.name);
        return;
    }
}

}  // namespace pzr
