/*
 * Turns the control commands of the development server into changes of what it serves next.
 * handleControl picks the command by name; the handlers check their parameters first and touch the
 * queue, the database, the feed or the release only afterwards, so a bad parameter changes
 * nothing. Optional values travel as std::optional or as a pointer, where empty or null means not
 * given or not valid. Errors come back as 400 for a bad request and 404 for something unknown, a
 * successful change as OK or as the numbers it produced, one per line.
 */
#include "control.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "base/codec.h"
#include "base/files.h"
#include "comments.h"
#include "mail.h"
#include "options.h"
#include "post_changes.h"

namespace pzr::dev {
namespace {

constexpr int kMaxDelayMs = 600000;
constexpr int64_t kMaxRating = 1000000;
constexpr size_t kMaxText = 1000;  // bytes of a title or newsgroup name
constexpr size_t kMaxMailBody = 1 << 20;

Reply bad(std::string_view why) {
    return {400, "ERROR " + std::string(why) + "\n", kPlainText};
}

Reply notFound(std::string_view why) {
    return {404, "ERROR " + std::string(why) + "\n", kPlainText};
}

// Bounds are inclusive and the whole text must be a number: "12x", "+5", an empty text and a value
// too large for 64 bits all give nullopt.
std::optional<int64_t> number(const std::string& text, int64_t low, int64_t high) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        return std::nullopt;
    return v;
}

std::optional<PacketFault::Kind> faultKind(std::string_view name) {
    if (name == "truncate") return PacketFault::Truncate;
    if (name == "notxml") return PacketFault::NotXml;
    if (name == "missing-child") return PacketFault::MissingChild;
    return std::nullopt;
}

// One forced reply from the query of "next": match, body, status, delay_ms, trickle_ms,
// gzip, truncate, hang, packet (with child and at).
Reply queueNext(const Target& target, const std::string* posted, ControlState& state) {
    // Built up locally and queued only once the parameters have passed, so an error halfway leaves
    // the queue as it was.
    ForcedReply r;
    // Set before the loop, so a body in the query replaces that of the POST.
    if (posted) r.body = *posted;
    // Remembered rather than checked in the loop, because packet may come after child or at in the
    // query.
    bool childOrAt = false;
    for (const auto& [key, value] : target.params) {
        if (key == "match") {
            r.match = value;
        } else if (key == "body") {
            r.body = value;
        } else if (key == "status" || key == "delay_ms" || key == "trickle_ms") {
            // A status lies in 100 to 599, a delay in 0 to ten minutes; the nested conditional
            // below selects the field that takes the number.
            auto v = key == "status" ? number(value, 100, 599) : number(value, 0, kMaxDelayMs);
            if (!v) return bad("bad value of " + key);
            (key == "status" ? r.status : key == "delay_ms" ? r.delayMs : r.trickleMs) = int(*v);
        } else if (key == "gzip" || key == "truncate" || key == "hang") {
            auto v = number(value, 0, 1);
            if (!v) return bad(key + " takes 0 or 1");
            (key == "gzip" ? r.gzip : key == "truncate" ? r.truncate : r.hang) = *v == 1;
        } else if (key == "packet") {
            auto kind = faultKind(value);
            if (!kind) return bad("packet takes truncate, notxml or missing-child");
            r.packet.kind = *kind;
        } else if (key == "child") {
            if (std::find(kPostElements.begin(), kPostElements.end(), value) == kPostElements.end())
                return bad("child must name an element of a post");
            r.packet.child = value;
            childOrAt = true;
        } else if (key == "at") {
            auto v = number(value, 1, UpdateFeed::kBigSize * 1000);
            if (!v) return bad("bad value of at");
            r.packet.at = *v;
            childOrAt = true;
        } else {
            return bad("unknown parameter " + key);
        }
    }
    if (childOrAt && r.packet.kind != PacketFault::MissingChild)
        return bad("child and at go with packet=missing-child");
    if (!state.queue(std::move(r))) return bad("too many forced replies queued");
    return textReply("OK");
}

// Checks the parameters of a data command against those it knows and those it needs.
std::optional<Reply> badParams(const Target& target, std::initializer_list<std::string_view> known,
                               std::initializer_list<std::string_view> required) {
    // Callers rely on this: once it returns nullopt, target.param() of each required name is not
    // null and can be dereferenced. A required parameter may still be empty, which number() and
    // text() refuse.
    for (const auto& [key, value] : target.params)
        if (std::find(known.begin(), known.end(), key) == known.end())
            return bad("unknown parameter " + key);
    for (std::string_view key : required)
        if (!target.param(key)) return bad("missing parameter " + std::string(key));
    return std::nullopt;
}

// Numbers, one per line.
Reply lines(const std::vector<int64_t>& values) {
    std::string out;
    for (int64_t v : values) out += std::to_string(v) + "\n";
    return {200, out, kPlainText};
}

// A title or name as UTF-8 (the client sends Windows-1252).
std::optional<std::string> text(const std::string& value) {
    // The limit counts the bytes as sent; the decoded UTF-8 can be longer. Empty text is refused
    // too, so a nullopt from here means a bad value.
    if (value.empty() || value.size() > kMaxText) return std::nullopt;
    return decodeLegacyText(value);
}

Reply addPostsCommand(const Target& target, const ControlContext& c) {
    if (auto error = badParams(target, {"count"}, {"count"})) return *error;
    auto count = number(*target.param("count"), 1, kMaxAddedPosts);
    if (!count) return bad("count takes 1.." + std::to_string(kMaxAddedPosts));
    // kMaxAddedPosts limits a single call, while kMaxPosts is the cap handed to addPosts, whose
    // nullopt is answered as too many posts.
    auto names = addPosts(c.db, c.feed, *count, kMaxPosts);
    if (!names) return bad("more than " + std::to_string(kMaxPosts) + " posts");
    return lines(*names);
}

Reply updatePostCommand(const Target& target, const ControlContext& c) {
    if (auto error = badParams(target, {"id", "title", "status", "rating"}, {"id"})) return *error;
    auto id = number(*target.param("id"), 1, INT64_MAX);
    if (!id) return bad("bad value of id");
    // A field left empty means it was not named in the query. Hence each check below sits inside
    // its if: there, an empty field means the value was bad.
    PostEdit edit;
    if (const std::string* title = target.param("title")) {
        edit.title = text(*title);
        if (!edit.title) return bad("title takes 1.." + std::to_string(kMaxText) + " bytes");
    }
    if (const std::string* status = target.param("status")) {
        edit.status = number(*status, -2, 3);
        if (!edit.status) return bad("status takes -2..3");
    }
    if (const std::string* rating = target.param("rating")) {
        edit.rating = number(*rating, -kMaxRating, kMaxRating);
        if (!edit.rating) return bad("bad value of rating");
    }
    auto name = updatePost(c.db, c.feed, *id, edit);
    if (!name) return notFound("no post " + std::to_string(*id));
    return lines({*name});
}

Reply setRatingCommand(const Target& target, const ControlContext& c) {
    if (auto error = badParams(target, {"id", "rating"}, {"id", "rating"})) return *error;
    auto id = number(*target.param("id"), 1, INT64_MAX);
    auto rating = number(*target.param("rating"), -kMaxRating, kMaxRating);
    if (!id || !rating) return bad("bad value of id or rating");
    // setRating tells only whether the post was found, so the answer is OK, not a number as for
    // update-post.
    if (!setRating(c.db, c.feed, *id, *rating)) return notFound("no post " + std::to_string(*id));
    return textReply("OK");
}

Reply addGroupCommand(const Target& target, const ControlContext& c) {
    if (auto error = badParams(target, {"id", "name"}, {"id", "name"})) return *error;
    // The client keeps five characters of an identifier.
    auto id = number(*target.param("id"), 1, 99999);
    auto name = text(*target.param("name"));
    if (!id || !name)
        return bad("id takes 1..99999, name 1.." + std::to_string(kMaxText) + " bytes");
    addNewsgroup(c.db, c.feed, *id, *name);
    return textReply("OK");
}

Reply packetsCommand(const Target& target, const ControlContext& c) {
    if (auto error = badParams(target, {}, {})) return *error;
    // One line per packet with five fields split by tabs: kind, name, count, first ID, last ID.
    std::string out;
    for (const Packet& p : *c.feed.packets())
        out += std::string(p.kind == PacketKind::Big ? "big" : "ordinary") + "\t" +
               std::to_string(p.name) + "\t" + std::to_string(p.count) + "\t" +
               std::to_string(p.firstId) + "\t" + std::to_string(p.lastId) + "\n";
    return {200, out, kPlainText};
}

// Comments as members write, edit and delete them; the next check of the post sees them.
Reply commentCommand(std::string_view name, const Target& target, const ControlContext& c) {
    // Taken once, so the limit on stamp and the time of the change are the same second.
    const int64_t now = int64_t(std::time(nullptr));
    if (name == "add-comment") {
        if (auto error = badParams(target, {"post", "author", "body", "reply", "stamp"},
                                   {"post", "author", "body"}))
            return *error;
        auto post = number(*target.param("post"), 1, INT64_MAX);
        // Without a reply the comment hangs on the post itself, which is what 0 stands for.
        auto reply = number(target.param("reply") ? *target.param("reply") : "0", 0, INT64_MAX);
        auto author = text(*target.param("author"));
        auto body = text(*target.param("body"));
        auto stamp = target.param("stamp") ? number(*target.param("stamp"), 0, now) : now;
        if (!post || !reply || !author || !body || !stamp)
            return bad("bad value of post, reply, author, body or stamp");
        // Adds first and moves the stamp after: addComment sets Stamp and Changed to one time, and
        // setCommentStamp then moves Stamp alone. With stamp 0 the comment is dated at the epoch
        // yet still counts as changed now.
        auto messId = addComment(c.db, *post, *author, *body, *reply, now);
        if (!messId) return notFound("no post " + std::to_string(*post));
        // Written earlier: its author's hour may be over. It still shows at the next check.
        if (target.param("stamp")) setCommentStamp(c.db, *messId, *stamp);
        return lines({*messId});
    }
    if (name == "details-changed") {
        if (auto error = badParams(target, {"post"}, {"post"})) return *error;
        auto post = number(*target.param("post"), 1, INT64_MAX);
        if (!post) return bad("bad value of post");
        if (!touchDetails(c.db, *post, now)) return notFound("no post " + std::to_string(*post));
        return textReply("OK");
    }
    // From here on edit-comment and delete-comment share the path. body is a known parameter for
    // both but is read only for an edit.
    if (auto error = badParams(target, {"id", "body"}, {"id"})) return *error;
    auto id = number(*target.param("id"), 1, INT64_MAX);
    if (!id) return bad("bad value of id");
    bool done = false;
    if (name == "edit-comment") {
        auto body = target.param("body") ? text(*target.param("body")) : std::nullopt;
        if (!body) return bad("edit-comment takes a body");
        done = editComment(c.db, *id, *body, now);
    } else {
        done = deleteComment(c.db, *id, now);
    }
    // Also the answer to an edit of a comment already deleted, which editComment does not match.
    if (!done) return notFound("no comment " + std::to_string(*id));
    return textReply("OK");
}

// A mail in a member's box, with any texts (also past the limits of writing) and stamp. The
// body of a POST is the mail's body when the query names none.
Reply mailCommand(const Target& target, const std::string* posted, const ControlContext& c) {
    if (auto error = badParams(target, {"to", "from", "subject", "body", "stamp"}, {"to", "from"}))
        return *error;
    // Decoded without the limits of text(): the lookup decides whether the name is good.
    const std::string to = decodeLegacyText(*target.param("to"));
    const std::optional<std::string> sender = text(*target.param("from"));
    const std::string* subject = target.param("subject");
    // The query goes before the POST, as in queueNext; with neither, the mail gets an empty body.
    const std::string* body = target.param("body") ? target.param("body") : posted;
    const auto stamp = target.param("stamp") ? number(*target.param("stamp"), 0, INT64_MAX)
                                             : int64_t(std::time(nullptr));
    // Unlike the sender, subject and body may be empty or missing; only their size is limited,
    // again in bytes as sent.
    if (!sender || !stamp || (subject && subject->size() > kMaxText) ||
        (body && body->size() > kMaxMailBody))
        return bad("from takes 1.." + std::to_string(kMaxText) + " bytes, subject up to " +
                   std::to_string(kMaxText) + ", body up to " + std::to_string(kMaxMailBody) +
                   ", stamp a number");
    // Mail goes to recipient->name, the name from the member found, not to the text of the query.
    const std::optional<Member> recipient = c.db.findMember(to);
    if (!recipient) return notFound("no member " + to);
    return lines(
        {deliverMail(c.db, recipient->name, *sender, subject ? decodeLegacyText(*subject) : "",
                     body ? decodeLegacyText(*body) : "", *stamp)});
}

// Gives or takes a member's right to post, and holds their new posts for review or not.
Reply memberCommand(const Target& target, const ControlContext& c) {
    if (auto error = badParams(target, {"name", "post", "moderated"}, {"name"})) return *error;
    // Looked up here but judged only after the flags, so a bad flag gets 400 even for an unknown
    // member.
    const std::optional<Member> member = c.db.findMember(decodeLegacyText(*target.param("name")));
    std::optional<int64_t> post, moderated;
    // The assignment in the condition fills post as it tests it: an absent parameter leaves it
    // empty without an error, a bad one returns.
    if (const std::string* v = target.param("post"); v && !(post = number(*v, 0, 1)))
        return bad("post takes 0 or 1");
    if (const std::string* v = target.param("moderated"); v && !(moderated = number(*v, 0, 1)))
        return bad("moderated takes 0 or 1");
    if (!member) return notFound("no member " + *target.param("name"));
    // Parameters left unbound are NULL: those flags stay.
    Statement change(c.db.handle(),
                     "UPDATE Members SET MayPost = COALESCE(?1, MayPost), "
                     "Moderated = COALESCE(?2, Moderated) WHERE Name = ?3");
    // Both flags can be left out, in which case the row is written with its old values and the
    // answer is still OK.
    if (post) change.bind(1, *post);
    if (moderated) change.bind(2, *moderated);
    change.bind(3, member->name).run();
    return textReply("OK");
}

// The release on offer: a new build (read from a file on this machine, or the body of a POST),
// its name, a fault of one mirror, a malformed document, or back to the start. Everything is
// checked before anything changes.
Reply updateCommand(const Target& target, const std::string* posted, const ControlContext& c) {
    if (auto error =
            badParams(target, {"reset", "file", "name", "mirror", "fault", "document"}, {}))
        return *error;
    const std::string* reset = target.param("reset");
    if (reset && *reset != "1") return bad("reset takes 1");

    std::optional<std::string> build;
    // An empty POST body counts as no build, so a command whose parameters are all in the query
    // may come as a POST.
    if (posted && !posted->empty()) build = *posted;
    if (const std::string* file = target.param("file")) {
        if (build) return bad("a new build comes from a file or a POST, not both");
        build = readFile(*file);
        if (!build) return bad("cannot read " + *file);
    }
    // Only a file can bring an empty build here, since an empty POST was passed over above.
    if (build && build->empty()) return bad("the new build is empty");

    std::optional<std::string> name;
    if (const std::string* value = target.param("name"); value && !(name = text(*value)))
        return bad("name takes 1.." + std::to_string(kMaxText) + " bytes");

    const std::string* mirror = target.param("mirror");
    const std::string* fault = target.param("fault");
    // The two negations turn the pointers into flags, so this is true when exactly one was given.
    if (!mirror != !fault) return bad("mirror and fault go together");
    std::optional<int64_t> index;
    std::optional<MirrorFault> mirrorFault;
    if (mirror) {
        // Past this block both optionals are set whenever mirror is, so they can be dereferenced
        // below under that test alone.
        index = number(*mirror, 0, kMirrors - 1);
        if (!index) return bad("mirror takes 0.." + std::to_string(kMirrors - 1));
        mirrorFault = mirrorFaultNamed(*fault);
        if (!mirrorFault) return bad("fault takes ok, unreachable, 404, wrong, short or hang");
    }
    std::optional<DocumentFault> document;
    if (const std::string* value = target.param("document"); value) {
        document = documentFaultNamed(*value);
        if (!document)
            return bad("document takes ok, notxml, nohash, upperhash, noname, count or zero");
    }
    if (!reset && !build && !name && !mirror && !document) return bad("nothing to change");

    // Goes first, so reset=1 with a name starts over and then sets that name; run last, it would
    // undo the new values.
    if (reset) c.release.reset();
    if (build) c.release.setBuild(std::move(*build));
    if (name) c.release.setName(std::move(*name));
    if (mirror) c.release.setFault(int(*index), *mirrorFault);
    if (document) c.release.setDocument(*document);
    return textReply("OK");
}

}  // namespace

// The posted body reaches only next, mail and update; the other commands ignore it.
Reply handleControl(std::string_view name, const Target& target, const std::string* posted,
                    const ControlContext& context) {
    if (name == "next") return queueNext(target, posted, context.state);
    if (name == "requests") return {200, context.state.requestLog(), kPlainText};
    // Calls reset on the ControlState only; the release has its own reset in the update command.
    if (name == "reset") {
        context.state.reset();
        return textReply("OK");
    }
    if (name == "add-posts") return addPostsCommand(target, context);
    if (name == "update-post") return updatePostCommand(target, context);
    if (name == "set-rating") return setRatingCommand(target, context);
    if (name == "add-group") return addGroupCommand(target, context);
    if (name == "packets") return packetsCommand(target, context);
    // commentCommand takes a name it does not recognise for a deletion, so a new command must be
    // handled there before it is added to this list.
    if (name == "add-comment" || name == "edit-comment" || name == "delete-comment" ||
        name == "details-changed")
        return commentCommand(name, target, context);
    if (name == "mail") return mailCommand(target, posted, context);
    if (name == "member") return memberCommand(target, context);
    if (name == "update") return updateCommand(target, posted, context);
    return {404, "Not Found\n", kPlainText};
}

}  // namespace pzr::dev
