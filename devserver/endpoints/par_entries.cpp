#include <ctime>

#include "base/text.h"
#include "comments.h"
#include "endpoints/endpoint.h"

namespace pzr::dev {
namespace {

constexpr int64_t kRequest = 5;
constexpr int64_t kOffer = 6;
constexpr size_t kMaxBlocksDigits = 4;  // 1..9999 blocks
constexpr size_t kMaxBlockSizeDigits = 12;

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

// A positive number of at most `digits` digits, nothing else; 0 for anything else.
int64_t positiveParam(const Call& call, std::string_view name, size_t digits) {
    const std::string* value = call.target.param(name);
    return value && isDigits(*value, digits) ? std::stoll(*value) : 0;
}

// A post that is there and not deleted.
bool livePost(const Call& call, int64_t post) {
    Statement st(call.db.handle(), "SELECT 1 FROM Posts WHERE ID = ? AND Status <> -2");
    st.bind(1, post);
    return st.step();
}

// Entries are named by their stamp in the page commands: a new one never shares it with
// another entry of its kind on the post.
int64_t freeStamp(const Call& call, int64_t kind, int64_t post, int64_t now) {
    Statement st(call.db.handle(),
                 "SELECT MAX(Stamp) FROM ParEntries WHERE Kind = ? AND PostID = ? AND Stamp >= ?");
    st.bind(1, kind).bind(2, post).bind(3, now);
    return st.step() && !st.isNull(0) ? st.integer(0) + 1 : now;
}

// Adds an entry of the member; with `once`, only when they have none of that kind on the
// post. True when added.
bool addEntry(const Call& call, int64_t kind, int64_t post, int64_t blocks, bool once) {
    const int64_t now = int64_t(std::time(nullptr));
    Statement(call.db.handle(),
              "INSERT INTO ParEntries (PostID, Kind, Name, N, Stamp, Status) "
              "SELECT ?1, ?2, ?3, ?4, ?5, 0 WHERE NOT ?6 OR NOT EXISTS (SELECT 1 FROM "
              "ParEntries WHERE Kind = ?2 AND PostID = ?1 AND Name = ?3)")
        .bind(1, post)
        .bind(2, kind)
        .bind(3, call.member.name)
        .bind(4, blocks)
        .bind(5, freeStamp(call, kind, post, now))
        .bind(6, int64_t(once))
        .run();
    return call.db.changes() > 0;
}

// A member asks for blocks once, and may change the number later; not while the poster
// holds requests back.
Reply request(const Call& call, int64_t post) {
    const int64_t blocks = positiveParam(call, "n", kMaxBlocksDigits);
    if (blocks == 0 || !livePost(call, post) ||
        requestsHeld(call.db, post, int64_t(std::time(nullptr))))
        return textReply("ERROR");
    const std::string* update = call.target.param("update");
    if (!update || *update != "true")
        return textReply(addEntry(call, kRequest, post, blocks, true) ? "OK" : "ERROR");
    Statement(call.db.handle(),
              "UPDATE ParEntries SET N = ? WHERE Kind = ? AND PostID = ? AND Name = ?")
        .bind(1, blocks)
        .bind(2, kRequest)
        .bind(3, post)
        .bind(4, call.member.name)
        .run();
    return textReply(call.db.changes() > 0 ? "OK" : "ERROR");
}

// An uploader announces blocks for the post.
Reply offer(const Call& call, int64_t post) {
    const int64_t blocks = positiveParam(call, "n", kMaxBlocksDigits);
    if (blocks == 0 || !livePost(call, post)) return textReply("ERROR");
    addEntry(call, kOffer, post, blocks, false);
    return textReply("OK");
}

// The first uploader of PAR2 blocks for a post that has none picks their size.
Reply setBlockSize(const Call& call, int64_t post) {
    const int64_t size = positiveParam(call, "n", kMaxBlockSizeDigits);
    if (size == 0 || size % 4 != 0) return textReply("ERROR");
    Statement change(call.db.handle(),
                     "UPDATE Posts SET BlockSize = ?1 WHERE ID = ?2 AND Pars = 0 AND Status <> -2 "
                     "AND EXISTS (SELECT 1 FROM ParEntries WHERE Kind = ?3 AND PostID = ?2 AND "
                     "Name = ?4)");
    change.bind(1, size).bind(2, post).bind(3, kOffer).bind(4, call.member.name).run();
    return textReply(call.db.changes() > 0 ? "OK" : "ERROR");
}

}  // namespace

// What members do with a post's PAR entries: ask for blocks or change the number asked,
// offer blocks, pick the block size, and the page commands on entries.
Reply parEntries(const Call& call) {
    const std::string* mode = call.target.param("mode");
    if (!mode) return textReply("ERROR");
    const int64_t post = numberParam(call, "id"), stamp = numberParam(call, "stamp");
    if (*mode == "req") return request(call, post);
    if (*mode == "rep") return offer(call, post);
    if (*mode == "blocksize") return setBlockSize(call, post);
    if (*mode == "reset") return resetRequest(call, post, stamp);
    if (*mode == "done") return markOfferDone(call, post, stamp);
    return textReply("ERROR");
}

}  // namespace pzr::dev
