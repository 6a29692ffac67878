#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database.h"
#include "update_feed.h"

namespace pzr::dev {

// Changes the control interface makes to the sample data, as the service's own members
// would: each one publishes its posts in new ordinary packets (a cut at the newest
// Updated before it), so packets published earlier keep their contents.

inline constexpr int64_t kMaxAddedPosts = 10000;  // per call

// Adds `count` fresh posts (Stamp = Updated, above every Updated so far); the names of
// the packets that hold them, oldest first. Nothing is added when the database would
// pass `maxPosts`.
std::optional<std::vector<int64_t>> addPosts(Database& db, UpdateFeed& feed, int64_t count,
                                             int64_t maxPosts);

struct PostEdit {
    std::optional<std::string> title;  // UTF-8
    std::optional<int64_t> status;
    std::optional<int64_t> rating;
};

// Applies the edit and moves the post to a new Updated (the newest plus one); the name of
// its new packet, or nullopt for an unknown post.
std::optional<int64_t> updatePost(Database& db, UpdateFeed& feed, int64_t id, const PostEdit& edit);

// Changes only the rating (Updated stays); false for an unknown post.
bool setRating(Database& db, UpdateFeed& feed, int64_t id, int64_t rating);

// Adds or renames a newsgroup; indexes asked from the newest Updated so far or older
// list it.
void addNewsgroup(Database& db, UpdateFeed& feed, int64_t id, const std::string& name);

// What a member sends when publishing a post or changing it; texts UTF-8, `groups` and
// `tags` in their stored form ("|12|34|", "|a3|b2|").
struct Publication {
    std::string title, groups, fname, link, img, tag, tags;
    int64_t scheme = 1, files = 1, cat = 0, scat = 0;
};

// Stores a new post of `poster` (Stamp = `now`, above every Updated so far, in a new
// ordinary packet); its number. With `review` it waits for a moderator.
int64_t publishPost(Database& db, UpdateFeed& feed, const std::string& poster, int64_t status,
                    bool review, const Publication& post, int64_t now);

// Replaces the fields of post `id` and publishes it again in a new ordinary packet.
void republishPost(Database& db, UpdateFeed& feed, int64_t id, int64_t status, bool review,
                   const Publication& post, int64_t now);

// The poster takes post `id` back: Status -2 with the public `reason` (UTF-8), in a new
// packet, and every kudos given to it goes back to its giver. False for an unknown post or
// one deleted already.
bool deletePost(Database& db, UpdateFeed& feed, int64_t id, const std::string& reason);

}  // namespace pzr::dev
