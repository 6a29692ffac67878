#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/codec.h"
#include "base/text.h"
#include "comments.h"
#include "endpoints/endpoint.h"
#include "post_changes.h"
#include "xml_writer.h"

namespace pzr::dev {
namespace {

constexpr int64_t kDeleted = -2;
constexpr int64_t kNotFollowed = -1;
constexpr int64_t kListed = 500;    // newest own posts in the list
constexpr size_t kMaxReason = 255;  // characters as sent (Windows-1252 bytes)
constexpr int64_t kMaxHoldHours = 24;
constexpr int64_t kParTypeNone = 1;

Reply xmlReply(std::string body) {
    return {200, std::move(body), "text/xml; charset=UTF-8"};
}

// The member's own posts, newest first, deleted ones too. The summary element comes first:
// the client skips it.
Reply listOwnPosts(const Call& call) {
    Statement rows(call.db.handle(),
                   "SELECT p.ID, p.Title, p.Review, p.Poster, p.Cat, p.SCat, p.Status, p.Rating, "
                   "p.Link, p.FName, p.Groups, p.Stamp, p.Updated, p.Tag, p.Tags, "
                   "(SELECT COALESCE(SUM(Kudos), 0) FROM PostKudos WHERE PostID = p.ID), "
                   "(SELECT COUNT(*) FROM Comments WHERE PostID = p.ID AND Edited <> -2), "
                   "(SELECT COUNT(*) FROM ParEntries WHERE PostID = p.ID AND Kind = 6), "
                   "(SELECT COUNT(*) FROM ParEntries WHERE PostID = p.ID AND Kind = 5) "
                   "FROM Posts p WHERE p.Poster = ? ORDER BY p.Stamp DESC, p.ID DESC LIMIT ?");
    rows.bind(1, call.member.name).bind(2, kListed);
    std::string posts;
    int64_t count = 0;
    while (rows.step()) {
        ++count;
        auto number = [&](int column) { return std::to_string(rows.integer(column)); };
        const std::string tags = rows.text(14);
        const int64_t status = rows.integer(6);
        posts += "<Post ID=\"" + number(0) + "\">";
        appendElement(posts, "Title", rows.text(1));
        appendElement(posts, "Mod", rows.integer(2) ? "0" : "1");
        appendElement(posts, "Poster", rows.text(3));
        appendElement(posts, "Cat", number(4));
        appendElement(posts, "SCat", number(5));
        appendElement(posts, "Status", number(6));
        appendElement(posts, "Rating", number(7));
        appendElement(posts, "Link", rows.text(8));
        appendElement(posts, "FName", rows.text(9));
        appendElement(posts, "Groups", rows.text(10));
        appendElement(posts, "Stamp", number(11));
        appendElement(posts, "Updated", number(12));
        appendElement(posts, "Tag", rows.text(13));
        appendElement(posts, "Tags", innerTags(tags));
        appendElement(posts, "Kudos", number(15));
        appendElement(posts, "Forum", number(16));
        appendElement(posts, "Reps", number(17));
        appendElement(posts, "Reqs", number(18));
        appendElement(posts, "Edit", status == kDeleted ? "n" : "y");
        appendElement(posts, "Views", std::to_string(postViews(rows.integer(7))));
        posts += "</Post>";
    }
    std::string out(kXmlDeclaration);
    out += "<MyPZR><Info>";
    appendElement(out, "Count", std::to_string(count));
    out += "</Info>" + posts + "</MyPZR>\n";
    return xmlReply(std::move(out));
}

// The poster takes a post back with a public reason; its kudos go back to their givers.
Reply deleteOwnPost(const Call& call) {
    const int64_t post = numberParam(call, "id");
    const std::string* reason = call.target.param("reason");
    if (isPoster(call, post) != true || !reason || trimView(*reason).empty() ||
        reason->size() > kMaxReason)
        return textReply("ERROR");
    return textReply(deletePost(call.db, call.feed, post, cp1252ToUtf8(*reason)) ? "OK" : "ERROR");
}

// The poster's PAR policy, for the dialog that changes it.
Reply parPolicy(const Call& call) {
    const int64_t post = numberParam(call, "id");
    if (isPoster(call, post) != true) return textReply("ERROR");
    Statement policy(call.db.handle(), "SELECT ParType, Pars, BlockSize FROM Posts WHERE ID = ?");
    policy.bind(1, post);
    policy.step();
    std::string out(kXmlDeclaration);
    out += "<Par><Post>";
    appendElement(out, "ParType", std::to_string(policy.integer(0)));
    appendElement(out, "Pars", std::to_string(policy.integer(1)));
    appendElement(out, "BlockSize", std::to_string(policy.integer(2)));
    out += "</Post></Par>\n";
    return xmlReply(std::move(out));
}

// A number of at most `digits` digits, nothing else; nullopt otherwise.
std::optional<int64_t> digitsParam(const Call& call, std::string_view name, size_t digits) {
    const std::string* value = call.target.param(name);
    if (!value || !isDigits(*value, digits)) return std::nullopt;
    return std::stoll(*value);
}

// The poster sets the PAR policy and holds PAR requests back for `amount` hours (0: lets
// them in at once).
Reply setParPolicy(const Call& call) {
    const int64_t post = numberParam(call, "block");
    const std::optional<int64_t> hours = digitsParam(call, "amount", 2);
    const std::optional<int64_t> type = digitsParam(call, "pt", 1);
    std::optional<int64_t> pars = digitsParam(call, "pars", 4);
    std::optional<int64_t> size = digitsParam(call, "bs", 9);
    if (isPoster(call, post) != true || !hours || *hours > kMaxHoldHours || !type || *type > 1 ||
        !pars || !size)
        return textReply("ERROR");
    if (*type == kParTypeNone) {
        pars = 0;
        size = 0;
    } else if (*size == 0 || *size % 4 != 0) {
        return textReply("ERROR");
    }
    const int64_t now = int64_t(std::time(nullptr));
    Statement(call.db.handle(),
              "UPDATE Posts SET ParType = ?, Pars = ?, BlockSize = ?, Block = ?, BlockUntil = ? "
              "WHERE ID = ?")
        .bind(1, *type)
        .bind(2, *pars)
        .bind(3, *size)
        .bind(4, int64_t(*hours > 0))
        .bind(5, *hours > 0 ? now + *hours * 3600 : 0)
        .bind(6, post)
        .run();
    return textReply("OK");
}

// The poster lets PAR requests in again.
Reply unblock(const Call& call, int64_t post) {
    if (isPoster(call, post) != true) return textReply("ERROR");
    Statement(call.db.handle(), "UPDATE Posts SET Block = 0, BlockUntil = 0 WHERE ID = ?")
        .bind(1, post)
        .run();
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

// The member's own posts: the list, deleting one, the PAR policy, lifting the PAR request
// block and the status change.
Reply myPosts(const Call& call) {
    if (call.target.param("unblock")) return unblock(call, numberParam(call, "unblock"));
    if (call.target.param("block")) return setParPolicy(call);
    const std::string* mode = call.target.param("mode");
    if (!mode) return listOwnPosts(call);
    if (*mode == "update") return changeStatus(call);
    if (*mode == "delete") return deleteOwnPost(call);
    if (*mode == "parinfo") return parPolicy(call);
    return textReply("ERROR");
}

}  // namespace pzr::dev
