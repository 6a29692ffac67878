// A watchlist string from the service: what the check lets through reads back as entries
// of a post number and a folder 1..4, and the list written from them passes again.
#include "support.h"
#include "watchlist/watchlist.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in = fuzz::bytes(data, size);
    const std::vector<std::string> entries = watchlistEntries(in);
    for (const std::string& e : entries) {
        entryNumber(e);
        entryFolder(e);
    }
    if (!isWatchlistString(in)) return 0;
    for (const std::string& e : entries) {
        const std::string_view number = entryNumber(e);
        FUZZ_CHECK(!number.empty());
        for (char c : number) FUZZ_CHECK(c >= '0' && c <= '9');
        FUZZ_CHECK(entryFolder(e) >= '1' && entryFolder(e) <= '4');
        FUZZ_CHECK(inWatchlist(in, number));
    }
    FUZZ_CHECK(isWatchlistString(joinWatchlist(entries)));
    return 0;
}
