#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/post_store.h"

namespace pzr {

class MenuTree;
struct Settings;

// A piece of a WHERE clause with its bound values, in placeholder order. Every value
// from the user, the profile or the network is a parameter: the text around it keeps
// the shape of the conditions, and no value can end a literal or add a condition.
struct SqlCondition {
    std::string sql;
    std::vector<SqlValue> params;
    bool empty() const { return sql.empty(); }
};

// Subcategory codes and "TAG:" entries as one condition: per group letter a..d the
// codes OR-ed in parentheses, then the tags; all AND-ed. Empty when nothing applies.
SqlCondition MakeTagSQL(const std::vector<std::string>& codes);

// A list key: "X" or a category digit, then optionally a filter definition.
struct ListKey {
    char category = 'X';
    std::vector<std::string> codes;  // before the "|" that precedes "TAG:"
    std::string tag;                 // after "TAG:", at most 25 characters
};
ListKey splitListKey(std::string_view key);

// The search box as the list reads it: trimmed and upper-cased; a whole decimal
// number is a post number unless the text began with a double quote; double quotes
// are then dropped.
struct SearchText {
    std::string text;
    int32_t number = 0;
};
SearchText readSearchText(std::string_view box);

// The settings and quick filters that shape every list.
struct ListFilters {
    bool newOnly = false;
    bool hideLowRating = false;
    bool showDeleted = false;
    int Rating = 100;
    int64_t Cutoff = 0;
    std::string GlobalFilter;
    int MaxPostsN = 500;
    bool titleIndex = false;  // the store's title index is there and up to date
    int64_t updatedFrom = 0;  // when set, only posts updated since (the newest ones)

    static ListFilters from(const Settings& s);
    // The rows of a list: MaxPostsN, kept within 0..2000.
    int64_t pageRows() const;
};

struct ListQuery {
    SqlStatement statement;
    std::string header;
    int32_t searchNumber = 0;
    std::string titleWords;  // what the title index was asked, when it was
};

// The header and the query of a list: search box, list key, sub key, filters and the
// selected tree node (`selected` must be a node of a non-empty tree).
ListQuery composeListQuery(std::string_view listKey, std::string_view subKey, std::string header,
                           std::string_view searchBox, const ListFilters& filters,
                           const MenuTree& tree, int selected);

// What the title index is asked for a LIKE pattern: every three characters in a row
// that are not wildcards, each a word of the index, all of them required. Empty when the
// pattern has no three such characters: the index cannot answer it.
std::string titleIndexQuery(std::string_view pattern);
bool titleIndexCanAnswer(std::string_view pattern);

// A search text in many titles is common: the newest posts are likely to hold a page of
// it, found sooner by reading them newest first than by fetching every post the index
// names. Reading newest first takes about page / share posts for a text in `share` of
// them, fetching takes share * posts: the walk is the quicker above sqrt(page * posts)
// matches, and then reads about as many posts; it is given twice that.
struct CommonTextWalk {
    int64_t manyMatches = 20000;
    int64_t newestPosts = 40000;
    static CommonTextWalk forStore(int64_t posts, int64_t page);
};
// For a common text (`titleWords` from the title index, which must be up to date):
// `updatedFrom` is the Updated of the oldest of the newest posts, from which a list reads
// them. When that list fills a whole page, any post not in it was updated earlier and
// would come after the page: its rows are the whole query's. 0 for a rarer text, or a
// store smaller than the walk: the index answers. `withIndex`: the walk fetches only the
// posts the index names; a text in nearly every title is quicker tested on every post.
struct CommonTextBound {
    int64_t updatedFrom = 0;
    bool withIndex = true;
};
CommonTextBound commonTextBound(PostStore& store, const std::string& titleWords,
                                const CommonTextWalk& walk = {});

// The new-post count of a tree node, read from column "n".
SqlStatement newPostCountQuery(const MenuTree& tree, int node, const ListFilters& filters);

}  // namespace pzr
