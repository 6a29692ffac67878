#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pzr {

class Query;

// The record behind every row of the post list (also the open post). ID 0 marks a
// pseudo-row: category header (SCat -1), spacer (SCat -2) or the no-results row.
struct ListRow {
    int32_t ID = 0;
    std::string Title;  // entities decoded
    std::string Poster;
    int32_t Cat = 0;
    int32_t SCat = 0;
    int64_t Stamp = 0;  // Unix seconds, UTC; wider than the column needs, for after 2038
    int64_t Updated = 0;
    std::string Tag;
    std::string Tags;
    std::string Status;
    int32_t NewState = 0;  // 0 old, 1 new, 2 changed
    int32_t Rating = 0;
    std::string Link;
    std::string FName;  // entities decoded
    std::string Groups;
    // Own-post rows only.
    int16_t Kudos = 0, KudosNew = 0;
    int16_t Reqs = 0, ReqsNew = 0;
    int16_t Reps = 0, RepsNew = 0;
    int16_t Forum = 0, ForumNew = 0;
    bool Edit = false;
};

inline constexpr char kNoResultsTitle[] =
    "Geen spot(s) aangetroffen. Wijzig je zoekterm of update het overzicht.";

// 1 when announced after the catch-up point, 2 when changed after it, else 0; a
// deleted post ("-2") is always 0.
int32_t NewState(const std::string& status, int64_t stamp, int64_t updated, int64_t cutoff);

// One row from a "SELECT * FROM PZRPosts" result.
ListRow readPostRow(const Query& q, int64_t cutoff);

// The row appendNoResultsRow appends.
ListRow noResultsRow();

// Drops the pseudo-rows and appends, for each main category present (0..3), a spacer
// (not before the first) and a header row, which sorting by "Cat" puts in place.
void InsertBreakLines(std::vector<ListRow>& rows);

}  // namespace pzr
