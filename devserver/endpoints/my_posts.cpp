#include <algorithm>
#include <cstdio>

#include "endpoints/endpoint.h"
#include "post_changes.h"

namespace pzr::dev {
namespace {

constexpr int64_t kDeleted = -2;
constexpr int64_t kNotFollowed = -1;

// The poster lets PAR requests in again.
Reply unblock(const Call& call, int64_t post) {
    if (isPoster(call, post) != true) return textReply("ERROR");
    Statement(call.db.handle(), "UPDATE Posts SET Block = 0 WHERE ID = ?").bind(1, post).run();
    return textReply("OK");
}

// The poster stops following the post, or follows it again. The kudos it earned come with
// the answer, two digits, so the client can thank and ask for the PAR policy.
Reply changeStatus(const Call& call) {
    const int64_t post = numberParam(call, "id");
    if (isPoster(call, post) != true) return textReply("ERROR");
    Statement state(call.db.handle(),
                    "SELECT p.Status, (SELECT COALESCE(SUM(Kudos), 0) FROM PostKudos k "
                    "WHERE k.PostID = p.ID) FROM Posts p WHERE p.ID = ?");
    state.bind(1, post);
    state.step();
    const int64_t status = state.integer(0), kudos = state.integer(1);
    if (status == kDeleted) return textReply("ERROR");
    PostEdit edit;
    edit.status = status == kNotFollowed ? 0 : kNotFollowed;
    updatePost(call.db, call.feed, post, edit);
    if (kudos <= 0) return textReply("OK");
    char amount[3];
    std::snprintf(amount, sizeof amount, "%02d", int(std::min<int64_t>(kudos, 99)));
    return textReply(std::string("KUDOS") + amount);
}

}  // namespace

// The member's own posts: lifting the PAR request block and the status change. The list,
// deletion and the PAR policy are not served.
Reply myPosts(const Call& call) {
    if (call.target.param("unblock")) return unblock(call, numberParam(call, "unblock"));
    const std::string* mode = call.target.param("mode");
    if (mode && *mode == "update") return changeStatus(call);
    return textReply("ERROR");
}

}  // namespace pzr::dev
