#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/listeners.h"
#include "store/post_store.h"

namespace pzr {

class Browser;
class Profile;

inline constexpr char kAdvancedStartStatus[] =
    "Geef een zoekterm op en klik op \"zoeken\" om te beginnen";
inline constexpr char kAdvancedBusyStatus[] = "Bezig met het doorzoeken van de database ..";
// Status line colours, 0x00BBGGRR.
inline constexpr uint32_t kStatusGrey = 0x808080;
inline constexpr uint32_t kStatusBlue = 0xFF0000;
inline constexpr uint32_t kStatusGreen = 0x008000;

// "beperk tot aanmeldingen van afgelopen": the choices and their days.
struct TimeWindow {
    const char* label;
    int days;
};
inline constexpr std::array<TimeWindow, 11> kTimeWindows{{{"24 uur", 1},
                                                          {"2 dagen", 2},
                                                          {"4 dagen", 4},
                                                          {"7 dagen", 7},
                                                          {"14 dagen", 14},
                                                          {"30 dagen", 30},
                                                          {"60 dagen", 60},
                                                          {"120 dagen", 120},
                                                          {"200 dagen", 200},
                                                          {"jaar", 365},
                                                          {"2 jaar", 730}}};
inline constexpr int kTwoYears = 10;  // the default choice

// "Zoeken in": the column the words are looked for in.
enum class SearchField { Title, Poster, Tag, FName };

// The data of a node of the category tree: value nodes carry their category, group
// and value; category and group nodes -1.
struct Rec_DrawTree {
    std::string Caption;
    int16_t CatIdx = -1, GroupIdx = -1, ValueIdx = -1;
};

struct AdvancedTreeNode {
    Rec_DrawTree data;
    int parent = -1;
    std::vector<int> children;  // sorted by text
    bool isValue() const { return data.ValueIdx >= 0; }
    bool ticked = false;
};

// Everything the search is run with.
struct AdvancedChoice {
    std::string words;     // the query field
    bool anyWord = false;  // OR instead of AND
    SearchField field = SearchField::Title;
    int timeWindow = kTwoYears;                    // index into kTimeWindows; -1: none chosen
    std::vector<std::string> codesPerCategory[4];  // ticked values, "a3", by category
};

// The query of an advanced search: words in one column, ticked subcategories, the
// time window (Stamp after now - days); every value bound.
SqlStatement advancedSearchQuery(const AdvancedChoice& choice, int64_t now, int maxPosts);

// The status line after a search that found `count` posts.
std::string advancedResultStatus(int64_t count);

// The advanced-search window without its widgets: the choices, the category tree with
// ticks, and running the search into the main window's list. It never changes the
// list key, sub key or header of the browsing state.
class AdvancedSearch {
public:
    AdvancedSearch(Profile& profile, Browser& browser);

    const std::vector<AdvancedTreeNode>& nodes() const { return nodes_; }
    const std::vector<int>& roots() const { return roots_; }
    // A group shows how many of its values are ticked: "Formaat (2)".
    std::string nodeText(int node) const;

    const AdvancedChoice& choice() const { return choice_; }
    const std::string& status() const { return status_; }
    uint32_t statusColour() const { return statusColour_; }

    // The query field changes without a search; "zoeken" and Enter run it.
    void setWords(const std::string& words) { choice_.words = words; }
    // Every other change runs the search at once.
    void setAnyWord(bool any);
    void setField(SearchField field);
    void setTimeWindow(int index);
    void toggle(int node);  // a value node
    enum class GroupChange { Invert, UntickAll, TickAll };
    void changeGroup(int valueNode, GroupChange change);
    // "herstellen": every choice back to its start, then the search.
    void reset();

    void run();
    // The status line changed (the window repaints it at once).
    Listeners<> statusChanged;

private:
    void setStatus(std::string text, uint32_t colour);
    void collectCodes();

    Profile& profile_;
    Browser& browser_;
    std::vector<AdvancedTreeNode> nodes_;
    std::vector<int> roots_;
    AdvancedChoice choice_;
    std::string status_ = kAdvancedStartStatus;
    uint32_t statusColour_ = kStatusGrey;
};

}  // namespace pzr
