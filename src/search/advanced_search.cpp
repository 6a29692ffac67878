/*
 * Turns the member's choices into one SQL statement with bound values and puts the result into the
 * browser's list. The constructor builds a tree of categories, groups and values in one flat
 * vector, whose nodes refer to each other by index. Ticks live in that tree; words, column and
 * time window live in choice_. The setters here change their own piece and end in run(), which
 * gathers the ticks into codes, builds the query, hands it to the browser and reports the outcome
 * through setStatus().
 */
#include "search/advanced_search.h"

#include <algorithm>

#include "base/clock.h"
#include "base/text.h"
#include "browse/browser.h"
#include "browse/categories.h"
#include "browse/list_query.h"
#include "profile/profile.h"

namespace pzr {
namespace {

// The name goes into the SQL as text, since a column cannot be bound; it can only be one of these
// four literals. Title is also the fallback after the switch.
const char* column(SearchField f) {
    switch (f) {
        case SearchField::Poster:
            return "Poster";
        case SearchField::Tag:
            return "Tag";
        case SearchField::FName:
            return "FName";
        case SearchField::Title:
            break;
    }
    return "Title";
}

// Values are appended in the order of their "?" marks, so text and parameters must arrive
// together. AND binds tighter than OR, so a condition containing OR has to bring its own
// parentheses.
void append(SqlStatement& st, const std::string& sql, std::vector<SqlValue> params = {}) {
    if (!st.sql.empty()) st.sql += " AND ";
    st.sql += sql;
    st.params.insert(st.params.end(), params.begin(), params.end());
}

}  // namespace

SqlStatement advancedSearchQuery(const AdvancedChoice& c, int64_t now, int maxPosts) {
    SqlStatement where;
    std::vector<std::string> words;
    // Double spaces yield empty pieces, which are dropped: an empty word would become "%%" and
    // match any text. With no words left, the word condition is omitted.
    for (std::string& w : split(trim(c.words), ' '))
        if (!w.empty()) words.push_back(std::move(w));
    if (!words.empty()) {
        std::string sql;
        std::vector<SqlValue> params;
        for (const std::string& w : words) {
            // "foo bar" on Title gives "(Title LIKE ? AND Title LIKE ?)" with "%foo%" and "%bar%";
            // anyWord puts OR between the two.
            if (!sql.empty()) sql += c.anyWord ? " OR " : " AND ";
            sql += std::string(column(c.field)) + " LIKE ?";
            params.emplace_back("%" + w + "%");
        }
        append(where, "(" + sql + ")", std::move(params));
    }
    append(where, "Status IN (-2,-1,0,1,2,3)");

    // Categories with a tag condition are joined by OR, so ticks in one category shut out posts of
    // the categories without ticks. When no category has a condition, none is restricted.
    std::string categories;
    std::vector<SqlValue> params;
    for (int cat = 0; cat < 4; ++cat) {
        const SqlCondition tags = MakeTagSQL(c.codesPerCategory[cat]);
        if (tags.empty()) continue;
        if (!categories.empty()) categories += " OR ";
        categories += "(Cat = ? AND " + tags.sql + ")";
        // The category number goes in before the tag values because its "?" comes first in the
        // text.
        params.emplace_back(int64_t(cat));
        params.insert(params.end(), tags.params.begin(), tags.params.end());
    }
    if (!categories.empty()) append(where, "(" + categories + ")", std::move(params));

    // The index is checked before it reaches the table. Index 3 is 7 days, so the limit becomes
    // now - 604800 seconds.
    const bool chosen = c.timeWindow >= 0 && c.timeWindow < int(kTimeWindows.size());
    const int64_t days = chosen ? kTimeWindows[size_t(c.timeWindow)].days : 0;
    // This has to be the last condition: the "?" of LIMIT follows it in the text, and its value is
    // pushed last, held to 0..2000.
    append(where, "Stamp > ?", {now - days * 86400});

    where.sql = "SELECT * FROM PZRPosts WHERE " + where.sql + " ORDER BY Updated DESC LIMIT 0,?";
    where.params.emplace_back(int64_t(std::clamp(maxPosts, 0, 2000)));
    return where;
}

std::string advancedResultStatus(int64_t count) {
    if (count == 0) return "Er zijn geen resultaat gevonden. Pas zoekcriteria aan.";
    if (count == 1) return "Er is 1 resultaat gevonden.";
    return "Er zijn " + std::to_string(count) + " resultaten gevonden.";
}

AdvancedSearch::AdvancedSearch(Profile& profile, Browser& browser)
    : profile_(profile), browser_(browser) {
    // Returns an index, not a reference, because push_back may move the nodes. A negative parent
    // makes the node a root.
    auto add = [&](Rec_DrawTree data, int parent) {
        nodes_.push_back({std::move(data), parent, {}, false});
        const int index = int(nodes_.size()) - 1;
        (parent < 0 ? roots_ : nodes_[size_t(parent)].children).push_back(index);
        return index;
    };
    for (int cat = 0; cat < kCatCount; ++cat) {
        const int catNode = add({std::string(catName(cat))}, -1);
        for (int group = 0; group < tagGroup(cat); ++group) {
            const int groupNode = add({std::string(GroupNames[cat][group])}, catNode);
            for (int value = 0; value < kValueCount; ++value) {
                // Values without a name get no node, so a node's place among its siblings can
                // differ from its ValueIdx.
                const std::string_view name = subCatName(cat, group, value);
                if (!name.empty())
                    add({std::string(name), int16_t(cat), int16_t(group), int16_t(value)},
                        groupNode);
            }
        }
    }
    // Only the index lists are sorted, ignoring ASCII case. The nodes stay where they are, so
    // parent and child indices remain valid.
    auto byText = [&](int a, int b) {
        return lowerAscii(nodes_[size_t(a)].data.Caption) <
               lowerAscii(nodes_[size_t(b)].data.Caption);
    };
    std::stable_sort(roots_.begin(), roots_.end(), byText);
    for (AdvancedTreeNode& n : nodes_)
        std::stable_sort(n.children.begin(), n.children.end(), byText);
}

std::string AdvancedSearch::nodeText(int node) const {
    const AdvancedTreeNode& n = nodes_[size_t(node)];
    if (n.isValue() || n.parent < 0) return n.data.Caption;
    // Only groups reach this count; values and categories have returned their plain caption. The
    // caller must pass a valid index, as it is not checked here.
    const auto ticked = std::count_if(n.children.begin(), n.children.end(),
                                      [&](int c) { return nodes_[size_t(c)].ticked; });
    return ticked > 0 ? n.data.Caption + " (" + std::to_string(ticked) + ")" : n.data.Caption;
}

void AdvancedSearch::setAnyWord(bool any) {
    choice_.anyWord = any;
    run();
}

void AdvancedSearch::setField(SearchField field) {
    choice_.field = field;
    run();
}

void AdvancedSearch::setTimeWindow(int index) {
    choice_.timeWindow = index;
    run();
}

void AdvancedSearch::toggle(int node) {
    if (node < 0 || node >= int(nodes_.size()) || !nodes_[size_t(node)].isValue()) return;
    nodes_[size_t(node)].ticked = !nodes_[size_t(node)].ticked;
    run();
}

// The value node only serves to find its group: the change covers all values under the same
// parent, itself included.
void AdvancedSearch::changeGroup(int valueNode, GroupChange change) {
    if (valueNode < 0 || valueNode >= int(nodes_.size()) || !nodes_[size_t(valueNode)].isValue())
        return;
    for (int c : nodes_[size_t(nodes_[size_t(valueNode)].parent)].children) {
        bool& t = nodes_[size_t(c)].ticked;
        // UntickAll has no branch of its own: it is neither Invert nor TickAll, so the comparison
        // yields false.
        t = change == GroupChange::Invert ? !t : change == GroupChange::TickAll;
    }
    run();
}

// Sets the fields directly instead of through the setters, so that one search runs rather than one
// per choice. The codes need no clearing here, as run() collects them anew.
void AdvancedSearch::reset() {
    choice_.field = SearchField::Title;
    choice_.anyWord = false;
    choice_.words.clear();
    for (AdvancedTreeNode& n : nodes_) n.ticked = false;
    choice_.timeWindow = kTwoYears;
    run();
}

// Rebuilds the codes from the ticks on each run, so the tree stays the single source and unticked
// values leave nothing behind.
void AdvancedSearch::collectCodes() {
    for (auto& codes : choice_.codesPerCategory) codes.clear();
    for (const AdvancedTreeNode& n : nodes_)
        if (n.isValue() && n.ticked)
            choice_.codesPerCategory[n.data.CatIdx].push_back(
                subCatCode(n.data.GroupIdx, n.data.ValueIdx));
}

void AdvancedSearch::run() {
    collectCodes();
    setStatus(kAdvancedBusyStatus, kStatusBlue);
    const auto found = browser_.showAdvancedResults(
        advancedSearchQuery(choice_, unixNow(), profile_.settings().MaxPostsN));
    // An empty result means the list did not take the search, which differs from a search that
    // found 0 posts.
    if (found)
        setStatus(advancedResultStatus(*found), kStatusGreen);
    else
        setStatus("De lijst is bezig; probeer het zo opnieuw.", kStatusGrey);
}

// Text and colour are both set before the listeners are called, so they see a matching pair.
void AdvancedSearch::setStatus(std::string text, uint32_t colour) {
    status_ = std::move(text);
    statusColour_ = colour;
    statusChanged();
}

}  // namespace pzr
