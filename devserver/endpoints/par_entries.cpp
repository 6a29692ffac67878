#include "endpoints/endpoint.h"

namespace pzr::dev {
namespace {

constexpr int64_t kRequest = 5;
constexpr int64_t kOffer = 6;

// Runs `sql` on the entries of one kind, post and stamp (?1, ?2, ?3) that are the
// member's (?4) or, with `anyone`, anybody's (?5); true when it touched one.
bool changeEntries(const Call& call, std::string_view sql, int64_t kind, int64_t post,
                   int64_t stamp, bool anyone) {
    Statement change(call.db.handle(), sql);
    change.bind(1, kind).bind(2, post).bind(3, stamp).bind(4, call.member.name);
    change.bind(5, int64_t(anyone)).run();
    return call.db.changes() > 0;
}

// A PAR request goes away at the hand of whoever asked, the poster or a moderator.
Reply resetRequest(const Call& call, int64_t post, int64_t stamp) {
    const std::optional<bool> poster = isPoster(call, post);
    const bool removed =
        poster && changeEntries(call,
                                "DELETE FROM ParEntries WHERE Kind = ?1 AND PostID = ?2 AND "
                                "Stamp = ?3 AND (Name = ?4 OR ?5)",
                                kRequest, post, stamp, *poster || call.member.moderator);
    return textReply(removed ? "OK" : "ERROR");
}

// Only the member who offered an upload can say it is ready (Status 2).
Reply markOfferDone(const Call& call, int64_t post, int64_t stamp) {
    const bool marked = changeEntries(call,
                                      "UPDATE ParEntries SET Status = 2 WHERE Kind = ?1 AND "
                                      "PostID = ?2 AND Stamp = ?3 AND (Name = ?4 OR ?5)",
                                      kOffer, post, stamp, false);
    return textReply(marked ? "OK" : "NOTYOU");
}

}  // namespace

// The page commands on a post's PAR entries. Asking for and offering blocks and the block
// size are not served.
Reply parEntries(const Call& call) {
    const std::string* mode = call.target.param("mode");
    const int64_t post = numberParam(call, "id"), stamp = numberParam(call, "stamp");
    if (mode && *mode == "reset") return resetRequest(call, post, stamp);
    if (mode && *mode == "done") return markOfferDone(call, post, stamp);
    return textReply("ERROR");
}

}  // namespace pzr::dev
