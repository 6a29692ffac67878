#include "endpoints/endpoint.h"
#include "watchlists.h"

namespace pzr::dev {

// The member's watchlist kept on the service: "load" answers it, "save" replaces it. A
// damaged list is refused, so the next load never hands the client something it cannot read.
Reply watchlist(const Call& call) {
    const std::string* mode = call.target.param("mode");
    if (mode && *mode == "load") return textReply(storedWatchlist(call.db, call.member.name));
    if (mode && *mode == "save") {
        const std::string* data = call.target.param("data");
        if (!data || !isWatchlist(*data)) return textReply("ERROR");
        storeWatchlist(call.db, call.member.name, *data);
        return textReply("OK");
    }
    return textReply("ERROR");
}

}  // namespace pzr::dev
