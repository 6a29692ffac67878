#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

class PostStore;

// A post as the service's search replies carry it: the columns of PZRPosts, with
// `Tags` as sent (without the "|" around it).
struct FoundPost {
    int64_t ID = 0;
    std::string Status, FName, Title, Poster, Link;
    int64_t Stamp = 0;
    std::string Groups;
    int64_t Cat = 0, SCat = 0, Updated = 0, Rating = 0;
    std::string Tags, Tag;
};

// The online search reply: one post per child of the root element, its number in the
// attribute "ID". Posts without a number are left out; nullopt when the reply is not XML.
std::optional<std::vector<FoundPost>> parseSearchReply(std::string_view xml);

// The number lookup reply: the document's first node holds one post, its number in the
// child "PostID". nullopt when there is no such post.
std::optional<FoundPost> parseFoundPost(std::string_view xml);

// Stores the posts by insert-or-replace of whole rows, `Tags` enclosed in "|", every
// value bound. Inside one transaction: its own, or an update's that is open (then
// written under the update lock and committed with the update).
// progress(index, count) before each post.
void storeFoundPosts(PostStore& store, const std::vector<FoundPost>& posts,
                     const std::function<void(size_t index, size_t count)>& progress = {});

}  // namespace pzr
