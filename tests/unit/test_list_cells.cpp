/*
 * Checks what a post list shows and in which order. Rows built by a small helper go through the
 * cell functions, which turn one row, a column and a CellContext into text or a hint; the context
 * brings in what the row itself lacks, such as the rating setting and the watchlist lookup. The
 * sort tests pass a SortState from one header click to the next and then order whole row vectors
 * with it. Sorting by category also puts pseudo-rows between the posts, and these have to go again
 * when another column is chosen.
 */
#include <gtest/gtest.h>

#include "browse/list_cells.h"

using namespace pzr;

namespace {

// A row with a non-zero ID stands for an ordinary post; row(0, 0, 0) serves below as a pseudo-row.
ListRow row(int32_t id, int32_t cat, int64_t stamp, const std::string& title = "t") {
    ListRow r;
    r.ID = id;
    r.Cat = cat;
    r.SCat = 1;
    r.Stamp = stamp;
    r.Title = title;
    r.Status = "0";
    return r;
}

std::vector<int32_t> ids(const std::vector<ListRow>& rows) {
    std::vector<int32_t> out;
    for (const auto& r : rows) out.push_back(r.ID);
    return out;
}

}  // namespace

// The picture is the rating divided by the setting, capped at 10: 250 / 100 gives 2, while 5000 /
// 100 gives 50 and so picture 10. The hint keeps two decimals and has no cap.
TEST(ListCells, RatingPictureAndHint) {
    CellContext ctx;
    struct Case {
        int32_t rating;
        int setting;
        int picture;
        const char* hint;
    } cases[] = {{250, 100, 2, "Rating: 2.50"},
                 {5000, 100, 10, "Rating: 50.00"},
                 {0, 100, 0, "Rating: 0.00"},
                 {7, 0, 7, "Rating: 7.00"}};  // a setting of 0 must not divide by zero
    for (const auto& c : cases) {
        ctx.ratingSetting = c.setting;
        auto r = row(1, 0, 1);
        r.Rating = c.rating;
        EXPECT_EQ(ratingPicture(c.rating, c.setting), c.picture) << c.rating;
        EXPECT_EQ(cellHint(r, kColRtg, ctx), c.hint) << c.rating;
    }
}

// An increase as large as the count itself, 5 out of 5, is left out just like an increase of 0.
TEST(ListCells, CountersShowTheIncreaseOnlyWhenItIsNew) {
    auto r = row(1, 0, 1);
    CellContext ctx;
    struct Case {
        int16_t count, increase;
        const char* text;
    } cases[] = {{5, 2, "5 +2"}, {5, 5, "5"}, {5, 0, "5"}};
    for (const auto& c : cases) {
        r.Kudos = c.count;
        r.KudosNew = c.increase;
        EXPECT_EQ(cellText(r, kColKudos, false, ctx), c.text);
    }
}

TEST(ListCells, HintsAndWatchlistMark) {
    CellContext ctx;
    // Only post 7 is on the watchlist, so the same column offers removal for row 7 and adding for
    // row 8.
    ctx.inWatchlist = [](int32_t id) { return id == 7; };
    ctx.groupNames = [](const std::string&) { return std::string("a.b.test"); };
    auto r = row(7, 1, 1);
    r.SCat = 0;
    // The spaces around the name must be gone in the title hint.
    r.FName = " f.nzb ";
    r.Link = "http://x/a%20b%";
    EXPECT_EQ(cellHint(r, kColWL, ctx), "Verwijderen van watchlist");
    EXPECT_EQ(cellHint(row(8, 0, 1), kColWL, ctx), "Toevoegen aan watchlist");
    EXPECT_EQ(cellHint(r, kColCat, ctx), "Geluid > MP3");
    EXPECT_EQ(cellHint(r, kColTitel, ctx),
              "PZR #: 7\rBestandsnaam: f.nzb\rNieuwsgroep(en) : a.b.test");
    // The last % has no hex digits after it, and one such spot is enough to leave the whole link
    // alone, so the %20 is not decoded either.
    EXPECT_EQ(cellHint(r, kColL, ctx), "http://x/a%20b%");  // undecodable: shown as it is
    // The status hint names only the statuses the list knows.
    for (const auto& [status, hint] :
         std::initializer_list<std::pair<const char*, const char*>>{{"-2", "Verwijderd"},
                                                                    {"-1", "Spot"},
                                                                    {"3", "Spot"},
                                                                    {"4", ""},
                                                                    {"-3", ""},
                                                                    {"", ""}}) {
        r.Status = status;
        EXPECT_EQ(cellHint(r, kColS, ctx), hint) << status;
    }
    r.Status = "-2";
    EXPECT_EQ(cellHint(row(0, 0, 0), kColS, ctx), "");  // pseudo-rows have none
    // With the third argument true the title comes back indented by four spaces.
    EXPECT_EQ(cellText(r, kColTitel, true, ctx), "    t");
}

