/*
 * Keeps the member's watched posts as one delimited string, and edits it by splitting it into
 * entries, changing those and joining them again. The string is read from the profile settings
 * whenever it is needed; the class keeps no second copy. Toggling, moving and the check against
 * the store write through one private method that also notifies, while clearing and loading assign
 * the setting directly. Loading and saving exchange the whole string with the service, and both
 * check its form first.
 */
#include "watchlist/watchlist.h"

#include <algorithm>

#include "base/text.h"
#include "network/hosts.h"
#include "network/request_layer.h"
#include "port/ui_port.h"
#include "profile/profile.h"
#include "store/post_store.h"

namespace pzr {

std::vector<std::string> watchlistEntries(std::string_view list) {
    std::vector<std::string> out = split(list, '|');
    std::erase_if(out, [](const std::string& e) { return e.empty(); });
    return out;
}

std::string joinWatchlist(const std::vector<std::string>& entries) {
    // No entries give "||", which watchlistEntries and isWatchlistString both read as empty.
    std::string s = "|";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) s += '|';
        s += entries[i];
    }
    return s + "|";
}

bool isPostNumber(std::string_view text) {
    return isDigits(text, 10);
}

bool isWatchlistString(std::string_view text) {
    if (text.empty() || text == "|") return true;
    if (text.size() < 2 || text.front() != '|' || text.back() != '|') return false;
    // Empty pieces are read past: "||" is the empty list as written here.
    for (const std::string& e : split(text.substr(1, text.size() - 2), '|')) {
        if (e.empty()) continue;
        const size_t star = e.find('*');
        // Exactly one character must follow the star: in "567*3" the star is at 3 and the size is
        // 5. "567*12" has size 6 and fails. This also keeps the index star + 1 below in range.
        if (star == std::string::npos || star + 2 != e.size()) return false;
        if (!isPostNumber(std::string_view(e).substr(0, star))) return false;
        if (e[star + 1] < '1' || e[star + 1] > '4') return false;
    }
    return true;
}

std::string_view entryNumber(std::string_view entry) {
    // Without a star, find gives npos and substr returns the whole entry. The result points into
    // the caller's text and must not outlive it.
    return entry.substr(0, entry.find('*'));
}

char entryFolder(std::string_view entry) {
    const size_t star = entry.find('*');
    return star != std::string_view::npos && star + 1 < entry.size() ? entry[star + 1] : '\0';
}

bool inWatchlist(std::string_view list, std::string_view number) {
    // The bar and the star make the match whole: 234 is sought as "|234*", which does not occur in
    // "|1234*1|".
    return list.find("|" + std::string(number) + "*") != std::string_view::npos;
}

std::string folderLabel(std::string_view text, int count) {
    return " " + std::string(text) + " (" + std::to_string(count) + ") ";
}

Watchlist::Watchlist(Profile& profile, PostStore& store, UiPort& ui, Links links)
    : profile_(profile), store_(store), ui_(ui), links_(std::move(links)) {}

const std::string& Watchlist::text() const {
    return profile_.settings().Dllist;
}

bool Watchlist::contains(int64_t id) const {
    return inWatchlist(text(), std::to_string(id));
}

void Watchlist::store(const std::vector<std::string>& entries) {
    // The setting is replaced before the notice goes out, so a listener that calls text() reads
    // the new list.
    profile_.set(&Settings::Dllist, joinWatchlist(entries));
    notify();
}

bool Watchlist::toggle(std::string_view number) {
    if (!isPostNumber(number)) return false;
    std::vector<std::string> entries = watchlistEntries(text());
    // Matches by number alone, whatever the folder, so duplicates go together; the count then
    // decides whether this was a removal or an addition.
    const size_t removed =
        std::erase_if(entries, [&](const std::string& e) { return entryNumber(e) == number; });
    if (removed == 0) entries.push_back(std::string(number) + "*1");
    store(entries);
    return removed == 0;
}

// All numbers are worked into one vector and stored once, giving one change notice for the whole
// batch. Numbers that are not in the list are passed over, not added. The removed callback runs
// inside the loop, before the store, so text() still holds the old list at that moment.
void Watchlist::moveToFolder(int folder, std::string_view numbers) {
    if (folder < 1 || folder > kRemoveFromWatchlist) return;
    std::vector<std::string> entries = watchlistEntries(text());
    for (const std::string& n : split(numbers, '|')) {
        if (!isPostNumber(n)) continue;
        if (folder == kRemoveFromWatchlist) {
            if (std::erase_if(entries, [&](const std::string& e) { return entryNumber(e) == n; }) &&
                links_.removed)
                links_.removed(n);
            continue;
        }
        for (std::string& e : entries)
            if (entryNumber(e) == n) e = n + "*" + std::to_string(folder);
    }
    store(entries);
}

void Watchlist::setCurrentFolder(int folder) {
    // The removal target 5 is no folder to view; it is clamped to 4, and negative values to 0.
    currentFolder_ = std::clamp(folder, 0, 4);
    notify();
}

