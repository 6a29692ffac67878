/*
 * Checks, takes apart and stores members' watchlists, which are kept in the database as one text
 * per member. isWatchlist and watchEntries share isEntry, so they agree on what an entry is; the
 * first rejects a list with a bad piece, the second skips that piece.
 */
#include "watchlists.h"

#include <cctype>

#include "base/text.h"

namespace pzr::dev {
namespace {

bool isEntry(std::string_view entry) {
    const size_t star = entry.find('*');
    // One character must follow the star: "12*3" has its star at 2 and size 4, while "*3" and
    // "12*34" fail.
    if (star == 0 || star == std::string_view::npos || entry.size() != star + 2) return false;
    for (size_t i = 0; i < star; ++i)
        if (!std::isdigit(static_cast<unsigned char>(entry[i]))) return false;
    return entry[star + 1] >= '1' && entry[star + 1] <= '4';
}

}  // namespace

bool isWatchlist(std::string_view text) {
    if (text.empty() || text == "|") return true;
    if (text.size() < 2 || text.front() != '|' || text.back() != '|') return false;
    // Empty pieces are read past, as the client does ("||" is its empty list).
    for (const std::string& entry : split(text.substr(1, text.size() - 2), '|'))
        if (!entry.empty() && !isEntry(entry)) return false;
    return true;
}

std::vector<WatchEntry> watchEntries(std::string_view list) {
    std::vector<WatchEntry> out;
    // "|12*3|7*1|" gives {12, 3} and {7, 1}; the outer bars yield empty pieces, which isEntry
    // refuses.
    for (const std::string& entry : split(list, '|'))
        if (isEntry(entry)) out.push_back({leadingInteger(entry), entry.back() - '0'});
    return out;
}

std::string storedWatchlist(Database& db, std::string_view member) {
    Statement st(db.handle(), "SELECT List FROM Watchlists WHERE Member = ?");
    st.bind(1, member);
    return st.step() ? st.text(0) : std::string();
}

void storeWatchlist(Database& db, std::string_view member, std::string_view list) {
    // OR REPLACE swaps out an old row only through a unique key on Member.
    Statement(db.handle(), "INSERT OR REPLACE INTO Watchlists (Member, List) VALUES (?, ?)")
        .bind(1, member)
        .bind(2, list)
        .run();
}

}  // namespace pzr::dev
