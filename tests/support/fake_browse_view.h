/*
 * Stands in for the view in tests of the browsing core: overrides leave what they are given in
 * public fields, which a test reads after driving the core. Posts opened and numbers looked up
 * come in through the callbacks of links() instead and are kept in call order. wire() attaches the
 * view and subscribes to watched-post changes. The callbacks capture this, so the object must
 * outlive the browser that holds them.
 */
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "browse/browser.h"
#include "browse/headless_view.h"

namespace pzr::test {

// Records what the browsing core shows and what it hands to other features; the
// search box holds `search`.
class FakeBrowseView : public HeadlessBrowseView {
public:
    uint32_t headerColour = 0;
    bool listEnabled = false;
    bool treeEnabled = true;
    int sortColumnValue = 1;
    int selected = -1;
    std::vector<std::string> groups;
    std::vector<std::string> retroFinds;
    std::vector<int32_t> opened;
    int32_t openPost_ = 0;
    int flashes = 0;
    std::array<int, 5> folderCounts{};
    int shownFolder = -1;  // -1: the folder bar is away
    // Runs after the number has gone into retroFinds, so the hook already finds it there; may be
    // left empty.
    std::function<void(const std::string&)> onRetroFind;

    void setTreeEnabled(bool enabled) override { treeEnabled = enabled; }
    void showHeader(const std::string& text, uint32_t colour) override {
        header = text;
        headerColour = colour;
    }
    int sortColumn() override { return sortColumnValue; }
    void showRows(const std::vector<ListRow>& r, bool enabled) override {
        rows = r;
        listEnabled = enabled;
    }
    void showWatchlistFolders(const std::array<int, 5>& counts, int current) override {
        folderCounts = counts;
        shownFolder = current;
    }
    void showOverviewPage(uint32_t) override { shownFolder = -1; }
    void showSortMode(int mode, bool reversed) override { sortModes.emplace_back(mode, reversed); }
    std::vector<std::pair<int, bool>> sortModes;
    // A new tree drops the selection, so a test sees -1 until selectNode runs again.
    void showTree(const MenuTree&) override { selected = -1; }
    void selectNode(int node) override { selected = node; }
    void showGroups(const std::vector<std::string>& items) override { groups = items; }
    int32_t openPostId() { return openPost_; }
    void openPost(const ListRow& row) {
        opened.push_back(row.ID);
        // openPostId() hands this back, so the post opened last counts as the open one until a
        // test changes the field.
        openPost_ = row.ID;
    }
    void RetroFind(const std::string& number) {
        retroFinds.push_back(number);
        if (onRetroFind) onRetroFind(number);
    }
    void startWatchlistFlash() { ++flashes; }

    // Stands in for what the browser reaches.
    Browser::Links links() {
        return {.openPostId = [this] { return openPostId(); },
                .openPost = [this](const ListRow& r) { openPost(r); },
                .lookUpNumber = [this](const std::string& n) { RetroFind(n); }};
    }
    void wire(Browser& b) {
        b.attachView(*this);
        flashing_ = b.watchedPostChanged.listen([this] { startWatchlistFlash(); });
    }
    Subscription flashing_;

    // The post numbers shown, pseudo-rows left out.
    std::vector<int32_t> ids() const {
        // Pseudo-rows carry ID 0: rows with the IDs 12, 0, 15 give {12, 15}, in the order shown.
        std::vector<int32_t> out;
        for (const auto& r : rows)
            if (r.ID != 0) out.push_back(r.ID);
        return out;
    }
};

}  // namespace pzr::test
