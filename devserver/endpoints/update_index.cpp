#include <ctime>

#include "base/text.h"
#include "endpoints/endpoint.h"
#include "random.h"
#include "xml_writer.h"

namespace pzr::dev {
namespace {

void appendItem(std::string& out, int code,
                std::initializer_list<std::pair<std::string_view, std::string>> children) {
    out += "<Item Code=\"" + std::to_string(code) + "\">";
    for (const auto& [name, text] : children) appendElement(out, name, text);
    out += "</Item>\n";
}

std::string joinNames(const std::vector<Packet>& packets, PacketKind kind, int64_t after) {
    std::string out;
    for (const Packet& p : packets) {
        if (p.kind != kind || p.name <= after) continue;
        if (!out.empty()) out += '|';
        out += std::to_string(p.name);
    }
    return out;
}

// A lively but steady number: the same within an hour for the same sample data.
int64_t membersOnline(Database& db, int64_t total) {
    if (total <= 0) return 0;
    const uint64_t seed = uint64_t(leadingInteger(db.meta("seed").value_or("1")));
    Random rng(seed ^ uint64_t(std::time(nullptr) / 3600));
    return 1 + int64_t(rng.below(uint64_t(std::min<int64_t>(total, 25))));
}

}  // namespace

// The update index: newsgroups added since `lc` (all for 0), the member counts and the
// packets newer than `lc`, big and ordinary, oldest first. `lc` is read leniently, as
// the service does: missing or unreadable is 0.
Reply updateIndex(const Call& call) {
    const std::string* lcText = call.target.param("lc");
    const int64_t lc = lcText ? leadingInteger(*lcText) : 0;

    std::string out(kXmlDeclaration);
    out += "<Update>\n";
    Statement groups(call.db.handle(),
                     "SELECT ID, Name FROM Newsgroups WHERE Added >= ? ORDER BY ID");
    groups.bind(1, lc);
    while (groups.step())
        appendItem(out, 4, {{"GroupID", groups.text(0)}, {"Name", groups.text(1)}});

    const int64_t total = call.db.integer("SELECT COUNT(*) FROM Members").value_or(0);
    appendItem(
        out, 5,
        {{"N", std::to_string(membersOnline(call.db, total))}, {"T", std::to_string(total)}});

    auto packets = call.feed.packets();
    const int64_t newest = packets->empty() ? 0 : packets->back().name;
    appendItem(out, 6, {{"Scan", std::to_string(newest)}});
    appendItem(out, 7, {{"Chunks", joinNames(*packets, PacketKind::Ordinary, lc)}});
    appendItem(out, 8, {{"BigChunks", joinNames(*packets, PacketKind::Big, lc)}});
    out += "</Update>\n";
    return {200, std::move(out), "text/xml; charset=UTF-8"};
}

}  // namespace pzr::dev