// Copying needs exactly one selected post, and copying the file name also needs a name that is not
// blank. Moving and removing work for one or more, so both are compared with the same field.
TEST(ListCells, WatchlistMenuFollowsTheSelection) {
    struct Case {
        int selected;
        const char* fname;
        bool copyName, copyNumber, move;
    } cases[] = {{0, "f.nzb", false, false, false},
                 {1, "f.nzb", true, true, true},
                 {1, "  ", false, true, true},
                 {3, "f.nzb", false, false, true}};
    for (const auto& c : cases) {
        const auto m = watchlistMenuState(c.selected, c.fname);
        EXPECT_EQ(m.copyFileName, c.copyName) << c.selected << c.fname;
        EXPECT_EQ(m.copyNumber, c.copyNumber) << c.selected;
        EXPECT_EQ(m.moveTo, c.move) << c.selected;
        EXPECT_EQ(m.remove, c.move) << c.selected;
    }
}

// A click on another column starts it ascending, except Datum, which starts descending; a click on
// the current column turns the direction round.
TEST(ListSort, HeaderClicksAndTies) {
    SortState s;  // Datum, descending
    s = sortAfterHeaderClick(s, kColTitel);
    EXPECT_FALSE(s.descending);
    s = sortAfterHeaderClick(s, kColTitel);
    EXPECT_TRUE(s.descending);
    s = sortAfterHeaderClick(s, kColDatum);
    EXPECT_TRUE(s.descending);  // newest first
    s = sortAfterHeaderClick(s, kColDatum);
    EXPECT_FALSE(s.descending);
    s = sortAfterHeaderClick(s, kColCat);
    EXPECT_FALSE(s.descending);

    CellContext ctx;
    // B and b are equal when case is ignored, so their stamps decide: 20 comes before 10, which
    // puts row 3 ahead of row 1.
    std::vector<ListRow> rows = {row(1, 0, 10, "B"), row(2, 0, 30, "a"), row(3, 0, 20, "b")};
    sortRows(rows, kColTitel, false, 0, ctx);
    EXPECT_EQ(ids(rows), (std::vector<int32_t>{2, 3, 1}));  // case-insensitive, ties by newer
    sortRows(rows, kColDatum, true, 0, ctx);
    EXPECT_EQ(ids(rows), (std::vector<int32_t>{2, 3, 1}));
}

TEST(ListSort, CategoryHeadersComeAndGo) {
    CellContext ctx;
    std::vector<ListRow> rows = {row(1, 2, 10), row(2, 0, 30), row(3, 2, 20)};
    SortState s = sortAfterHeaderClick(SortState{}, kColCat);
    resortRows(rows, s, 0, ctx);
    // Stops the test here if the count is wrong, because the checks below index up to rows[5].
    ASSERT_EQ(rows.size(), 6u);  // header 0, post, spacer, header 2, two posts
    EXPECT_TRUE(isCategoryHeader(rows[0]));
    EXPECT_EQ(rows[0].Title, "Beeld");
    EXPECT_EQ(rows[1].ID, 2);
    EXPECT_EQ(rows[2].SCat, -2);
    EXPECT_TRUE(isCategoryHeader(rows[3]));
    EXPECT_EQ((std::vector<int32_t>{rows[4].ID, rows[5].ID}), (std::vector<int32_t>{3, 1}));

    // The same vector goes in again with its header and spacer rows, so 6 rows must shrink to the
    // 3 posts.
    resortRows(rows, sortAfterHeaderClick(s, kColTitel), 0, ctx);
    EXPECT_EQ(rows.size(), 3u);
}