std::vector<std::string> Watchlist::numbersIn(int folder) const {
    std::vector<std::string> out;
    for (const std::string& e : watchlistEntries(text()))
        if (folder == 0 || entryFolder(e) == char('0' + folder)) out.emplace_back(entryNumber(e));
    return out;
}

void Watchlist::clear() {
    profile_.settings().Dllist.clear();
    notify();
}

std::array<std::string, 5> Watchlist::folderLabels(
    const std::function<std::string(const char* key)>& textOf) const {
    const FolderCounts counts = folderCounts();
    std::array<std::string, 5> labels;
    for (size_t f = 0; f < labels.size(); ++f)
        labels[f] = folderLabel(textOf(kFolderKeys[f]), counts[f]);
    return labels;
}

FolderCounts Watchlist::folderCounts() const {
    FolderCounts counts{};
    for (const std::string& e : watchlistEntries(text())) {
        // The total includes entries whose folder digit is missing or outside 1..4, so the other
        // four counts may add up to less.
        ++counts[0];
        const char f = entryFolder(e);
        if (f >= '1' && f <= '4') ++counts[size_t(f - '0')];
    }
    return counts;
}

void Watchlist::dropPostsNotStored() {
    const std::vector<std::string> entries = watchlistEntries(text());
    // Entries are copied in order or left out, never altered, so comparing the sizes below is
    // enough to tell whether anything changed.
    std::vector<std::string> kept;
    for (const std::string& e : entries) {
        // The number goes in as a value: the string may come from the server.
        Query q =
            store_.query({"SELECT ID FROM PZRPosts WHERE ID = ?", {std::string(entryNumber(e))}});
        if (q.next()) kept.push_back(e);
    }
    // Nothing gone, nothing to write (this runs at every opening of the watchlist).
    if (kept.size() != entries.size()) store(kept);
}

bool Watchlist::reportChangedPosts() {
    // The controls come back after an update's counting, even when the store fails on
    // the way.
    struct Release {
        UiPort& ui;
        ~Release() { ui.setBrowsingEnabled(true); }
    } release{ui_};
    bool changed = false;
    const int64_t cutoff = profile_.settings().Cutoff;
    for (const std::string& e : watchlistEntries(text())) {
        Query q = store_.query(
            {"SELECT Title,Updated FROM PZRPosts WHERE ID = ?", {std::string(entryNumber(e))}});
        while (q.next()) {
            // A change exactly at the cutoff is not reported: with a cutoff of 1000, 1000 is
            // passed over and 1001 gives a notice.
            if (q.integer("Updated") <= cutoff) continue;
            changed = true;
            ui_.showNotice(kWatchlistChangedKind,
                           "Post \"" + q.text("Title") + "\" is van status gewijzigd.");
        }
    }
    return changed;
}

bool Watchlist::load(RequestLayer& requests) {
    std::string reply = requests.GetData(BaseURL() + "xml-wlist.php?mode=load");
    // A line end after the list is the web server's, not part of it.
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
    // The stored list is assigned only after this check and the two below, so each early return
    // leaves it as it was.
    if (requests.checkReply(reply) != ReplyStatus::Ok) return false;
    if (reply.empty() || reply == "|") {
        ui_.showNotice("error", "Er is geen watchlist informatie aangetroffen op de server.");
        return false;
    }
    if (!isWatchlistString(reply)) {
        ui_.showNotice("error",
                       "De watchlist van de server is onleesbaar; je eigen watchlist is bewaard.");
        return false;
    }
    profile_.settings().Dllist = reply;
    if (links_.lookUpNumber)
        for (const std::string& e : watchlistEntries(reply))
            links_.lookUpNumber(std::string(entryNumber(e)));
    ui_.showNotice(kWatchlistChangedKind, "Watchlist succesvol bijgewerkt.");
    // Showing the view takes the place of the change notice; notify() runs only when no view
    // callback is set.
    if (links_.showView)
        links_.showView();
    else
        notify();
    return true;
}

bool Watchlist::save(RequestLayer& requests, bool ask) {
    // Only the stored form travels; a damaged string would change the request.
    if (!isWatchlistString(text())) {
        ui_.showNotice("error", "Er ging iets mis tijdens het opslaan. Watchlist NIET opgeslagen.");
        return false;
    }
    if (ask && ui_.message(kConfirmSave, UiPort::Icon::Question, UiPort::Buttons::OkCancel) !=
                   UiPort::Answer::Ok)
        return false;
    // The string is joined to the address as it stands; the check above left only digits, stars
    // and bars in it. Any reply other than "OK" is reported as a failure.
    if (requests.GetData(BaseURL() + "xml-wlist.php?mode=save&data=" + text()) == "OK") {
        ui_.showNotice(kWatchlistChangedKind, "Watchlist succesvol op de server opgeslagen.");
        return true;
    }
    ui_.showNotice("error", "Er ging iets mis tijdens het opslaan. Watchlist NIET opgeslagen.");
    return false;
}

}  // namespace pzr
