/*
 * Turns the service's XML reply about a post's comments into a list of coded changes and applies
 * them, in the order sent, to two cache tables and to the open post's PostForum.
 * loadCachedComments fills the list from those tables, and applyCommentChanges then adds to it or
 * alters it, so tables and list move together. The forum table also holds one marker row per post,
 * with MessID "0", whose Stamp is the last check. Applying a reply can replace that marker, so a
 * caller that needs the earlier check time must read forumLastCheck first.
 */
#include "details/comments.h"

#include <pugixml.hpp>

#include "base/text.h"
#include "base/xml_text.h"
#include "store/cache_table.h"

namespace pzr {
namespace {

// Both columns must match, as the table holds the comments of several posts. The index is good
// only until a row is removed.
std::optional<size_t> rowOf(const CacheTable& forum, std::string_view postId,
                            std::string_view messId) {
    for (size_t r = 0; r < forum.rowCount(); ++r)
        if (forum.value(r, "ID") == postId && forum.value(r, "MessID") == messId) return r;
    return std::nullopt;
}

// Author names match without regard to case, so one row serves every spelling of a name.
std::optional<size_t> avatarRow(const CacheTable& avatars, std::string_view author) {
    for (size_t r = 0; r < avatars.rowCount(); ++r)
        if (equalsIgnoreCaseAscii(avatars.value(r, "Author"), author)) return r;
    return std::nullopt;
}

void cache(CacheTable& forum, std::string_view postId, const CommentChange& c) {
    const size_t r = forum.appendRow();
    forum.setValue(r, "ID", postId);
    forum.setValue(r, "MessID", c["MessID"]);
    forum.setValue(r, "Stamp", c["Stamp"]);
    forum.setValue(r, "Body", c["Body"]);
    forum.setValue(r, "Author", c["Author"]);
    forum.setValue(r, "Edited", c["Edit"]);
    forum.setValue(r, "Reply", c["Reply"]);
}

// Kudos is left unset: it arrives by author as a change of its own (code 3).
Rec_Forum listed(const CommentChange& c) {
    Rec_Forum f;
    f.MessID = c["MessID"];
    f.Stamp = c["Stamp"];
    f.Edited = c["Edit"];
    f.Body = c["Body"];
    f.Author = c["Author"];
    f.Reply = c["Reply"];
    f.Avatar = c["Avatar"];
    return f;
}

void newComment(const CommentChange& c, std::string_view postId, CacheTable& forum,
                CacheTable& avatars, PostForum& out) {
    cache(forum, postId, c);
    out.comments.push_back(listed(c));
    const std::string& author = c["Author"];
    if (auto r = avatarRow(avatars, author)) {
        avatars.setValue(*r, "Avatar", c["Avatar"]);
        // The new comment is already in the list here, so this loop gives the same avatar to it
        // and to the author's earlier ones.
        for (Rec_Forum& f : out.comments)
            if (equalsIgnoreCaseAscii(f.Author, author)) f.Avatar = c["Avatar"];
    } else {
        const size_t row = avatars.appendRow();
        avatars.setValue(row, "Avatar", c["Avatar"]);
        avatars.setValue(row, "Author", author);
    }
}

void changedComment(const CommentChange& c, std::string_view postId, CacheTable& forum,
                    PostForum& out) {
    const std::string& messId = c["MessID"];
    // The cached row decides whether the comment is known. If it is, the row is dropped and the
    // listed comment gets the new text and edit mark in place; if not, the comment joins the list
    // like a new one.
    if (auto r = rowOf(forum, postId, messId)) {
        forum.removeRow(*r);
        for (Rec_Forum& f : out.comments) {
            if (f.MessID != messId) continue;
            f.Edited = c["Edit"];
            f.Body = c["Body"];
            break;
        }
    } else {
        out.comments.push_back(listed(c));
    }
    // The row is written afresh from the change alone, so a field missing there is stored empty.
    // In the list a deleted comment stays, with Edited "-2", and composeCommentList passes over
    // it.
    if (c["Edit"] != "-2") cache(forum, postId, c);  // a deleted comment is not kept
}

}  // namespace

// A missing field reads as an empty string, the same as one sent empty. The static string keeps
// the returned reference valid after the call.
const std::string& CommentChange::operator[](std::string_view name) const {
    static const std::string kEmpty;
    auto it = fields.find(name);
    return it == fields.end() ? kEmpty : it->second;
}

// nullopt means the reply could not be read; a readable reply without changes gives an empty list.
// Each element under the root is one change, its Code attribute the kind and its child elements
// the fields.
std::optional<std::vector<CommentChange>> parseCommentReply(std::string_view xml) {
    // Every comment of a busy post, some ten fields each, with room to spare.
    constexpr size_t kMaxElements = 100000;
    pugi::xml_document doc;
    // Line ends stay as sent: the page turns CR LF into line breaks.
    if (!loadXml(doc, xml, pugi::parse_default & ~pugi::parse_eol, kMaxElements) ||
        !doc.document_element())
        return std::nullopt;
    std::vector<CommentChange> changes;
    for (pugi::xml_node item : doc.document_element().children()) {
        if (item.type() != pugi::node_element) continue;
        CommentChange c;
        c.code = int(leadingInteger(item.attribute("Code").value()));
        for (pugi::xml_node e : item.children())
            if (e.type() == pugi::node_element) c.fields.emplace(e.name(), e.text().get());
        changes.push_back(std::move(c));
    }
    return changes;
}

std::string forumLastCheck(const CacheTable& forum, std::string_view postId) {
    // A post without a marker has not been checked yet and counts from "0", which makes each
    // comment with a positive stamp new.
    const auto marker = rowOf(forum, postId, "0");
    return marker ? forum.value(*marker, "Stamp") : "0";
}

void loadCachedComments(const CacheTable& forum, const CacheTable& avatars, std::string_view postId,
                        PostForum& out) {
    for (size_t r = 0; r < forum.rowCount(); ++r) {
        // The marker row is no comment and must not reach the list.
        if (forum.value(r, "ID") != postId || forum.value(r, "MessID") == "0") continue;
        Rec_Forum f;
        f.MessID = forum.value(r, "MessID");
        f.Stamp = forum.value(r, "Stamp");
        f.Edited = forum.value(r, "Edited");
        f.Body = forum.value(r, "Body");
        f.Author = forum.value(r, "Author");
        f.Reply = forum.value(r, "Reply");
        if (auto a = avatarRow(avatars, f.Author)) f.Avatar = avatars.value(*a, "Avatar");
        out.comments.push_back(std::move(f));
    }
}

void applyCommentChanges(const std::vector<CommentChange>& changes, std::string_view postId,
                         CacheTable& forum, CacheTable& avatars, PostForum& out) {
    for (const CommentChange& c : changes) {
        switch (c.code) {
            case 0: {
                // The old marker goes first, so the post keeps a single one and rowOf cannot find
                // an outdated stamp.
                if (auto marker = rowOf(forum, postId, "0")) forum.removeRow(*marker);
                const size_t r = forum.appendRow();
                forum.setValue(r, "ID", postId);
                forum.setValue(r, "MessID", "0");
                forum.setValue(r, "Stamp", c["Stamp"]);
                break;
            }
            case 1:
                newComment(c, postId, forum, avatars, out);
                break;
            case 2:
                changedComment(c, postId, forum, out);
                break;
            case 3:
                // Reaches only comments already in the list, so this change has to come after
                // those that add the author's comments. The cache table gets no kudos.
                for (Rec_Forum& f : out.comments)
                    if (f.Author == c["User"]) f.Kudos = c["Kudos"];
                break;
            case 4:
                // The whole state is replaced, so fields missing from the change become empty. The
                // values are matched by position and must follow the order of PostState's members.
                out.state = PostState{c["BlockSize"],
                                      c["Pars"],
                                      leadingInteger(c["ParType"]),
                                      leadingInteger(c["Locked"]),
                                      leadingInteger(c["Block"]),
                                      c["Views"],
                                      c["Kudos"],
                                      c["Reason"],
                                      c["Status"]};
                break;
            case 5:
                // A request has no status of its own and gets 0 where an offer, below, takes the
                // one sent.
                out.RepostRequests.push_back(
                    {c["Name"], leadingInteger(c["Stamp"]), leadingInteger(c["N"]), 0});
                break;
            case 6:
                out.RepostOffers.push_back({c["Name"], leadingInteger(c["Stamp"]),
                                            leadingInteger(c["N"]), leadingInteger(c["Status"])});
                break;
            case 7:
                out.detailsChanged = true;
                break;
            default:
                break;
        }
    }
}

// Selection sort in place, oldest first. Stamps are compared as text, which gives the order in
// time as long as they have equally many digits. Comments with equal stamps can change places.
void SortForum(std::vector<Rec_Forum>& comments) {
    for (size_t i = 0; i < comments.size(); ++i) {
        size_t smallest = i;
        for (size_t j = i + 1; j < comments.size(); ++j)
            if (comments[j].Stamp < comments[smallest].Stamp) smallest = j;
        if (smallest != i) std::swap(comments[i], comments[smallest]);
    }
}

}  // namespace pzr
