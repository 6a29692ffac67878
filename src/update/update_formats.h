#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network/http.h"
#include "store/cache_tables.h"
#include "store/post_record.h"

namespace pugi {
class xml_node;
}

namespace pzr {

class PostStore;
class PostWriter;
class PreparedStatement;
class UiPort;

// Addresses of the update data.
std::string StaticURL();
std::string indexURL(int64_t lastCheck);
std::string packetURL(const std::string& name, bool big);
std::string ratingsURL();

// The update index: newsgroups, online counts and the packets to fetch.
struct UpdateIndex {
    std::vector<GroupEntry> groups;  // code 4, in order
    bool hasCounts = false;          // code 5
    std::string online, total;
    std::string Chunks;     // code 7: ordinary packet names, "|"-separated
    std::string BigChunks;  // code 8: big packet names
};

// A packet is named by the time stamp of its newest post: decimal digits, above 0 and at
// most this long after the client's clock (which may be somewhat behind the service's).
inline constexpr int64_t kPacketNameSlack = 7 * 86400;
bool isPacketName(std::string_view name, int64_t now);

// The names of a "|"-separated list, trimmed; empty parts are skipped.
std::vector<std::string> packetNames(std::string_view list);

// Reads the index; nullopt when it is not a well-formed document (or an overlong one),
// or names a packet with anything but a packet name.
std::optional<UpdateIndex> parseUpdateIndex(std::string_view reply, int64_t now);

// Adds the index's newsgroups to GroupTable and to the newsgroup file (replacing rows
// with the same identifier).
bool applyIndexGroups(const UpdateIndex& index, CacheTables& tables, UiPort& ui);

// The most a packet or ratings body may inflate to. Real ones are a few MB; the reply
// cap of the HTTP layer bounds only the compressed size, and a small stream of one
// repeated byte would otherwise inflate until memory runs out. The parsed document of
// a packet of tiny elements takes up to about 16 times its text, so this keeps even
// that near 1 GiB.
inline constexpr size_t kMaxInflatedBytes = 64u << 20;
// A packet holds at most a few thousand posts: a few MB of text.
inline constexpr size_t kMaxPacketXmlBytes = 16u << 20;

// What a packet and the ratings file may take as received, and how long: the largest
// real one on a slow line, with room to spare.
inline constexpr ReplyLimit kPacketLimit{8u << 20, 600000};
inline constexpr ReplyLimit kRatingsLimit{32u << 20, 600000};

// Inflates a packet or ratings body (zlib or gzip header); nullopt when it is damaged
// or inflates to more than `limit` bytes.
std::optional<std::string> inflateData(std::string_view compressed,
                                       size_t limit = kMaxInflatedBytes);

// Reads a post element of the service's XML into `post`: each child named as a column's
// element sets that column, the first of a name counting; the others are left as they
// were. Returns the columns it set, bit i for column i of kPostColumns.
uint32_t readPostElement(const pugi::xml_node& element, PostRecord& post);

// The posts of a packet, read and checked, not yet written: reading (inflating and
// parsing) can run on another thread while the packet before is written.
struct ParsedPacket {
    std::vector<PostRecord> posts;  // up to the first faulty one
    std::string fault;              // empty when the whole packet was read
};
ParsedPacket parsePacket(std::string_view compressed);
ParsedPacket parsePacketBuffer(std::string& xml);  // parses in place

// Writes packets and ratings into the store from an update worker's thread, through
// the statement queue under the update lock, with statements prepared once.
class PacketWriter {
public:
    explicit PacketWriter(PostStore& store);
    ~PacketWriter();

    struct Outcome {
        bool ok = false;      // the whole packet or file was applied
        int64_t applied = 0;  // rows written before the end (or the fault)
        int64_t total = 0;    // entries in a ratings file
        std::string fault;    // what stopped it
    };

    Outcome applyPacket(std::string_view compressed);
    Outcome applyPacketXml(std::string_view xml);
    Outcome applyPacket(const ParsedPacket& packet);

    // progress(processed, maximum) at every hundredth entry.
    using Progress = std::function<void(int64_t processed, int64_t maximum)>;
    Outcome applyRatings(std::string_view compressed, const Progress& progress);
    Outcome applyRatingsText(std::string_view text, const Progress& progress);

private:
    PostStore& store_;
    std::unique_ptr<PostWriter> posts_;
    std::unique_ptr<PreparedStatement> rate_;
};

}  // namespace pzr
