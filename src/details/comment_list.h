#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "details/comments.h"
#include "details/markup.h"

namespace pzr {

// What the comment section of the details page shows, and of whom.
struct CommentListInput {
    std::string lastCheck;  // ForumLastCheck: newer comments are new
    std::string poster;     // of the post
    std::string status;     // of the post
    int64_t locked = 0;     // the forum is closed
    std::string user;
    bool moderator = false;
    int postsPerPage = 50;
    bool threaded = true;
    bool showAvatars = true;
    int fontSize = 12;
    PageText cache;   // folderAddress() of the cache folder
    int64_t now = 0;  // Unix seconds
    MarkupOptions markup;
    int filter = 0;  // 0 all, 1 new, 2 the poster's, 3 own
};

struct CommentSection {
    PageText html;
    int shown = 0;  // comments that pass the filter (the ".mypzr" count)
};

// An avatar worth showing: an "http://" address of a gif, jpg, jpeg or png picture.
bool ValidateAvatar(std::string_view address);

// The comment section: numbers the comments that pass the filter (in place; the others
// keep the number they had), then the page tabs, the rows of
// page `page` (0 the first, -1 the last; set to the page shown), nested answers when
// threaded, and the action bar. Answer cycles are shown once and go no deeper.
CommentSection composeCommentList(std::vector<Rec_Forum>& comments, int& page,
                                  const CommentListInput& in);

}  // namespace pzr
