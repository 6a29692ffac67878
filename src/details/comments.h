#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

class CacheTable;

// One comment of a post's forum.
struct Rec_Forum {
    std::string MessID;
    std::string Stamp;   // Unix seconds as text
    std::string Kudos;   // what its author gave the post; "0" or empty for none
    std::string Edited;  // "0" never, "-2" deleted, else the stamp of the last edit
    std::string Reply;   // MessID of the comment it answers, "0" for none
    std::string Avatar;
    std::string Body;    // markup
    int Number = 0;      // running number among the comments shown
    std::string Author;
};

// A PAR or repost request, or an announced upload.
struct Rec_Repost {
    std::string Name;
    int64_t Stamp = 0;  // names the entry in page commands
    int64_t N = 0;
    int64_t Status = 0;  // offers only
};

// The dynamic state of a post (reply code 4).
struct PostState {
    std::string BlockSize, Pars;
    int64_t ParType = 0, Locked = 0, Block = 0;
    std::string Views, Kudos, Reason;
    std::string Status;
};

// One change of the comment reply: its code and the texts of its child elements.
struct CommentChange {
    int code = -1;
    std::map<std::string, std::string, std::less<>> fields;
    const std::string& operator[](std::string_view name) const;  // empty when missing
};

// The reply of "xml-dyn.php": one change per child of the root element, in order.
// nullopt when it is not XML.
std::optional<std::vector<CommentChange>> parseCommentReply(std::string_view xml);

// The comments of one post as the cache and the service's changes make them.
struct PostForum {
    std::vector<Rec_Forum> comments;
    std::vector<Rec_Repost> RepostRequests, RepostOffers;
    std::optional<PostState> state;  // when the reply carried one
    bool detailsChanged = false;     // code 7: the post is to be opened again
};

// The post's last check (the marker row's Stamp), "0" before the first.
std::string forumLastCheck(const CacheTable& forum, std::string_view postId);

// The cached comments of the post (not the marker row), each with its author's avatar.
void loadCachedComments(const CacheTable& forum, const CacheTable& avatars,
                        std::string_view postId, PostForum& out);

// Merges the changes into the open cache tables and the list; a code 7 is noted in
// `detailsChanged` for the caller to open the post again once the caches are saved.
void applyCommentChanges(const std::vector<CommentChange>& changes, std::string_view postId,
                         CacheTable& forum, CacheTable& avatars, PostForum& out);

// Orders the comments by Stamp (as text): a selection sort, so equal stamps need not
// keep their order.
void SortForum(std::vector<Rec_Forum>& comments);

}  // namespace pzr
