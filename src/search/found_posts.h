#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "store/post_record.h"

namespace pzr {

class PostStore;

// The online search reply: one post per child of the root element, its number in the
// attribute "ID"; a missing column reads as empty. Posts without a number are left out;
// nullopt when the reply is not XML.
std::optional<std::vector<PostRecord>> parseSearchReply(std::string_view xml);

// The number lookup reply: the document's first node holds one post, its number in the
// child "PostID". No post when there is no such number; nullopt when the reply is not
// XML.
std::optional<std::vector<PostRecord>> parseFoundPost(std::string_view xml);

// Stores the posts as whole rows (PostWriter). Inside one transaction: its own, or an
// update's that is open (then written under the update lock and committed with the
// update). progress(index, count) before each post.
void storeFoundPosts(PostStore& store, const std::vector<PostRecord>& posts,
                     const std::function<void(size_t index, size_t count)>& progress = {});

}  // namespace pzr
