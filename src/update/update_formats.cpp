#include "update/update_formats.h"

#include <zlib.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <system_error>

#include "base/codec.h"
#include "base/text.h"
#include "base/xml_text.h"
#include "network/hosts.h"
#include "store/post_record.h"
#include "store/post_store.h"

namespace pzr {
namespace {

// An index names every newsgroup (after a reset) and a few hundred packets.
constexpr size_t kMaxIndexElements = 100000;
// A big packet holds a thousand posts of fifteen fields, more when many share a time.
constexpr size_t kMaxPacketElements = 400000;

// Parses a document the caller owns, in place (packets are large: no copy); the texts
// of the document point into `buffer` and live as long as it does.
bool parseInPlace(pugi::xml_document& doc, std::string& buffer) {
    // Entities and character references only: packets have no line-end, comment or
    // processing-instruction content worth the work.
    return loadXmlInPlace(doc, buffer,
                          pugi::parse_minimal | pugi::parse_escapes | pugi::parse_cdata,
                          kMaxPacketElements);
}

// The column a post element's name stands for; `hint` is tried first, since the service
// sends them in column order.
int postColumnOf(const char* name, size_t hint) {
    if (hint < kPostColumns.size() && std::strcmp(name, kPostColumns[hint].element) == 0)
        return int(hint);
    for (size_t i = 0; i < kPostColumns.size(); ++i)
        if (std::strcmp(name, kPostColumns[i].element) == 0) return int(i);
    return -1;
}

// Element children of a node, by position: the protocol does not fix their names.
template <typename F>
void forEachElement(const pugi::xml_node& parent, F&& f) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && !f(n)) return;
}

}  // namespace

uint32_t readPostElement(const pugi::xml_node& element, PostRecord& post) {
    uint32_t found = 0;
    size_t position = 0;
    for (pugi::xml_node e = element.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        const int i = postColumnOf(e.name(), position++);
        if (i < 0 || (found & (1u << i))) continue;
        found |= 1u << i;
        setPostColumn(post, size_t(i), e.text().get());
    }
    return found;
}

std::string StaticURL() {
    return staticHost();
}
std::string indexURL(int64_t lastCheck) {
    return BaseURL() + "xml.php?lc=" + std::to_string(lastCheck);
}
std::string packetURL(const std::string& name, bool big) {
    return StaticURL() + (big ? "/3.8/bigdumps/" : "/3.8/dumps/") + name + ".gz";
}
std::string ratingsURL() {
    return StaticURL() + "/3.8/ratings.pzr.gz";
}

bool isPacketName(std::string_view name, int64_t now) {
    if (!isDigits(name, 12)) return false;
    const int64_t stamp = leadingInteger(name);
    return stamp > 0 && stamp <= now + kPacketNameSlack;
}

std::vector<std::string> packetNames(std::string_view list) {
    std::vector<std::string> out;
    for (std::string& n : split(list, '|'))
        if (!trimView(n).empty()) out.push_back(trim(n));
    return out;
}

std::optional<UpdateIndex> parseUpdateIndex(std::string_view reply, int64_t now) {
    UpdateIndex idx;
    pugi::xml_document doc;
    if (!loadXml(doc, reply, pugi::parse_default, kMaxIndexElements) || !doc.document_element())
        return std::nullopt;
    forEachElement(doc.document_element(), [&](const pugi::xml_node& item) {
        switch (leadingInteger(item.attribute("Code").value())) {
            case 4:
                idx.groups.push_back({cutUtf8(item.child("GroupID").text().get(), 5),
                                      cutUtf8(item.child("Name").text().get(), 125)});
                break;
            case 5:
                idx.hasCounts = true;
                idx.online = item.child("N").text().get();
                idx.total = item.child("T").text().get();
                break;
            case 7:
                idx.Chunks = item.child("Chunks").text().get();
                break;
            case 8:
                idx.BigChunks = item.child("BigChunks").text().get();
                break;
            default:
                break;  // 6 and unknown codes carry nothing we use
        }
        return true;
    });
    // A name becomes a path on the static host and then LastCheck: only a time stamp.
    for (const std::string* list : {&idx.Chunks, &idx.BigChunks})
        for (const std::string& name : packetNames(*list))
            if (!isPacketName(name, now)) return std::nullopt;
    return idx;
}

