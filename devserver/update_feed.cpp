/*
 * Cuts the posts in the database into packets and writes the XML document of one packet, or the
 * ratings text. Readers hold lock_ shared for their whole run, so the packet list and the rows
 * they select belong to the same data, while a Writing holds it exclusively. The list is computed
 * on first need and kept in cache_ under cacheMutex_. Where both locks are needed, lock_ comes
 * first.
 */
#include "update_feed.h"

#include <algorithm>
#include <ctime>

#include "base/text.h"
#include "xml_writer.h"

namespace pzr::dev {
namespace {

// The clock is the fallback when Meta has no "now". The constructor reads this once, so the border
// between big and ordinary posts stays put for the life of the feed.
int64_t referenceNow(Database& db) {
    auto now = db.meta("now");
    return now ? leadingInteger(*now) : int64_t(std::time(nullptr));
}

std::vector<Packet> cutIntoPackets(Database& db, int64_t now) {
    std::vector<int64_t> cuts;
    Statement cutRows(db.handle(), "SELECT Updated FROM PacketCuts ORDER BY Updated");
    while (cutRows.step()) cuts.push_back(cutRows.integer(0));

    // A post updated exactly at this moment still counts as ordinary.
    const int64_t bigBefore = now - UpdateFeed::kBigAge;
    std::vector<Packet> packets;
    size_t nextCut = 0;
    // The index on Updated holds the ID too, so this reads the index alone, in order.
    Statement posts(db.handle(), "SELECT ID, Updated FROM Posts ORDER BY Updated, ID");
    while (posts.step()) {
        const int64_t id = posts.integer(0), updated = posts.integer(1);
        const PacketKind kind = updated < bigBefore ? PacketKind::Big : PacketKind::Ordinary;
        // Cuts below the previous post were passed already: any left below this one lies
        // between the two.
        bool crossesCut = false;
        // Both lists rise, so one pass is enough. A cut at 50 keeps a post updated at 50 on the
        // old side and is crossed by one updated at 51.
        for (; nextCut < cuts.size() && cuts[nextCut] < updated; ++nextCut) crossesCut = true;
        const int64_t size =
            kind == PacketKind::Big ? UpdateFeed::kBigSize : UpdateFeed::kOrdinarySize;
        // Only the size limit needs the check on name: kind and cuts depend on Updated alone and
        // cannot part equal values. If the 100th and 101st ordinary posts share an Updated, the
        // packet grows to 101 and the next later value opens a new one.
        if (packets.empty() || crossesCut || packets.back().kind != kind ||
            (packets.back().count >= size && packets.back().name != updated))
            packets.push_back({kind, updated, updated, 0, id, id});
        Packet& p = packets.back();
        p.name = updated;
        p.lastId = id;
        ++p.count;
    }
    return packets;
}

// Position of "Tags" in kPostElements; it must move along when that list changes.
constexpr size_t kTagsColumn = 12;

}  // namespace

std::string_view innerTags(std::string_view tags) {
    if (!tags.empty() && tags.front() == '|') tags.remove_prefix(1);
    // Tested again for empty because a lone "|" is used up by the line above.
    if (!tags.empty() && tags.back() == '|') tags.remove_suffix(1);
    return tags;
}

void appendPostChildren(std::string& out, const Statement& row, bool withPostId) {
    for (size_t i = withPostId ? 0 : 1; i < kPostElements.size(); ++i) {
        std::string text = row.text(int(i));
        appendElement(out, kPostElements[i], i == kTagsColumn ? innerTags(text) : text);
    }
}

UpdateFeed::UpdateFeed(Database& db) : db_(db), now_(referenceNow(db)) {}

std::shared_ptr<const std::vector<Packet>> UpdateFeed::layout() {
    {
        std::lock_guard guard(cacheMutex_);
        if (cache_) return cache_;
    }
    // Readers may compute it side by side; they get the same result.
    auto fresh = std::make_shared<const std::vector<Packet>>(cutIntoPackets(db_, now_));
    // The first result stored wins, so readers that computed side by side all return the same
    // list.
    std::lock_guard guard(cacheMutex_);
    if (!cache_) cache_ = fresh;
    return cache_;
}

// Lists already handed out live on through their shared_ptr.
void UpdateFeed::forget() {
    std::lock_guard guard(cacheMutex_);
    cache_.reset();
}

std::shared_ptr<const std::vector<Packet>> UpdateFeed::packets() {
    std::shared_lock reading(lock_);
    return layout();
}

// Drops the cache first, since rows may have changed since the last call. It takes no lock_
// because the Writing already owns it; going through UpdateFeed::packets() here would lock it
// twice in one thread.
std::shared_ptr<const std::vector<Packet>> UpdateFeed::Writing::packets() {
    feed_.forget();
    return feed_.layout();
}

std::optional<std::string> UpdateFeed::packetDocument(PacketKind kind, int64_t name,
                                                      std::string_view omitChild, int64_t omitAt) {
    std::shared_lock reading(lock_);
    auto all = layout();
    // Names rise through the whole list.
    auto it = std::lower_bound(all->begin(), all->end(), name,
                               [](const Packet& p, int64_t n) { return p.name < n; });
    // The kind must match too, so a big packet's name asked for as an ordinary one finds nothing.
    if (it == all->end() || it->name != name || it->kind != kind) return std::nullopt;

    // Equal Updated values never straddle packets, so the range is exactly this packet.
    Statement posts(db_.handle(), std::string(kPostColumns) +
                                      "WHERE Updated BETWEEN ? AND ? ORDER BY Updated, ID");
    posts.bind(1, it->oldest).bind(2, it->name);
    std::string out(kXmlDeclaration);
    out.reserve(size_t(it->count) * 600);
    out += "<Posts>\n";
    for (int64_t position = 1; posts.step(); ++position) {
        out += "<Post>";
        for (size_t i = 0; i < kPostElements.size(); ++i) {
            // The element is left out altogether, not written empty.
            if (position == omitAt && kPostElements[i] == omitChild) continue;
            std::string text = posts.text(int(i));
            appendElement(out, kPostElements[i], i == kTagsColumn ? innerTags(text) : text);
        }
        out += "</Post>\n";
    }
    out += "</Posts>\n";
    return out;
}

std::string UpdateFeed::ratingsText() {
    std::shared_lock reading(lock_);
    Statement rows(db_.handle(),
                   "SELECT ID, Rating FROM Posts ORDER BY Updated DESC, ID DESC LIMIT ?");
    rows.bind(1, kRatedPosts);
    std::string out;
    while (rows.step()) {
        // The separator goes before each item but the first: post 7 rated 5 and post 6 rated 3
        // give "7-5*6-3".
        if (!out.empty()) out += '*';
        out += std::to_string(rows.integer(0)) + "-" + std::to_string(rows.integer(1));
    }
    return out;
}

}  // namespace pzr::dev
