/*
 * Decides what the post list shows for a row, cell by cell (text, hint, background, font), and in
 * which order rows stand. Rows with ID 0 are not posts but lines such as category headers, and
 * they get their own treatment ahead of the column rules. Names and watchlist membership come from
 * optional lookups in the context passed in. For sorting, a header click yields a new sort state,
 * the pseudo-rows are then remade or dropped to suit the column, and one three-way comparison
 * orders the rest. No state is kept between calls.
 */
#include "browse/list_cells.h"

#include <algorithm>
#include <cstdio>

#include "base/clock.h"
#include "base/text.h"
#include "browse/categories.h"
#include "network/url_codec.h"

namespace pzr {
namespace {

constexpr uint32_t kHeaderBack[4] = {0xEECBB6, 0xB6E4EE, 0xBAEEB6, 0xB6B6EE};
constexpr uint32_t kStrongBack[4] = {0xF09259, 0x2286BF, 0x47CA2D, 0x5D5DFA};
constexpr uint32_t kBand = 0xF0F0F0, kNewBack = 0xEEFFEE, kChangedBack = 0xFFEEEE;

// An unknown category is clamped to the nearest table entry, so -1 takes the first colour and 7
// the last, and the index stays inside the table.
uint32_t catColour(const uint32_t (&table)[4], int32_t cat) {
    return table[std::clamp(cat, 0, 3)];
}

// The increase is shown when it is positive and differs from the total: 5 with 2 new gives "5 +2",
// while 5 with 5 new gives just "5".
std::string counter(int16_t count, int16_t increase) {
    std::string s = std::to_string(count);
    if (increase > 0 && increase != count) s += " +" + std::to_string(increase);
    return s;
}

int compareText(const std::string& a, const std::string& b) {
    const std::string x = lowerAscii(a), y = lowerAscii(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

template <typename T>
int compareNum(T a, T b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// Without a lookup in the context no post counts as being on the watchlist.
bool inList(const CellContext& ctx, int32_t id) {
    return ctx.inWatchlist && ctx.inWatchlist(id);
}

std::string groups(const CellContext& ctx, const std::string& g) {
    return ctx.groupNames ? ctx.groupNames(g) : g;
}

std::string decodedLink(const std::string& link) {
    try {
        return trim(URLDecode(link));
    } catch (const URLDecodeError&) {
        return trim(link);  // a stray "%" must not cost the hint
    }
}

}  // namespace

bool isPseudoRow(const ListRow& r) {
    return r.ID == 0;
}
bool isCategoryHeader(const ListRow& r) {
    return r.ID == 0 && r.SCat == -1;
}

std::string listDate(int64_t stamp) {
    if (stamp <= 0) return {};
    return localTimeText(stamp, "%d-%m-%y (%H:%M)");
}

std::string cellText(const ListRow& r, int column, bool selected, const CellContext& ctx) {
    switch (column) {
        case kColDatum:
            return listDate(r.Stamp);
        case kColTitel:
            return selected && r.ID > 0 ? "    " + r.Title : r.Title;
        case kColAanmelder:
            return r.Poster;
        case kColBestandsnaam:
            return r.FName;
        case kColNieuwsgroepen:
            return r.Groups.empty() ? std::string() : groups(ctx, r.Groups);
        case kColKudos:
            return counter(r.Kudos, r.KudosNew);
        case kColReposts:
            return counter(r.Reps, r.RepsNew);
        case kColVerzoek:
            return counter(r.Reqs, r.ReqsNew);
        case kColBerichten:
            return counter(r.Forum, r.ForumNew);
        default:
            return {};
    }
}

// Whole-number division gives the picture index: a rating of 47 with setting 10 gives 4. Raising
// the setting to at least 1 prevents division by zero, and the clamp keeps the result within 0 to
// 10 for negative or very high ratings.
int ratingPicture(int32_t rating, int ratingSetting) {
    const int setting = std::max(ratingSetting, 1);
    return std::clamp(rating / setting, 0, 10);
}

std::string cellHint(const ListRow& r, int column, const CellContext& ctx) {
    if (r.ID == 0) return {};
    switch (column) {
        case kColS:
            if (r.Status == "-2") return "Verwijderd";
            // A status outside these values gets no hint at all.
            for (const char* known : {"-1", "0", "1", "2", "3"})
                if (r.Status == known) return "Spot";
            return {};
        case kColCat:
            return std::string(catName(r.Cat)) + " > " + std::string(subCatName(r.Cat, 0, r.SCat));
        case kColRtg: {
            char buf[32];
            // Uses the same lower bound on the divisor as ratingPicture but keeps the fraction, so
            // 47 with setting 10 reads "4.70" beside picture 4.
            std::snprintf(buf, sizeof buf, "%.2f",
                          double(r.Rating) / double(std::max(ctx.ratingSetting, 1)));
            return std::string("Rating: ") + buf;
        }
        case kColTitel:
            return "PZR #: " + std::to_string(r.ID) + "\rBestandsnaam: " + trim(r.FName) +
                   "\rNieuwsgroep(en) : " + groups(ctx, r.Groups);
        case kColL:
            return decodedLink(r.Link);
        case kColWL:
            return inList(ctx, r.ID) ? "Verwijderen van watchlist" : "Toevoegen aan watchlist";
        default:
            return {};
    }
}

// Returns a colour, or -1 when the cell has none of its own; the 64-bit type keeps -1 distinct
// from every 32-bit colour. The casts matter: in a conditional with a plain uint32_t, -1 would be
// converted to 4294967295 before being returned.
int64_t cellBackground(const ListRow& r, int column, bool selected, int rowIndex) {
    if (r.ID == 0) return isCategoryHeader(r) ? int64_t(catColour(kHeaderBack, r.Cat)) : -1;
    const bool even = rowIndex % 2 == 0;
    if (selected) {
        switch (column) {
            case kColTitel:
            case kColAanmelder:
            case kColBestandsnaam:
            case kColNieuwsgroepen:
            case kColKudos:
            case kColReposts:
            case kColVerzoek:
            case kColBerichten:
                return catColour(kStrongBack, r.Cat);
            case kColL:
            case kColWL:
                return catColour(kHeaderBack, r.Cat);
            // The date cell of a selected row keeps its new, changed or band colour, and cellFont
            // leaves its font out of the selection style to match.
            case kColDatum:
                if (r.NewState == 1) return kNewBack;
                if (r.NewState == 2) return kChangedBack;
                return even ? int64_t(kBand) : -1;
            default:
                return -1;
        }
    }
    // New and changed rows are coloured in every column, so this has to come before the banding,
    // which covers only some columns.
    if (r.NewState == 1) return kNewBack;
    if (r.NewState == 2) return kChangedBack;
    switch (column) {
        case kColS:
        case kColDatum:
        case kColTitel:
        case kColL:
        case kColAanmelder:
        case kColBestandsnaam:
        case kColNieuwsgroepen:
            return even ? int64_t(kBand) : -1;
        default:
            return -1;
    }
}

// The first rule that matches wins: pseudo-row, selection, own-posts view, deleted, new, changed.
// A deleted post that is also new is therefore grey and not bold.
CellFont cellFont(const ListRow& r, int column, bool selected, bool newBold, bool ownPostsView) {
    CellFont f;
    if (r.ID == 0) {
        f.bold = true;
        f.pointSize = 9;
        return f;
    }
    if (selected && column != kColDatum) {
        f.bold = true;
        f.colour = 0xFFFFFF;
        return f;
    }
    if (ownPostsView) return f;
    if (r.Status == "-2") {
        f.colour = 0xAAAAAA;
    } else if (r.NewState == 1) {
        f.colour = 0x006600;
        f.bold = newBold;
    } else if (r.NewState == 2) {
        f.colour = 0x660000;
    }
    return f;
}

// Gives a negative, zero or positive result for ascending order; sortRows applies the direction.
int compareRows(const ListRow& a, const ListRow& b, int column, int sortMode,
                const CellContext& ctx) {
    int c = 0;
    switch (column) {
        case kColS:
            c = compareText(a.Status, b.Status);
            break;
        case kColDatum:
            c = compareNum(a.Stamp, b.Stamp);
            break;
        case kColCat:
            c = compareNum(a.Cat, b.Cat);
            if (c != 0) break;
            // Header rows carry SCat -1 and must stand above the posts of their category, also
            // when the sort mode compares titles, posters or dates. A header against a post with
            // SCat 4 gives -1 here, before the titles are looked at. Mode 1 compares SCat anyway
            // and needs no exception.
            if (sortMode != 1 && (a.SCat < 0 || b.SCat < 0)) {
                c = compareNum(a.SCat, b.SCat);
                break;
            }
            switch (sortMode) {
                case 1:
                    c = compareNum(a.SCat, b.SCat);
                    break;
                case 2:
                    c = compareText(a.Title, b.Title);
                    break;
                case 3:
                    c = compareText(a.Poster, b.Poster);
                    break;
                default:
                    c = compareNum(b.Stamp, a.Stamp);
                    break;
            }
            break;
        case kColRtg:
            c = compareNum(a.Rating, b.Rating);
            break;
        case kColTitel:
            c = compareText(a.Title, b.Title);
            break;
        case kColL:
            c = compareText(a.Link, b.Link);
            break;
        case kColAanmelder:
            c = compareText(a.Poster, b.Poster);
            break;
        case kColWL:
            // Membership is negated so that posts on the watchlist compare as 0 and come first in
            // ascending order.
            c = compareNum(!inList(ctx, a.ID), !inList(ctx, b.ID));
            break;
        case kColBestandsnaam:
            c = compareText(a.FName, b.FName);
            break;
        case kColNieuwsgroepen:
            c = compareText(groups(ctx, a.Groups), groups(ctx, b.Groups));
            break;
        case kColKudos:
            c = compareNum(a.Kudos, b.Kudos);
            break;
        case kColReposts:
            c = compareNum(a.Reps, b.Reps);
            break;
        case kColVerzoek:
            c = compareNum(a.Reqs, b.Reqs);
            break;
        case kColBerichten:
            c = compareNum(a.Forum, b.Forum);
            break;
        default:
            break;
    }
    // In a descending sort this tie-break is reversed along with the rest, so rows with equal
    // titles then run from the lower Stamp up.
    if (c == 0) c = compareNum(b.Stamp, a.Stamp);  // the greater Stamp first
    return c;
}

void sortRows(std::vector<ListRow>& rows, int column, bool descending, int sortMode,
              const CellContext& ctx) {
    // Equal rows must answer false in both directions, as the sort requires a strict ordering;
    // being stable, it leaves them in the order they had.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const int c = compareRows(a, b, column, sortMode, ctx);
        return descending ? c > 0 : c < 0;
    });
}

// Moving and removing work on any number of selected rows, the copy commands on exactly one. A
// file name of nothing but blanks counts as absent.
WatchlistMenuState watchlistMenuState(int selectedRows, const std::string& focusedFName) {
    WatchlistMenuState m;
    if (selectedRows < 1) return m;
    m.moveTo = m.remove = true;
    m.copyNumber = selectedRows == 1;
    m.copyFileName = selectedRows == 1 && !trimView(focusedFName).empty();
    return m;
}

// A second click on the same column turns the direction round. A newly chosen column starts
// ascending, except date and rating, which start with the highest value.
SortState sortAfterHeaderClick(SortState current, int column) {
    SortState s = current;
    // Category stays ascending on every click: descending would put the header rows, with their
    // SCat of -1, below their posts.
    if (column == kColCat)
        s.descending = false;
    else if (column == current.column)
        s.descending = !current.descending;
    else
        s.descending = column == kColDatum || column == kColRtg;
    s.column = column;
    return s;
}

// The pseudo-rows are settled before the sort, because under the category column the comparison
// itself moves the headers into place. Under any other column they would be scattered among the
// posts, so they are removed.
void resortRows(std::vector<ListRow>& rows, const SortState& sort, int sortMode,
                const CellContext& ctx) {
    if (rows.empty()) return;
    if (sort.column == kColCat)
        InsertBreakLines(rows);  // drops the old pseudo-rows too
    else
        std::erase_if(rows, isPseudoRow);
    sortRows(rows, sort.column, sort.descending, sortMode, ctx);
}

}  // namespace pzr
