#include <ctime>

#include "comments.h"
#include "endpoints/endpoint.h"

namespace pzr::dev {
namespace {

// Authors may take back a comment within the hour; moderators at any time.
constexpr int64_t kDeleteWindow = 3600;

Reply setLocked(const Call& call, bool locked) {
    const int64_t post = numberParam(call, "id");
    const std::optional<bool> poster = isPoster(call, post);
    if (!poster || !(*poster || call.member.moderator)) return textReply("ERROR");
    Statement(call.db.handle(), "UPDATE Posts SET Locked = ? WHERE ID = ?")
        .bind(1, int64_t(locked))
        .bind(2, post)
        .run();
    return textReply("OK");
}

Reply removeComment(const Call& call) {
    const int64_t messId = numberParam(call, "messid");
    Statement comment(call.db.handle(),
                      "SELECT Author = ?, Stamp FROM Comments WHERE MessID = ? AND Edited <> -2");
    comment.bind(1, call.member.name).bind(2, messId);
    if (!comment.step()) return textReply("ERROR");
    const bool author = comment.integer(0) != 0;
    const int64_t now = int64_t(std::time(nullptr));
    if (!call.member.moderator) {
        if (!author) return textReply("ERROR");
        if (now - comment.integer(1) > kDeleteWindow) return textReply("TIMEOUT");
    }
    return textReply(deleteComment(call.db, messId, now) ? "OK" : "ERROR");
}

}  // namespace

// The page commands on a post's comments: close or reopen the section (its poster or a
// moderator) and delete a comment. The comment editor's modes are not served.
Reply forumActions(const Call& call) {
    const std::string* mode = call.target.param("m");
    if (mode && *mode == "close") return setLocked(call, true);
    if (mode && *mode == "reopen") return setLocked(call, false);
    if (mode && *mode == "delete") return removeComment(call);
    return textReply("ERROR");
}

}  // namespace pzr::dev
