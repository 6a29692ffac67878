#pragma once
#include <string>
#include <vector>

#include "browse/browse_view.h"

namespace pzr {

// The browsing view of a program without a window: the search box holds `search`, the
// last header and rows are kept, nothing is sorted (query order; no category header
// rows).
class HeadlessBrowseView : public BrowseView {
public:
    std::string search;
    std::string header;
    std::vector<ListRow> rows;

    std::string searchText() override { return search; }
    void setSearchText(const std::string& text) override { search = text; }
    void clearSearchText() override { search.clear(); }
    void selectLocalSearch() override {}
    void setTreeEnabled(bool) override {}
    void showTree(const MenuTree&) override {}
    void selectNode(int) override {}
    void nodeChanged(int) override {}
    void showGroups(const std::vector<std::string>&) override {}
    void quickFiltersChanged() override {}

    void prepareList(ListKind) override {}
    void showHeader(const std::string& text, uint32_t) override { header = text; }
    int sortColumn() override { return 1; }
    void showRows(const std::vector<ListRow>& r, bool) override { rows = r; }
    void showOverviewPage(uint32_t) override {}
};

}  // namespace pzr
