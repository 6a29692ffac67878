#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/cache_tables.h"

namespace pzr {

class PostStore;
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

// Reads what can be read; an unreadable reply gives an empty index.
UpdateIndex parseUpdateIndex(std::string_view reply);

// Adds the index's newsgroups to GroupTable and to the newsgroup file (replacing rows
// with the same identifier).
bool applyIndexGroups(const UpdateIndex& index, CacheTables& tables, UiPort& ui);

// The most a packet or ratings body may inflate to. Real ones are a few MB; the reply
// cap of the HTTP layer bounds only the compressed size, and a small stream of one
// repeated byte would otherwise inflate until memory runs out. The parsed document of
// a packet of tiny elements takes up to about 16 times its text, so this keeps even
// that near 1 GiB.
inline constexpr size_t kMaxInflatedBytes = 64u << 20;

// Inflates a packet or ratings body (zlib or gzip header); nullopt when it is damaged
// or inflates to more than `limit` bytes.
std::optional<std::string> inflateData(std::string_view compressed,
                                       size_t limit = kMaxInflatedBytes);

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
    Outcome applyPacketBuffer(std::string& xml);  // parses in place

    // progress(processed, maximum) at every hundredth entry.
    using Progress = std::function<void(int64_t processed, int64_t maximum)>;
    Outcome applyRatings(std::string_view compressed, const Progress& progress);
    Outcome applyRatingsText(std::string_view text, const Progress& progress);

private:
    PostStore& store_;
    std::unique_ptr<PreparedStatement> replace_, rate_;
};

}  // namespace pzr
