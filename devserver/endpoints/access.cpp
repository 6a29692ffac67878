#include "endpoints/endpoint.h"

namespace pzr::dev {

std::optional<bool> isPoster(const Call& call, int64_t postId) {
    // Poster compares without regard to case, as names do everywhere.
    Statement post(call.db.handle(), "SELECT Poster = ? FROM Posts WHERE ID = ?");
    post.bind(1, call.member.name).bind(2, postId);
    if (!post.step()) return std::nullopt;
    return post.integer(0) != 0;
}

}  // namespace pzr::dev
