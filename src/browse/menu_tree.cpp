/*
 * Builds the filter tree as one flat vector in display order and derives captions, list keys and
 * looks from its nodes. A parent is an index into that vector, and a category's filters follow it
 * directly; children depends on this, so nodes must not be reordered or inserted between them.
 */
#include "browse/menu_tree.h"

#include "base/ini.h"
#include "browse/categories.h"
#include "browse/filters.h"

namespace pzr {

MenuTree MenuTree::fromProfile(const IniFile& ini) {
    MenuTree t;
    t.nodes_.push_back({"Overzicht", 0, -1, "", 0, 0, -1});
    for (int cat = 0; cat < kCatCount; ++cat) {
        const std::string section = filterSection(cat);
        const auto keys = ini.entries(section);
        if (keys.empty()) continue;
        // The size before the push is the index the category node is about to get. Its filters
        // store it as their parent.
        const int parent = t.size();
        t.nodes_.push_back({std::string(CatNames[cat]), 0, cat, "", 0, 0, -1});
        for (const auto& [key, value] : keys)
            t.nodes_.push_back({key, 1, cat, ini.readString(section, key, "*****"), 0, 0, parent});
    }
    return t;
}

// Stops at the first node with another parent. Categories have parent -1, not 0, so the overview
// has no children here and callers treat it separately.
std::vector<int> MenuTree::children(int i) const {
    std::vector<int> out;
    for (int c = i + 1; c < size() && nodes_[size_t(c)].parent == i; ++c) out.push_back(c);
    return out;
}

std::string MenuTree::path(int i) const {
    const Rec_MenuNode& n = nodes_[size_t(i)];
    return n.parent < 0 ? n.Caption : nodes_[size_t(n.parent)].Caption + " > " + n.Caption;
}

std::optional<int> MenuTree::find(std::string_view p) const {
    for (int i = 0; i < size(); ++i)
        if (path(i) == p) return i;
    return std::nullopt;
}

std::string nodeText(const Rec_MenuNode& node) {
    return node.NewCount > 0 ? node.Caption + " (" + std::to_string(node.NewCount) + ")"
                             : node.Caption;
}

std::string newCountSuffix(int32_t n) {
    if (n == 1) return " (1 nieuwe spot)";
    if (n > 1) return " (" + std::to_string(n) + " nieuwe spots)";
    return {};
}

// The key is the category number directly followed by the definition. splitListKey takes just the
// first character as the category, so this works only while category numbers have one digit.
ListChoice nodeChoice(const MenuTree& tree, int i) {
    const Rec_MenuNode& n = tree[i];
    const std::string suffix = newCountSuffix(n.NewCount);
    if (tree.isOverview(i)) return {"X", "", "Overzicht" + suffix, true};
    const std::string cat(catName(n.CatId));
    if (n.Level == 1)
        return {std::to_string(n.CatId) + n.FilterDef, "", cat + " > " + n.Caption + suffix};
    return {std::to_string(n.CatId), "", cat + suffix};
}

NodeLook nodeLook(const Rec_MenuNode& n, bool selected) {
    static constexpr uint32_t kCategoryColour[kCatCount] = {0x880000, 0x008888, 0x008800, 0x000088};
    static constexpr uint32_t kFilterColour[kCatCount] = {0x440000, 0x004444, 0x004400, 0x000044};
    const bool known = n.CatId >= 0 && n.CatId < kCatCount;
    // The overview (CatId -1, level 0) gets 0, categories 0..3 get 1..4 and their filters 5..8.
    const int picture = n.CatId + 4 * n.Level + 1;
    if (n.Level == 0) {
        if (selected) return {"Trebuchet MS", 9, true, true, 0xFFFFFF, picture};
        return {"Trebuchet MS", 9, false, false, known ? kCategoryColour[n.CatId] : kTreeFontColour,
                picture};
    }
    if (selected) return {"Arial", 7, true, true, 0x000000, picture};
    return {"Arial", 7, true, false, known ? kFilterColour[n.CatId] : kTreeFontColour, picture};
}

}  // namespace pzr
