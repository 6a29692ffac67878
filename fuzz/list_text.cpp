// Texts of the post list that come from packets: titles, file names, newsgroups,
// links, status and the numbers the cells show. One line of the input per field.
#include <vector>

#include "base/text.h"
#include "browse/list_cells.h"
#include "browse/list_text.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<GroupEntry> groups = {
        {"1", "alt.binaries.x"}, {"2", "alt.binaries.y"}, {"33", "free.pt"}};
    std::vector<std::string> f = split(fuzz::bytes(data, size), '\n');
    // Guarantees that f[0] to f[11] exist, whatever the input: "5\nabc" splits into two fields and
    // gains ten empty ones. Lines past the twelfth stay in f but are not read.
    f.resize(std::max<size_t>(f.size(), 12));

    ListRow r;
    r.ID = int32_t(leadingInteger(f[0]));
    r.Title = HTMLDecode(f[1]);
    FUZZ_CHECK(r.Title.size() <= f[1].size());  // entities only ever shrink
    r.FName = HTMLDecode(f[2]);
    r.Groups = f[3];
    r.Link = f[4];
    r.Status = f[5];
    r.Poster = f[6];
    r.Cat = int32_t(leadingInteger(f[7]));
    r.SCat = int32_t(leadingInteger(f[8]));
    r.Rating = int32_t(leadingInteger(f[9]));
    r.Stamp = leadingInteger(f[10]);
    r.Updated = leadingInteger(f[11]);
    // Both narrow from 32 to 16 bits, so large numbers wrap: a rating of 70000 becomes 4464 kudos.
    r.Kudos = int16_t(r.Rating), r.KudosNew = int16_t(r.Cat);
    // The current time is a constant, so an input that fails once fails again on replay.
    r.NewState = NewState(r.Status, r.Stamp, r.Updated, 1700000000);

    CellContext ctx;
    // The remainder keeps the sign of the number, giving -299 to 299: -301 becomes -1.
    ctx.ratingSetting = int(leadingInteger(f[0]) % 300);
    ctx.inWatchlist = [](int32_t id) { return id % 2 == 0; };
    ctx.groupNames = [](const std::string& g) { return groupNamesOf(g, groups); };

    // A copy that can differ only in ID and SCat, so the comparisons below also meet equal values.
    ListRow other = r;
    other.ID = 0;
    other.SCat = -1;
    for (int column = 0; column < kListColumns; ++column) {
        for (bool selected : {false, true}) {
            cellText(r, column, selected, ctx);
            cellBackground(r, column, selected, column);
            cellFont(r, column, selected, true, selected);
        }
        cellHint(r, column, ctx);
        compareRows(r, other, column, column % 3, ctx);
    }
    ratingPicture(r.Rating, ctx.ratingSetting);
    return 0;
}
