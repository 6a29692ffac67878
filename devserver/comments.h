#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database.h"

namespace pzr::dev {

// Comments, kudos and PAR entries of the sample posts, and the delta the client asks for.
//
// Every comment remembers when it last changed (`Changed`); a check at time L answers
// the comments changed after L. A check's own time is never below any change of the post,
// and a change made while the service runs is stamped after both this second and every
// earlier change of the post, so a change in the same second as a check (even one that
// answered with a time ahead of the clock) is neither lost nor sent twice.

// Seeds comments (threads, quotes, smileys, edits, deletions), kudos, PAR entries and
// locked posts for the posts already stored; the same seed gives the same rows.
void seedComments(Database& db, uint64_t seed, int64_t now);

// The items of xml-dyn.php after `lastCheck`: code 0 (time of this check), 1 and 2
// (comments), 3 (kudos), 4 (state), 5 and 6 (PAR entries), 7 (details changed since).
// `avatarBase` is "http://host" for the members' pictures.
std::string commentDelta(Database& db, int64_t postId, int64_t lastCheck,
                         std::string_view avatarBase, int64_t now);

// How often the details of a post with that rating were read (a steady figure).
inline int64_t postViews(int64_t rating) {
    return rating * 3 + 7;
}

// Whether the poster holds PAR requests on the post back at `now`: until the time set, or
// until lifted when no time was set.
bool requestsHeld(Database& db, int64_t postId, int64_t now);

// Changes as a member would make them; nullopt or false when the post or comment is
// unknown. `reply` 0 is a comment on the post itself.
std::optional<int64_t> addComment(Database& db, int64_t postId, std::string_view author,
                                  std::string_view body, int64_t reply, int64_t now);
bool editComment(Database& db, int64_t messId, std::string_view body, int64_t now);
bool deleteComment(Database& db, int64_t messId, int64_t now);
// Moves when the comment was written (an old one for the author's hour); false when unknown.
bool setCommentStamp(Database& db, int64_t messId, int64_t stamp);
// Marks the post's static details as changed (code 7 for checks before now).
bool touchDetails(Database& db, int64_t postId, int64_t now);

}  // namespace pzr::dev