bool applyIndexGroups(const UpdateIndex& index, CacheTables& tables, UiPort& ui) {
    if (index.groups.empty()) return true;
    // A newsgroup sent again (an index from 0 after a reset) replaces its entry.
    for (const GroupEntry& g : index.groups) {
        auto known = std::find_if(tables.GroupTable.begin(), tables.GroupTable.end(),
                                  [&](const GroupEntry& e) { return e.id == g.id; });
        if (known != tables.GroupTable.end())
            *known = g;
        else
            tables.GroupTable.push_back(g);
    }
    std::error_code ec;
    const bool existed = std::filesystem::exists(tables.GroepenDb.file(), ec);
    if (!OpenDatabase(tables.GroepenDb, ui)) return false;
    for (const GroupEntry& g : index.groups) {
        if (existed)
            while (auto row = tables.GroepenDb.findRow("ID", g.id))
                tables.GroepenDb.removeRow(*row);
        size_t r = tables.GroepenDb.appendRow();
        tables.GroepenDb.setValue(r, "ID", g.id);
        tables.GroepenDb.setValue(r, "Naam", g.name);
    }
    return tables.GroepenDb.close();
}

std::optional<std::string> inflateData(std::string_view compressed, size_t limit) {
    z_stream zs{};
    if (inflateInit2(&zs, 47) != Z_OK) return std::nullopt;  // zlib or gzip header
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    zs.avail_in = uInt(compressed.size());
    std::string out;
    out.reserve(std::min(compressed.size() * 8, limit));  // XML packs about that well
    char buf[65536];
    int rc;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const size_t produced = sizeof buf - zs.avail_out;
        if (produced > limit - out.size()) {
            rc = Z_DATA_ERROR;  // too big: handled as damage
            break;
        }
        out.append(buf, produced);
        // A stream that stops making progress is cut off.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;
    } while (rc != Z_STREAM_END);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

PacketWriter::PacketWriter(PostStore& store)
    : store_(store),
      posts_(std::make_unique<PostWriter>(store)),
      rate_(std::make_unique<PreparedStatement>(store,
                                                "UPDATE PZRPosts SET Rating = ? WHERE ID = ?")) {}

PacketWriter::~PacketWriter() = default;

ParsedPacket parsePacket(std::string_view compressed) {
    auto xml = inflateData(compressed, kMaxPacketXmlBytes);
    if (!xml) return {{}, "damaged compression"};
    return parsePacketBuffer(*xml);
}

ParsedPacket parsePacketBuffer(std::string& xml) {
    ParsedPacket out;
    pugi::xml_document doc;
    if (!parseInPlace(doc, xml)) {
        out.fault = "not an XML document";
        return out;
    }
    constexpr uint32_t kAllColumns = (1u << kPostColumns.size()) - 1;
    forEachElement(doc.document_element(), [&](const pugi::xml_node& element) {
        const uint32_t found = readPostElement(element, out.posts.emplace_back());
        if (found != kAllColumns) {
            out.posts.pop_back();
            size_t missing = 0;
            while (found & (1u << missing)) ++missing;
            out.fault = std::string("post without ") + kPostColumns[missing].element;
            return false;
        }
        return true;
    });
    return out;
}

PacketWriter::Outcome PacketWriter::applyPacket(std::string_view compressed) {
    return applyPacket(parsePacket(compressed));
}

PacketWriter::Outcome PacketWriter::applyPacketXml(std::string_view xml) {
    std::string buffer(xml);
    return applyPacket(parsePacketBuffer(buffer));
}

PacketWriter::Outcome PacketWriter::applyPacket(const ParsedPacket& packet) {
    Outcome out;
    for (const PostRecord& post : packet.posts) {
        posts_->write(post);
        ++out.applied;
    }
    out.ok = packet.fault.empty();
    out.fault = packet.fault;
    return out;
}

PacketWriter::Outcome PacketWriter::applyRatings(std::string_view compressed,
                                                 const Progress& progress) {
    auto text = inflateData(compressed);
    if (!text) return {false, 0, 0, "damaged compression"};
    return applyRatingsText(*text, progress);
}

PacketWriter::Outcome PacketWriter::applyRatingsText(std::string_view text,
                                                     const Progress& progress) {
    Outcome out;
    // Entries are taken one at a time: a file of separators alone, small enough when
    // inflated, would otherwise cost a string for every byte.
    out.total = int64_t(std::count(text.begin(), text.end(), '*')) + 1;
    const int64_t maximum = out.total - 1;
    SqlStatement st{{}, {0, 0}, rate_.get()};
    size_t start = 0;
    for (int64_t i = 0; i < out.total; ++i) {
        const size_t end = std::min(text.find('*', start), text.size());
        const std::string_view entry = text.substr(start, end - start);
        start = end + 1;
        if (i % 100 == 0 && progress) progress(i, maximum);
        const size_t dash = entry.find('-');
        if (dash == std::string_view::npos) {
            out.fault = "entry without \"-\"";
            return out;
        }
        st.params[0] = leadingInteger(entry.substr(dash + 1));
        st.params[1] = leadingInteger(entry.substr(0, dash));
        std::lock_guard lock(store_.updateLock());
        store_.writeQueued(st);
        ++out.applied;
    }
    out.ok = true;
    return out;
}

}  // namespace pzr
