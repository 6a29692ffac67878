/*
 * Fetches the user's own posts, turns the XML into records and list rows, and sends status changes
 * and deletions to the service. show() is the centre: it parses the reply, stores the records,
 * compares the counts with those in the profile's ".mypzr" file and hands the rows to the browser.
 * The changes asked for from the list end in another show(), so the list follows the service's
 * answer rather than a local guess. Post IDs are checked to be digits before they go into a
 * request.
 */
#include "publish/own_posts.h"

#include <algorithm>
#include <limits>

#include <pugixml.hpp>

#include "base/ini.h"
#include "base/text.h"
#include "base/xml_text.h"
#include "browse/browser.h"
#include "browse/list_text.h"
#include "details/page_commands.h"
#include "network/hosts.h"
#include "network/request_layer.h"
#include "network/url_codec.h"
#include "port/activity.h"
#include "port/ui_port.h"
#include "profile/profile.h"
#include "store/post_store.h"
#include "update/update_formats.h"

namespace pzr {
namespace {

// A member with some thousands of posts of some twenty fields each.
constexpr size_t kMaxListElements = 200000;

// Limits a count to the 16 bits a row holds: 40000 becomes 32767.
int16_t counter(int64_t n) {
    return int16_t(std::clamp<int64_t>(n, std::numeric_limits<int16_t>::min(),
                                       std::numeric_limits<int16_t>::max()));
}

// pugixml gives empty text for a missing child, not a null pointer, so leadingInteger always gets
// a string.
int64_t childNumber(const pugi::xml_node& post, const char* name) {
    return leadingInteger(post.child(name).text().get());
}

}  // namespace

// nullopt means the text could not be read as XML; a list with only the summary gives an empty
// vector, which is a valid answer.
std::optional<std::vector<OwnPost>> parseOwnPosts(std::string_view xml) {
    pugi::xml_document doc;
    if (!loadXml(doc, xml, pugi::parse_default, kMaxListElements) || !doc.document_element())
        return std::nullopt;
    std::vector<OwnPost> posts;
    bool first = true;
    for (pugi::xml_node e : doc.document_element().children()) {
        if (e.type() != pugi::node_element) continue;
        // Only elements reach this line, so a comment or text before the summary does not use up
        // the skip.
        if (std::exchange(first, false)) continue;  // a summary, not a post
        OwnPost p;
        readPostElement(e, p.record);
        // Set after readPostElement, so the attribute decides the ID. Values outside 1 to
        // 2147483647 are skipped, because a row keeps the ID in 32 bits.
        p.record.ID = leadingInteger(e.attribute("ID").value());
        if (p.record.ID <= 0 || p.record.ID > std::numeric_limits<int32_t>::max()) continue;
        // Exactly "0" means waiting; a missing or empty element does not.
        p.awaitingModerator = std::string_view(e.child("Mod").text().get()) == "0";
        p.kudos = childNumber(e, "Kudos");
        p.forum = childNumber(e, "Forum");
        p.reps = childNumber(e, "Reps");
        p.reqs = childNumber(e, "Reqs");
        p.editable = std::string_view(e.child("Edit").text().get()) == "y";
        posts.push_back(std::move(p));
    }
    return posts;
}

// Decodes HTML in the title and file name for display only; the record itself keeps them as
// received, and that is what storeRows writes.
ListRow ownPostRow(const OwnPost& post, int64_t cutoff, const IniFile& seen) {
    const PostRecord& r = post.record;
    ListRow row;
    row.ID = int32_t(r.ID);
    row.Title = HTMLDecode(r.Title) + (post.awaitingModerator ? kAwaitingModerator : "");
    row.Poster = r.Poster;
    row.Cat = int32_t(r.Cat);
    row.SCat = int32_t(r.SCat);
    row.Stamp = r.Stamp;
    row.Updated = r.Updated;
    row.Tag = r.Tag;
    row.Tags = r.Tags;
    row.Status = r.Status;
    row.NewState = NewState(r.Status, r.Stamp, r.Updated, cutoff);
    row.Rating = int32_t(std::clamp<int64_t>(r.Rating, INT32_MIN, INT32_MAX));
    row.Link = r.Link;
    row.FName = HTMLDecode(r.FName);
    row.Groups = r.Groups;
    const std::string section = std::to_string(r.ID);
    // Both sides held to what a row holds first, so that no value can overflow.
    auto news = [&](int64_t now, const char* key) {
        // With 12 now and 9 seen the result is 3; without a seen entry all 12 are new; a count
        // that fell gives a negative number. With 40000 now and 100 seen it is 32767 - 100 =
        // 32667.
        return counter(int64_t(counter(now)) - counter(seen.readInteger(section, key, 0)));
    };
    row.Kudos = counter(post.kudos);
    row.KudosNew = news(post.kudos, "Kudos");
    row.Forum = counter(post.forum);
    row.ForumNew = news(post.forum, "Forum");
    row.Reps = counter(post.reps);
    // The seen file uses "Rep" and "Req", while the XML elements are "Reps" and "Reqs".
    row.RepsNew = news(post.reps, "Rep");
    row.Reqs = counter(post.reqs);
    row.ReqsNew = news(post.reqs, "Req");
    row.Edit = post.editable;
    return row;
}

// Trims the caller's string in place, so the text that passed the test is also the text that is
// sent. Length is counted by utf8Length, not in bytes.
std::optional<std::string> deleteReasonProblem(std::string& reason) {
    reason = trim(reason);
    if (reason.empty()) return kDeleteReasonMissing;
    if (utf8Length(reason) > kMaxDeleteReason) return kDeleteReasonTooLong;
    return std::nullopt;
}

// Counts the text as typed, before trimming, so the number may be higher than the one
// deleteReasonProblem tests.
std::string deleteReasonCaption(std::string_view reason) {
    return " Reden van verwijdering (" + std::to_string(utf8Length(reason)) + " / 255 tekens)";
}

OwnPosts::OwnPosts(RequestLayer& requests, PostStore& store, Browser& browser, Profile& profile,
                   UiPort& ui, Activity& activity, Links links)
    : requests_(requests),
      store_(store),
      browser_(browser),
      profile_(profile),
      ui_(ui),
      activity_(activity),
      links_(std::move(links)) {}

// False when another list is being fetched, no user is known, or the reply is refused or
// unreadable. Once the fetch has begun, a failure still shows a list, with no rows.
bool OwnPosts::show() {
    if (activity_.listBusy || !profile_.hasUser()) return false;
    // However the fetch ends, the tree comes back and the list is free again.
    BusyFlag busy(activity_.listBusy);
    browser_.beginOwnPostsList();
    std::vector<ListRow> rows;
    // Declared after rows and busy, so it is destroyed before them: the rows still exist when they
    // are moved out, and the list still counts as busy while it is being shown.
    struct ShowAtEnd {
        Browser& browser;
        std::vector<ListRow>& rows;
        ~ShowAtEnd() { browser.showOwnPostsList(std::move(rows)); }
    } showAtEnd{browser_, rows};

    const std::string reply = requests_.GetData(BaseURL() + "xml-mypzr.php");
    // A refused login ends the list here; the login is not asked again for it.
    if (replyStatus(reply) != ReplyStatus::Ok) return false;
    const auto posts = parseOwnPosts(reply);
    if (!posts) return false;
    // The store comes before the rows are built, but its errors stay inside storeRows and do not
    // keep the list from showing.
    storeRows(*posts);
    const IniFile seen = IniFile::load(profile_.dataFile(".mypzr"));
    const int64_t cutoff = profile_.settings().Cutoff;
    for (const OwnPost& p : *posts) rows.push_back(ownPostRow(p, cutoff, seen));
    return true;
}

// Every row as the store keeps a post; a row the store refuses is told and the others
// still go in.
void OwnPosts::storeRows(const std::vector<OwnPost>& posts) {
    if (!store_.connected() || posts.empty()) return;
    // True only when the transaction was begun here. One that was already open is left for its
    // owner to commit, and if beginning fails the rows are written without one.
    bool transaction = false;
    try {
        if (!store_.inTransaction()) {
            store_.beginTransaction();
            transaction = true;
        }
    } catch (const StoreError&) {
    }
    std::optional<PostWriter> writer;
    for (const OwnPost& p : posts) {
        try {
            // Made inside the try, so a writer that cannot be created is reported and tried again
            // for the next post.
            if (!writer) writer.emplace(store_);
            writer->write(p.record);
        } catch (const StoreError&) {
            ui_.showNotice("error", kOwnPostNotStored);
        }
    }
    // Destroyed before the commit or rollback, so the writer does not outlive the transaction
    // begun here.
    writer.reset();
    if (!transaction) return;
    try {
        store_.commitTransaction();
    } catch (const StoreError&) {
        ui_.showNotice("error", kOwnPostNotStored);
        try {
            // A failed commit can leave the transaction open, which would make the next storeRows
            // take it for someone else's. An error from the rollback itself is ignored.
            store_.exec({"ROLLBACK", {}});
        } catch (const StoreError&) {
        }
    }
}

// Nothing is sent unless the user confirms, and the list is fetched again only if the service took
// the change. Earned kudos are passed on before that fetch.
void OwnPosts::changeStatus(const std::string& postId, const std::string& question) {
    if (!isDigits(postId, 10)) return;
    if (ui_.message(question, UiPort::Icon::Warning, UiPort::Buttons::OkCancel) !=
        UiPort::Answer::Ok)
        return;
    const StatusChange change = sendStatusChange(postId);
    if (!change.taken) return;
    if (change.kudos && links_.receivedKudos) links_.receivedKudos(*change.kudos, postId);
    show();
}

// An empty result stands for a bad ID or no reply. With a reply taken is true, though kudos may
// still be unset.
OwnPosts::StatusChange OwnPosts::sendStatusChange(const std::string& postId) {
    if (!isDigits(postId, 10)) return {};
    const auto reply = requests_.askService("xml-mypzr.php?mode=update&id=" + postId);
    if (!reply) return {};
    return {true, earnedKudos(*reply)};
}

// The list is fetched again whatever came of the question, since the callback reports nothing
// back. The deletion itself is done by remove().
void OwnPosts::askRemove(const std::string& postId) {
    if (!isDigits(postId, 10)) return;
    if (links_.askDeleteReason) links_.askDeleteReason(postId);
    show();
}

void OwnPosts::stopFollowing(const ListRow& row) {
    changeStatus(std::to_string(row.ID),
                 "Weet je zeker dat je jouw spot \"" + row.Title + "\" niet langer wilt volgen ?");
}

// The first of two steps: after this confirmation askRemove asks for the reason.
void OwnPosts::removeAfterAsking(const ListRow& row) {
    if (ui_.message("Weet je heel erg zeker dat je jouw spot \"" + row.Title +
                        "\" definitief wilt verwijderen (in plaats van niet langer te volgen) !?",
                    UiPort::Icon::Warning, UiPort::Buttons::OkCancel) != UiPort::Answer::Ok)
        return;
    askRemove(std::to_string(row.ID));
}

// refusal is filled only when the reason is at fault; false with refusal untouched means a bad ID
// or no reply. reason is a copy, so trimming it does not change the caller's text.
bool OwnPosts::remove(const std::string& postId, std::string reason, std::string* refusal) {
    if (!isDigits(postId, 10)) return false;
    if (const auto problem = deleteReasonProblem(reason)) {
        if (refusal) *refusal = *problem;
        return false;
    }
    const auto reply = requests_.askService("xml-mypzr.php?mode=delete&id=" + postId +
                                            "&reason=" + URLEncode(reason));
    if (!reply) return false;
    // Sections are named by post ID. The seen counts go only after the service has replied, as a
    // post still listed without them would show its full counts as new.
    if (profile_.hasUser()) {
        const auto file = profile_.dataFile(".mypzr");
        IniFile seen = IniFile::load(file);
        if (seen.hasSection(postId)) {
            seen.eraseSection(postId);
            seen.save(file);
        }
    }
    return true;
}

}  // namespace pzr
