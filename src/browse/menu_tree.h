#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

class IniFile;

// One node of the category tree `MenuVST`.
struct Rec_MenuNode {
    std::string Caption;    // "Overzicht", a main category name, or a filter name
    int32_t Level = 0;      // 0 overview and main categories, 1 filters
    int32_t CatId = -1;     // -1 for the overview node
    std::string FilterDef;  // filter nodes only
    int32_t NewCount = 0;
    int32_t CountPending = 0;
    int parent = -1;  // index of the parent node; -1 at the top level
};

// The tree in depth-first order: the overview node first (index 0), then each main
// category that has filters, followed by its filter nodes.
class MenuTree {
public:
    static constexpr int kOverview = 0;

    // Built from the profile's filter sections; a missing value reads as "*****".
    static MenuTree fromProfile(const IniFile& ini);

    bool empty() const { return nodes_.empty(); }
    int size() const { return int(nodes_.size()); }
    const Rec_MenuNode& operator[](int i) const { return nodes_[size_t(i)]; }
    Rec_MenuNode& operator[](int i) { return nodes_[size_t(i)]; }
    const std::vector<Rec_MenuNode>& nodes() const { return nodes_; }

    bool isOverview(int i) const { return i == kOverview && !empty(); }
    bool isFilter(int i) const { return valid(i) && nodes_[size_t(i)].Level == 1; }
    bool valid(int i) const { return i >= 0 && i < size(); }
    std::vector<int> children(int i) const;

    // The node whose path reads `path` ("Overzicht", "Beeld", "Beeld > DivX").
    std::optional<int> find(std::string_view path) const;
    std::string path(int i) const;

private:
    std::vector<Rec_MenuNode> nodes_;
};

// Node text: the caption, with " (N)" while N new posts are counted.
std::string nodeText(const Rec_MenuNode& node);
// Header suffix of a clicked node: " (1 nieuwe spot)", " (N nieuwe spots)" or "".
std::string newCountSuffix(int32_t newCount);

// What a click on a node builds.
struct ListChoice {
    std::string listKey, subKey, header;
    bool clearSearch = false;  // the overview empties the search box first
};
ListChoice nodeChoice(const MenuTree& tree, int node);

// How a node is painted (colours 0x00BBGGRR; 0xFFFFFFFF: the tree's own font colour).
struct NodeLook {
    const char* font;
    int size;
    bool bold, italic;
    uint32_t colour;
    int picture;  // banner picture index of TreeImages / TreeImages2
};
inline constexpr uint32_t kTreeFontColour = 0xFFFFFFFF;
NodeLook nodeLook(const Rec_MenuNode& node, bool selected);

}  // namespace pzr
