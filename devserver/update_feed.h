#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"

namespace pzr::dev {

enum class PacketKind { Big, Ordinary };

// A run of posts in (Updated, ID) order, published as one packet file.
struct Packet {
    PacketKind kind = PacketKind::Ordinary;
    int64_t name = 0;    // the newest Updated it holds
    int64_t oldest = 0;  // the oldest Updated it holds
    int64_t count = 0;
    int64_t firstId = 0, lastId = 0;  // first and last post in packet order
};

// The child elements of a post in a packet, in column order.
inline constexpr std::array<std::string_view, 14> kPostElements = {
    "PostID", "Status", "FName", "Title",   "Poster", "Link", "Stamp",
    "Groups", "Cat",    "SCat",  "Updated", "Rating", "Tags", "Tag"};

class Statement;

// The post SELECT whose columns are in kPostElements order; add a WHERE and more.
inline constexpr std::string_view kPostColumns =
    "SELECT ID, Status, FName, Title, Poster, Link, Stamp, Groups, Cat, SCat, Updated, Rating, "
    "Tags, Tag FROM Posts ";

// Stored "|a1|b2|", sent "a1|b2": the client puts the outer "|" back.
std::string_view innerTags(std::string_view tags);

// The child elements of the post in `row` (selected with kPostColumns), `Tags` without
// its outer "|"; without "PostID" when `withPostId` is false.
void appendPostChildren(std::string& out, const Statement& row, bool withPostId);

// What an update reads: the posts cut into packets, the packet documents and the ratings
// text. The cut is a function of the posts and the recorded cuts alone; it is cached until
// a Writing ends.
//
// Rules of the cut, over all posts in (Updated, ID) order:
// - posts updated before the reference time minus seven days go into big packets of at
//   most kBigSize posts, the others into ordinary packets of at most kOrdinarySize;
// - posts with the same Updated always share a packet (it grows past its size instead);
// - no packet holds posts on both sides of a recorded cut (PacketCuts: at most C | above C).
class UpdateFeed {
public:
    static constexpr int64_t kBigSize = 1000;
    static constexpr int64_t kOrdinarySize = 100;
    static constexpr int64_t kBigAge = 7 * 86400;
    static constexpr int64_t kRatedPosts = 2000;

    explicit UpdateFeed(Database& db);

    // The reference time of the sample data (Meta "now").
    int64_t now() const { return now_; }

    // Every packet, oldest first (so the big ones come first).
    std::shared_ptr<const std::vector<Packet>> packets();

    // The packet document of that kind and name; nullopt when there is no such packet.
    // With `omitAt` > 0 the omitAt-th post (1-based) lacks the child `omitChild`.
    std::optional<std::string> packetDocument(PacketKind kind, int64_t name,
                                              std::string_view omitChild = {}, int64_t omitAt = 0);

    // "ID-Rating" of the kRatedPosts most recently updated posts, newest first, joined
    // by "*".
    std::string ratingsText();

    // Holds readers off while posts, newsgroups or cuts change; the cut is recomputed
    // afterwards.
    class Writing {
    public:
        explicit Writing(UpdateFeed& feed) : feed_(feed), lock_(feed.lock_) {}
        ~Writing() { feed_.forget(); }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;

        // The packets of the data as changed so far.
        std::shared_ptr<const std::vector<Packet>> packets();

    private:
        UpdateFeed& feed_;
        std::unique_lock<std::shared_mutex> lock_;
    };

private:
    std::shared_ptr<const std::vector<Packet>> layout();  // lock_ held by the caller
    void forget();

    Database& db_;
    const int64_t now_;
    std::shared_mutex lock_;  // shared: reading posts; unique: a Writing
    std::mutex cacheMutex_;
    std::shared_ptr<const std::vector<Packet>> cache_;
};

}  // namespace pzr::dev
