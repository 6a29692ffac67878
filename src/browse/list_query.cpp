#include "browse/list_query.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/text.h"
#include "browse/filters.h"
#include "browse/menu_tree.h"
#include "profile/settings.h"

namespace pzr {
namespace {

// Joins conditions in order; their values follow in the same order.
SqlCondition join(const std::vector<SqlCondition>& parts, std::string_view sep) {
    SqlCondition out;
    for (const SqlCondition& p : parts) {
        if (!out.sql.empty()) out.sql += sep;
        out.sql += p.sql;
        out.params.insert(out.params.end(), p.params.begin(), p.params.end());
    }
    return out;
}

SqlCondition wrap(std::string_view before, SqlCondition c, std::string_view after) {
    c.sql = std::string(before) + c.sql + std::string(after);
    return c;
}

// `text` with one value in front of a condition.
SqlCondition prefixed(std::string_view text, SqlValue value, SqlCondition c) {
    c.sql.insert(0, text);
    c.params.insert(c.params.begin(), std::move(value));
    return c;
}

SqlCondition like(std::string_view column, std::string pattern, bool negate = false) {
    return {std::string(column) + (negate ? " NOT LIKE ?" : " LIKE ?"), {std::move(pattern)}};
}

SqlCondition compare(std::string_view column, std::string_view op, int64_t value) {
    return {std::string(column) + " " + std::string(op) + " ?", {value}};
}

// Statuses listed normally; -2 (deleted) only with its quick filter. Our own
// constants, so they stay in the text.
SqlCondition statusCondition(const ListFilters& f) {
    return {f.showDeleted ? "Status IN (0,1,2,3,-1,-2)" : "Status IN (0,1,2,3,-1)", {}};
}

SqlCondition definitionSQL(const std::string& filterDef) {
    return MakeTagSQL(split(filterDef, '|'));
}

// The "Cat = " operand: a category digit as a number; anything else cannot be a
// category and is bound as text, which matches nothing.
SqlValue categoryValue(char c) {
    if (c >= '0' && c <= '9') return int64_t(c - '0');
    return std::string(1, c);
}

}  // namespace

SqlCondition MakeTagSQL(const std::vector<std::string>& codes) {
    std::vector<SqlCondition> result;
    for (char letter : {'a', 'b', 'c', 'd'}) {
        std::vector<SqlCondition> group;
        for (const std::string& code : codes)
            if (!code.empty() && code[0] == letter)
                group.push_back(like("Tags", "%|" + code + "|%"));
        if (!group.empty()) result.push_back(wrap("(", join(group, " OR "), ")"));
    }
    std::vector<SqlCondition> tags;
    for (const std::string& code : codes)
        if (startsWith(code, "TAG:") && !trim(code.substr(4)).empty())
            tags.push_back(like("Tag", "%" + code.substr(4) + "%"));
    if (!tags.empty()) {
        SqlCondition any = join(tags, " OR ");
        // More than one tag (a hand-edited definition) would let an unbracketed OR
        // escape the AND chain around it.
        result.push_back(tags.size() > 1 ? wrap("(", std::move(any), ")") : std::move(any));
    }
    return join(result, " AND ");
}

ListKey splitListKey(std::string_view key) {
    ListKey k;
    if (key.empty()) return k;
    k.category = key[0];
    FilterDefinition d = splitFilterDefinition(key.substr(1));
    k.codes = std::move(d.codes);
    k.tag = cutUtf8(d.tag, 25);
    return k;
}

SearchText readSearchText(std::string_view box) {
    SearchText s;
    s.text = upperAscii(trim(box));
    int32_t n = 0;
    const char* end = s.text.data() + s.text.size();
    auto [p, ec] = std::from_chars(s.text.data(), end, n);
    if (ec == std::errc() && p == end && std::to_string(n) == s.text) s.number = n;
    if (!s.text.empty() && s.text.front() == '"') {
        s.text.erase(0, 1);
        s.number = 0;
    }
    if (!s.text.empty() && s.text.back() == '"') s.text.pop_back();
    std::erase(s.text, '"');
    return s;
}

ListFilters ListFilters::from(const Settings& s) {
    ListFilters f;
    f.newOnly = pzr::newOnly(s);
    f.hideLowRating = pzr::hideLowRating(s);
    f.showDeleted = pzr::showDeleted(s);
    f.Rating = s.Rating;
    f.Cutoff = s.Cutoff;
    f.GlobalFilter = s.GlobalFilter;
    f.MaxPostsN = s.MaxPostsN;
    return f;
}

int64_t ListFilters::pageRows() const {
    return std::clamp(MaxPostsN, 0, 2000);
}

ListQuery composeListQuery(std::string_view listKey, std::string_view subKey, std::string header,
                           std::string_view searchBox, const ListFilters& f, const MenuTree& tree,
                           int selected) {
    ListQuery q;
    const SearchText search = readSearchText(searchBox);
    q.searchNumber = search.number;
    if (!search.text.empty()) header = "Gevonden resultaten voor \"" + search.text + "\"";
    if (search.number > 0)
        header = "Gevonden resultaat voor PZR ID #" + std::to_string(search.number) +
                 " (filters genegeerd)";
    const ListKey key = splitListKey(listKey);
    if (!key.tag.empty()) header += " (Tag : " + key.tag + ")";
    q.header = std::move(header);

    if (search.number != 0) {
        // A post number ignores every other condition.
        q.statement = {"SELECT * FROM PZRPosts WHERE ID = ?", {int64_t(search.number)}};
        return q;
    }

    std::vector<SqlCondition> conds;
    conds.push_back(statusCondition(f));
    if (f.hideLowRating) conds.push_back(compare("Rating", ">", 2 * int64_t(f.Rating)));
    if (f.newOnly && search.text.empty()) conds.push_back(compare("Stamp", ">", f.Cutoff));
    if (!subKey.empty()) conds.push_back(like("Groups", "%|" + std::string(subKey) + "|%"));
    for (const std::string& part : split(trim(f.GlobalFilter), ';'))
        if (!part.empty()) conds.push_back(like("Poster", "%" + part + "%", true));
    bool narrowed = false;
    if (!search.text.empty()) {
        const std::string pattern = "%" + search.text + "%";
        conds.push_back(like("Title", pattern));
        // The index finds candidates (a superset: it folds case beyond ASCII and does not
        // see the order of the pieces); the plain LIKE above keeps exactly the rows a scan
        // would.
        if (std::string words = titleIndexQuery(pattern); f.titleIndex && !words.empty()) {
            conds.push_back(
                {"ID IN (SELECT rowid FROM PZRTitles WHERE PZRTitles MATCH ?)", {words}});
            q.titleWords = std::move(words);
            narrowed = true;
        }
    }
    if (f.updatedFrom > 0) conds.push_back(compare("Updated", ">=", f.updatedFrom));
    if (key.category != 'X') conds.push_back({"Cat = ?", {categoryValue(key.category)}});

    std::vector<SqlCondition> alternatives;
    if (tree.isOverview(selected)) {
        for (const Rec_MenuNode& n : tree.nodes())
            if (SqlCondition c = definitionSQL(n.FilterDef); !c.empty())
                alternatives.push_back(prefixed("(Cat = ?) AND ", int64_t(n.CatId), std::move(c)));
    } else {
        for (int child : tree.children(selected))
            if (SqlCondition c = definitionSQL(tree[child].FilterDef); !c.empty())
                alternatives.push_back(wrap("(", std::move(c), ")"));
    }
    if (!alternatives.empty()) conds.push_back(wrap("(", join(alternatives, " OR "), ")"));

    std::vector<std::string> codes = key.codes;
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    if (!trim(key.tag).empty()) codes.push_back("TAG:" + key.tag);
    if (SqlCondition c = MakeTagSQL(codes); !c.empty()) conds.push_back(std::move(c));

    SqlCondition where = join(conds, " AND ");
    where.params.emplace_back(f.pageRows());
    // Posts updated at the same second come newest number first, whichever way the rows
    // are found. With the index the few candidates are sorted rather than walking the
    // Updated index for them.
    // Reading the newest posts for a common text, the Updated index is walked and only
    // the posts the title index names are fetched.
    const bool newestFirst = narrowed && f.updatedFrom > 0;
    const char* from = newestFirst ? "SELECT * FROM PZRPosts INDEXED BY updatedindex WHERE "
                                   : "SELECT * FROM PZRPosts WHERE ";
    const char* order = narrowed && !newestFirst ? " ORDER BY +Updated DESC, ID DESC LIMIT 0,?"
                                                 : " ORDER BY Updated DESC, ID DESC LIMIT 0,?";
    q.statement = {from + where.sql + order, std::move(where.params)};
    return q;
}

std::string titleIndexQuery(std::string_view pattern) {
    std::vector<std::string> words;
    std::vector<size_t> starts;  // of the characters since the last wildcard
    for (size_t i = 0; i <= pattern.size(); ++i) {
        const unsigned char c = i < pattern.size() ? pattern[i] : '%';
        if ((c & 0xC0) == 0x80) continue;  // inside a character
        if (starts.size() >= 3) {
            const size_t from = starts[starts.size() - 3];
            words.emplace_back(pattern.substr(from, i - from));
        }
        if (c == '%' || c == '_')
            starts.clear();
        else
            starts.push_back(i);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    std::string query;
    for (const std::string& w : words) {
        query += query.empty() ? "\"" : " AND \"";
        for (char c : w) query += c == '"' ? std::string("\"\"") : std::string(1, c);
        query += '"';
    }
    return query;
}

bool titleIndexCanAnswer(std::string_view pattern) {
    return !titleIndexQuery(pattern).empty();
}

CommonTextWalk CommonTextWalk::forStore(int64_t posts, int64_t page) {
    const auto many = int64_t(
        std::sqrt(double(std::max<int64_t>(page, 1)) * double(std::max<int64_t>(posts, 1))));
    return {std::max<int64_t>(many, 100), 2 * std::max<int64_t>(many, 100)};
}

CommonTextBound commonTextBound(PostStore& store, const std::string& titleWords,
                                const CommonTextWalk& walk) {
    // Listing the index's posts for the walk costs more than it saves above this.
    const int64_t nearlyAll = 4 * walk.manyMatches;
    Query many =
        store.query({"SELECT count(*) AS n FROM (SELECT rowid FROM PZRTitles WHERE "
                     "PZRTitles MATCH ? LIMIT ?)",
                     {titleWords, nearlyAll}});
    const int64_t matches = many.next() ? many.integer("n") : 0;
    if (matches < walk.manyMatches) return {};
    Query newest =
        store.query({"SELECT Updated FROM PZRPosts ORDER BY Updated DESC LIMIT 1 OFFSET ?",
                     {walk.newestPosts - 1}});
    if (!newest.next()) return {};
    return {std::max<int64_t>(newest.integer("Updated"), 1), matches < nearlyAll};
}

SqlStatement newPostCountQuery(const MenuTree& tree, int node, const ListFilters& f) {
    const Rec_MenuNode& n = tree[node];
    std::vector<SqlCondition> conds;
    conds.push_back(compare("Stamp", ">", f.Cutoff));
    conds.push_back(statusCondition(f));
    if (f.hideLowRating) conds.push_back(compare("Rating", ">", 2 * int64_t(f.Rating)));
    if (n.CatId >= 0) conds.push_back(compare("Cat", "=", n.CatId));

    std::vector<SqlCondition> alternatives;
    auto add = [&](int i) {
        if (SqlCondition c = definitionSQL(tree[i].FilterDef); !c.empty())
            alternatives.push_back(std::move(c));
    };
    add(node);
    if (tree.isOverview(node))
        for (int i = node + 1; i < tree.size(); ++i) add(i);
    else
        for (int child : tree.children(node)) add(child);
    // Without any filter condition the group is left out: "()" is not SQL.
    if (!alternatives.empty()) conds.push_back(wrap("(", join(alternatives, " OR "), ")"));

    SqlCondition where = join(conds, " AND ");
    return {"SELECT COUNT(*) AS n FROM PZRPosts WHERE " + where.sql, std::move(where.params)};
}

}  // namespace pzr
