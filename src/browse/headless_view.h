#pragma once
#include <string>
#include <vector>

#include "browse/browse_view.h"

namespace pzr {

// The browsing view of a program without a window: the search box holds `search`, the
// last header and rows are kept, nothing is sorted (query order; no category header
// rows), and no post is opened or looked up on the server.
class HeadlessBrowseView : public BrowseView {
public:
    std::string search;
    std::string header;
    std::vector<Rec_ListNode_Extended> rows;

    std::string searchText() override { return search; }
    void clearSearchText() override { search.clear(); }
    void selectLocalSearch() override {}
    void prepareOrdinaryList() override {}
    void setStatusText(const std::string&) override {}
    void setTreeEnabled(bool) override {}
    void showHeader(const std::string& text, uint32_t) override { header = text; }
    int sortColumn() override { return 1; }
    void showRows(const std::vector<Rec_ListNode_Extended>& r, bool) override { rows = r; }
    void showOverviewPage(uint32_t) override {}
    void showTree(const MenuTree&) override {}
    void selectNode(int) override {}
    void nodeChanged(int) override {}
    void showGroups(const std::vector<std::string>&) override {}
    void quickFiltersChanged() override {}
    int32_t openPostId() override { return 0; }
    void openPost(const Rec_ListNode_Extended&) override {}
    void RetroFind(const std::string&) override {}
    void startWatchlistFlash() override {}
};

}  // namespace pzr
