#include <ctime>

#include "base/codec.h"
#include "base/text.h"
#include "comments.h"
#include "endpoints/endpoint.h"

namespace pzr::dev {
namespace {

// Authors may change or take back a comment within the hour; moderators may delete at any
// time but change only their own, in the same hour.
constexpr int64_t kAuthorWindow = 3600;
// The editor's limit in characters as sent: Windows-1252 bytes, a line break CR LF as two.
constexpr size_t kMaxCommentBytes = 2000;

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
        if (now - comment.integer(1) > kAuthorWindow) return textReply("TIMEOUT");
    }
    return textReply(deleteComment(call.db, messId, now) ? "OK" : "ERROR");
}

// An identifier as the editor sends it: digits only; nullopt for anything else.
std::optional<int64_t> idParam(const Call& call, std::string_view name) {
    const std::string* value = call.target.param(name);
    if (!value || !isDigits(*value, 18)) return std::nullopt;
    return std::stoll(*value);
}

// The comment text `b` as UTF-8; nullopt when it is blank or too long.
std::optional<std::string> commentText(const Call& call) {
    const std::string* body = call.target.param("b");
    if (!body || trimView(*body).empty() || body->size() > kMaxCommentBytes) return std::nullopt;
    return cp1252ToUtf8(*body);
}

// The post exists and its comment section is open.
bool openSection(Database& db, int64_t post) {
    Statement st(db.handle(), "SELECT Locked FROM Posts WHERE ID = ?");
    st.bind(1, post);
    return st.step() && st.integer(0) == 0;
}

// A new comment on post `s`; as an answer, to comment `messid` of that same post.
Reply writeComment(const Call& call, bool answer) {
    const std::optional<int64_t> post = idParam(call, "s");
    const std::optional<int64_t> answered = answer ? idParam(call, "messid") : int64_t(0);
    const std::optional<std::string> body = commentText(call);
    if (!post || !answered || !body || !openSection(call.db, *post)) return textReply("ERROR");
    if (answer) {
        Statement parent(call.db.handle(),
                         "SELECT 1 FROM Comments WHERE MessID = ? AND PostID = ? AND Edited <> -2");
        parent.bind(1, *answered).bind(2, *post);
        if (!parent.step()) return textReply("ERROR");
    }
    const int64_t now = int64_t(std::time(nullptr));
    return textReply(addComment(call.db, *post, call.member.name, *body, *answered, now) ? "OK"
                                                                                         : "ERROR");
}

// A new text for the member's own comment `messid`, within the hour.
Reply changeComment(const Call& call) {
    const std::optional<int64_t> messId = idParam(call, "messid");
    const std::optional<std::string> body = commentText(call);
    if (!messId || !body) return textReply("ERROR");
    Statement comment(call.db.handle(),
                      "SELECT c.Author = ?, c.Stamp, p.Locked FROM Comments c "
                      "JOIN Posts p ON p.ID = c.PostID WHERE c.MessID = ? AND c.Edited <> -2");
    comment.bind(1, call.member.name).bind(2, *messId);
    if (!comment.step() || comment.integer(0) == 0 || comment.integer(2) != 0)
        return textReply("ERROR");
    const int64_t now = int64_t(std::time(nullptr));
    if (now - comment.integer(1) > kAuthorWindow) return textReply("TIMEOUT");
    return textReply(editComment(call.db, *messId, *body, now) ? "OK" : "ERROR");
}

}  // namespace

// What members do to a post's comments: close or reopen the section (its poster or a
// moderator), delete a comment, and the comment editor's new comment, answer and change.
Reply forumActions(const Call& call) {
    const std::string* mode = call.target.param("m");
    if (!mode) return textReply("ERROR");
    if (*mode == "close") return setLocked(call, true);
    if (*mode == "reopen") return setLocked(call, false);
    if (*mode == "delete") return removeComment(call);
    if (*mode == "add") return writeComment(call, false);
    if (*mode == "reply") return writeComment(call, true);
    if (*mode == "edit") return changeComment(call);
    return textReply("ERROR");
}

}  // namespace pzr::dev
