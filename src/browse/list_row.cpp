/*
 * Turns query results into list rows and makes the rows that stand for no post. readPostRow
 * settles NewState once, against the cutoff it is given, so rows already read keep their old mark
 * when the cutoff moves. InsertBreakLines only appends; a sort must follow before its rows stand
 * above their posts.
 */
#include "browse/list_row.h"

#include <array>

#include "browse/categories.h"
#include "browse/list_text.h"
#include "store/post_store.h"

namespace pzr {

// Stamp is tested first, so a post both announced and changed after the cutoff is 1. Equal is not
// later: with cutoff 100, stamp 100 and updated 150 give 2.
int32_t NewState(const std::string& status, int64_t stamp, int64_t updated, int64_t cutoff) {
    if (status == "-2") return 0;
    if (stamp > cutoff) return 1;
    if (updated > cutoff) return 2;
    return 0;
}

ListRow readPostRow(const Query& q, int64_t cutoff) {
    ListRow r;
    r.ID = int32_t(q.integer("ID"));
    r.Title = HTMLDecode(q.text("Title"));
    r.Poster = q.text("Poster");
    r.Cat = int32_t(q.integer("Cat"));
    r.SCat = int32_t(q.integer("SCat"));
    r.Status = q.text("Status");
    r.Stamp = q.integer("Stamp");
    r.Updated = q.integer("Updated");
    r.NewState = NewState(r.Status, r.Stamp, r.Updated, cutoff);
    r.Rating = int32_t(q.integer("Rating"));
    r.Link = q.text("Link");
    r.FName = HTMLDecode(q.text("FName"));
    r.Groups = q.text("Groups");
    r.Tag = q.text("Tag");
    r.Tags = q.text("Tags");
    return r;
}

ListRow noResultsRow() {
    ListRow r;
    r.Title = kNoResultsTitle;
    r.Cat = -1;
    r.Status = "-3";
    return r;
}

void InsertBreakLines(std::vector<ListRow>& rows) {
    if (rows.empty()) return;
    std::array<bool, kCatCount> present{};
    for (const auto& r : rows)
        if (r.Cat >= 0 && r.Cat < kCatCount) present[size_t(r.Cat)] = true;
    std::erase_if(rows, [](const ListRow& r) { return r.ID == 0; });
    bool first = true;
    for (int cat = 0; cat < kCatCount; ++cat) {
        if (!present[size_t(cat)]) continue;
        if (!first) {
            // The spacer takes the category of the header after it, so both sort into the same
            // block: posts in 0 and 2 append header 0, spacer 2, header 2.
            ListRow spacer;
            spacer.Cat = cat;
            spacer.SCat = -2;
            rows.push_back(spacer);
        }
        ListRow header;
        header.Title = std::string(CatNames[size_t(cat)]);
        header.Cat = cat;
        header.SCat = -1;
        rows.push_back(header);
        first = false;
    }
}

}  // namespace pzr
