#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "base/codec.h"
#include "base/text.h"
#include "categories.h"
#include "comments.h"
#include "endpoints/endpoint.h"
#include "post_changes.h"

namespace pzr::dev {
namespace {

// Limits of the publishing form, in characters as sent (Windows-1252 bytes).
constexpr size_t kMaxTitle = 128;
constexpr size_t kMaxTag = 50;
constexpr size_t kMaxAddress = 255;  // link and image
constexpr size_t kMaxFileBase = 255;
constexpr size_t kMaxDescription = 4000;  // a line break CR LF counts two
constexpr size_t kMaxTrackTitle = 255;
constexpr size_t kMaxTracks = 50;
constexpr int64_t kMaxFiles = 250;
constexpr int64_t kMaxCodeValue = 35;
constexpr int64_t kMaxGroups = 3;
constexpr int64_t kAudioScheme = 5;  // a track list instead of a file name
constexpr int64_t kDay = 86400;
constexpr const char* kTrackSeparator = "|PZR|";

// A whole number as the form sends it, within low..high; nullopt for anything else.
std::optional<int64_t> numberIn(const Call& call, std::string_view name, int64_t low,
                                int64_t high) {
    const std::string* value = call.target.param(name);
    if (!value || !isDigits(*value, 18)) return std::nullopt;
    const int64_t v = std::stoll(*value);
    if (v < low || v > high) return std::nullopt;
    return v;
}

// A text of at most `most` bytes as UTF-8; nullopt when missing or too long.
std::optional<std::string> textParam(const Call& call, std::string_view name, size_t most) {
    const std::string* value = call.target.param(name);
    if (!value || value->size() > most) return std::nullopt;
    return cp1252ToUtf8(*value);
}

// "|12|34|": one to three distinct newsgroups the service knows.
std::optional<std::string> groupsParam(const Call& call) {
    const std::string* value = call.target.param("g");
    if (!value || value->size() < 3 || value->front() != '|' || value->back() != '|')
        return std::nullopt;
    const std::vector<std::string> ids = split(value->substr(1, value->size() - 2), '|');
    if (ids.empty() || int64_t(ids.size()) > kMaxGroups) return std::nullopt;
    Statement known(call.db.handle(), "SELECT 1 FROM Newsgroups WHERE ID = ?");
    std::vector<int64_t> seen;
    for (const std::string& id : ids) {
        if (!isDigits(id, 5)) return std::nullopt;
        const int64_t n = std::stoll(id);
        known.bind(1, n);
        const bool exists = known.step();
        known.reset();
        if (!exists || std::find(seen.begin(), seen.end(), n) != seen.end()) return std::nullopt;
        seen.push_back(n);
    }
    return *value;
}

// The stored codes: the entry of the category as "a", then the sent items "b0".."d35".
std::optional<std::string> tagsParam(const Call& call, int64_t entry) {
    const std::string* value = call.target.param("tags");
    if (!value) return std::nullopt;
    std::string out = "|" + subcategoryCode(0, int(entry)) + "|";
    if (value->empty()) return out;
    for (const std::string& item : split(*value, '|')) {
        if (item.size() < 2 || item[0] < 'b' || item[0] > 'd' || !isDigits(item.substr(1), 2) ||
            std::stoll(item.substr(1)) > kMaxCodeValue)
            return std::nullopt;
        out += item + "|";
    }
    return out;
}

// The fields of the publishing form; nullopt when one is missing or out of range.
std::optional<Publication> publication(const Call& call) {
    Publication p;
    const std::string* title = call.target.param("t");
    if (!title) return std::nullopt;
    const std::string_view trimmed = trimView(*title);
    if (trimmed.empty() || trimmed.size() > kMaxTitle) return std::nullopt;
    p.title = cp1252ToUtf8(trimmed);

    const auto scheme = numberIn(call, "ft", 1, 6);
    const auto files = numberIn(call, "fn", 1, kMaxFiles);
    const auto cat = numberIn(call, "c", 0, kCategoryCount - 1);
    const auto scat = numberIn(call, "sc", 0, kMaxCodeValue);
    const auto groups = groupsParam(call);
    const auto fname = textParam(call, "fstr", kMaxFileBase);
    const auto link = textParam(call, "l", kMaxAddress);
    if (!scheme || !files || !cat || !scat || !groups || !fname || !link) return std::nullopt;
    if (fname->empty() && *scheme != kAudioScheme) return std::nullopt;
    const auto tags = tagsParam(call, *scat);
    if (!tags) return std::nullopt;
    // Image and tag are left out when empty.
    const bool hasImg = call.target.param("img"), hasTag = call.target.param("tag");
    const auto img = hasImg ? textParam(call, "img", kMaxAddress) : std::string();
    const auto tag = hasTag ? textParam(call, "tag", kMaxTag) : std::string();
    if (!img || !tag) return std::nullopt;

    p.scheme = *scheme;
    p.files = *files;
    p.cat = *cat;
    p.scat = *scat;
    p.groups = *groups;
    p.fname = *fname;
    p.link = *link;
    p.tags = *tags;
    p.img = *img;
    p.tag = *tag;
    return p;
}

// The reply to a stored post: its status digit, then its number.
Reply stored(int64_t status, int64_t id) {
    return textReply(std::to_string(status) + std::to_string(id));
}

int64_t newStatus(const Call& call) {
    return call.member.moderated ? 0 : 1;
}

Reply addPost(const Call& call) {
    if (!call.member.mayPost) return textReply("CNORIGHTS");
    const std::optional<Publication> post = publication(call);
    if (!post) return textReply("ERROR");
    const int64_t now = int64_t(std::time(nullptr));
    // Title compares without regard to ASCII case (NOCASE).
    Statement dupe(call.db.handle(),
                   "SELECT 1 FROM Posts WHERE Poster = ? AND Title = ? COLLATE NOCASE AND "
                   "Stamp > ?");
    dupe.bind(1, call.member.name).bind(2, post->title).bind(3, now - kDay);
    if (dupe.step()) return textReply("DUPE");
    const int64_t status = newStatus(call);
    return stored(status, publishPost(call.db, call.feed, call.member.name, status,
                                      call.member.moderated, *post, now));
}

// The poster's own post that is not deleted.
std::optional<int64_t> ownPost(const Call& call, std::string_view name) {
    const std::optional<int64_t> id = numberIn(call, name, 1, INT64_MAX / 2);
    if (!id || isPoster(call, *id) != true) return std::nullopt;
    Statement deleted(call.db.handle(), "SELECT 1 FROM Posts WHERE ID = ? AND Status = -2");
    deleted.bind(1, *id);
    if (deleted.step()) return std::nullopt;
    return id;
}

Reply changePost(const Call& call, int64_t id) {
    if (!call.member.mayPost) return textReply("CNORIGHTS");
    const std::optional<Publication> post = publication(call);
    if (!post) return textReply("ERROR");
    const int64_t status = newStatus(call);
    republishPost(call.db, call.feed, id, status, call.member.moderated, *post,
                  int64_t(std::time(nullptr)));
    return stored(status, id);
}

// The description as sent, stored with LF line ends (the details write CR LF).
Reply setDescription(const Call& call, int64_t id) {
    const std::string* text = call.target.param("d");
    if (!text || text->size() > kMaxDescription) return textReply("ERROR");
    std::string lf;
    for (size_t i = 0; i < text->size(); ++i)
        if (!((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n'))
            lf += (*text)[i];
    Statement(call.db.handle(), "UPDATE Posts SET Description = ? WHERE ID = ?")
        .bind(1, cp1252ToUtf8(lf))
        .bind(2, id)
        .run();
    touchDetails(call.db, id, int64_t(std::time(nullptr)));
    return textReply("OK");
}

Reply finishDetails(const Call& call, int64_t id) {
    Statement(call.db.handle(), "UPDATE Posts SET DetailsDone = 1 WHERE ID = ?").bind(1, id).run();
    return textReply("OK");
}

// Track titles "T1|PZR|T2|PZR|...", replacing those stored before.
Reply setTracks(const Call& call) {
    const std::optional<int64_t> id = ownPost(call, "s");
    const std::string* list = call.target.param("str");
    if (!id || !list || list->empty()) return textReply("ERROR");
    std::vector<std::string> titles;
    for (size_t at = 0; at < list->size();) {
        size_t end = list->find(kTrackSeparator, at);
        if (end == std::string::npos) end = list->size();
        titles.push_back(list->substr(at, end - at));
        at = end == list->size() ? end : end + std::string_view(kTrackSeparator).size();
    }
    if (titles.size() > kMaxTracks) return textReply("ERROR");
    for (const std::string& t : titles)
        if (t.size() > kMaxTrackTitle) return textReply("ERROR");
    Transaction transaction(call.db);
    Statement(call.db.handle(), "DELETE FROM Tracks WHERE PostID = ?").bind(1, *id).run();
    Statement insert(call.db.handle(), "INSERT INTO Tracks (PostID, N, Title) VALUES (?, ?, ?)");
    for (size_t n = 0; n < titles.size(); ++n)
        insert.bind(1, *id).bind(2, int64_t(n + 1)).bind(3, cp1252ToUtf8(titles[n])).run();
    transaction.commit();
    return textReply("OK");
}

}  // namespace

// Publishing: a new post, a change of one's own post, its description and track titles.
Reply publish(const Call& call) {
    const std::string* mode = call.target.param("m");
    if (!mode) return textReply("ERROR");
    if (*mode == "add") return addPost(call);
    if (*mode == "mp3") return setTracks(call);
    if (*mode != "upd") return textReply("ERROR");
    const std::optional<int64_t> id = ownPost(call, "id");
    if (!id) return textReply("ERROR");
    const std::string* section = call.target.param("section");
    if (!section) return changePost(call, *id);
    if (*section == "1") return setDescription(call, *id);
    if (*section == "2") return finishDetails(call, *id);
    return textReply("ERROR");
}

}  // namespace pzr::dev
