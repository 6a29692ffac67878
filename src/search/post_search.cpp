/*
 * Searches the online service for posts, stores what comes back and refreshes the browser's list.
 * A text search runs in two halves: searchOnline() checks the input and sends the request,
 * onlineReply() handles the answer later. The searching_ flag spans both and admits one search at
 * a time. lookUpNumber() takes the reply as a return value instead and uses neither the flag nor
 * the loading window.
 */
#include "search/post_search.h"

#include "base/codec.h"
#include "base/text.h"
#include "browse/browser.h"
#include "network/hosts.h"
#include "network/url_codec.h"
#include "port/activity.h"
#include "port/ui_port.h"
#include "search/found_posts.h"
#include "store/post_store.h"
#include "update/update_run.h"

namespace pzr {

PostSearch::PostSearch(RequestLayer& requests, PostStore& store, Browser& browser, UiPort& ui,
                       Activity& activity)
    : requests_(requests), store_(store), browser_(browser), ui_(ui), activity_(activity) {}

void PostSearch::searchOnline(const std::string& boxText) {
    const std::string text = trim(boxText);
    // Counts characters rather than bytes, so accented letters do not make a short text pass.
    if (utf8Length(text) < 3) {
        ui_.showNotice("error", kSearchTooShortNotice);
        return;
    }
    if (searching_) {
        ui_.showNotice("warn", kOnlineSearchBusyNotice);
        return;
    }
    if (activity_.listBusy) {  // an update holds the list and the loading window
        ui_.showNotice("warn", kUpdateBusyNotice);
        return;
    }
    // Set only after the checks have passed, since from here on just endOnlineSearch() clears it.
    searching_ = true;
    ui_.showLoading(
        {"Bezig met zoeken in online database ..", "Zoeken op \"" + text + "\" ..", 100, 0, 0});
    // The text is captured by copy because the reply arrives after this call's locals may be gone;
    // this object must still exist by then.
    requests_.fetch(BaseURL() + "xml-meta.php?sq=" + URLEncode(text),
                    [this, text](RequestLayer::Reply reply) { onlineReply(text, reply); });
}

// Each way out goes through endOnlineSearch(); a path that skipped it would leave the loading
// window up and block later searches.
void PostSearch::onlineReply(const std::string& text, const RequestLayer::Reply& reply) {
    if (!reply) {
        ui_.showNotice("error", kOnlineSearchFailedNotice);
        endOnlineSearch();
        return;
    }
    // A refused login, not an unreadable reply. (This form gets no "ERROR": a body of
    // that text is unreadable.)
    if (requests_.checkReply(*reply) == ReplyStatus::Refused) {
        endOnlineSearch();
        return;
    }
    if (startsWith(*reply, "MSG")) {
        // Skips "MSG" and the one character after it; a reply of four characters or fewer gives an
        // empty message.
        const std::string message = reply->size() > 4 ? cp1252ToUtf8(reply->substr(4)) : "";
        ui_.showNotice("error", message);
        // The search is ended before the message box opens, so the loading window is not left
        // showing behind it.
        endOnlineSearch();
        ui_.message(message, UiPort::Icon::Error);
        return;
    }
    LoadingState loading{"Bezig met ontvangen van metasearch informatie..",
                         "Gezocht op \"" + text + "\" ..", 100, 0, 0};
    ui_.showLoading(loading);
    const auto posts = parseSearchReply(*reply);
    if (!posts) {
        ui_.showNotice("error", kOnlineSearchUnreadableNotice);
        endOnlineSearch();
        return;
    }
    try {
        storeFoundPosts(store_, *posts, [&](size_t i, size_t count) {
            loading.maximum = int64_t(count);
            loading.position = int64_t(i);
            // Scales the progress to pictures 0..9: post 12 of 25 gives 120 / 25 = 4. With no
            // posts the callback is not called, so count is never zero here.
            loading.picture = int(i * 10 / count);
            ui_.showLoading(loading);
        });
    } catch (const StoreError& e) {
        ui_.showNotice("error",
                       std::string("Opslaan van de zoekresultaten is mislukt: ") + e.what());
        endOnlineSearch();
        return;
    }
    if (!posts->empty())
        ui_.showNotice("succes", "Er zijn " + std::to_string(posts->size()) +
                                     " metasearch spots voor \"" + text + "\" ontvangen.");
    endOnlineSearch();
    // The box still holds the text: the local title matches now include what came in.
    browser_.BuildList("X", "", browser_.CurrentHeader());
}

void PostSearch::endOnlineSearch() {
    ui_.hideLoading();
    searching_ = false;
}

void PostSearch::lookUpNumber(const std::string& number) {
    const int64_t id = leadingInteger(trim(number));
    if (id <= 0) return;
    // A post already in the store needs no request. This also stops the lookup when the rebuilt
    // list asks for the same number again.
    if (store_.query({"SELECT ID FROM PZRPosts WHERE ID = ?", {id}}).next()) return;
    const std::string reply =
        requests_.GetData(BaseURL() + "xml-findpost.php?id=" + std::to_string(id));
    // An empty reply: the service does not know the number either.
    if (requests_.checkReply(reply) != ReplyStatus::Ok || reply.empty()) return;
    const auto found = parseFoundPost(reply);
    if (!found) {
        ui_.showNotice("error", kNumberLookupUnreadableNotice);
        return;
    }
    // A readable reply without a post ends quietly, unlike the unreadable one above.
    if (found->empty()) return;
    storeFoundPosts(store_, *found);
    // Another post than the one asked for would be looked up again by the rebuilt list.
    if (found->front().ID == id) browser_.rebuildList();
}

}  // namespace pzr
