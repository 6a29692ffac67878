#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "browse/list_row.h"
#include "details/markup.h"
#include "details/open_post.h"

namespace pzr {

struct GroupEntry;

// Everything the details page is composed from.
struct PostPageInput {
    const Rec_ListNode_Extended& post;
    const Rec_Static& details;
    const std::vector<std::string>& tracks;
    const std::vector<GroupEntry>& groups;
    std::string cachePath;  // the cache folder, ending in "/"
    int fontSize = 12;      // Lettergrootte, in pixels
    bool onWatchlist = false;
    std::string jumpTarget;      // scrolled to once loaded; empty: none
    MarkupOptions markup;
    std::string commentSection;  // the comment list and its action bar
};

// The details page: the template's placeholders replaced, then the description box, the
// track list, the removal notice, the comments and the footer. Every text of the service
// or of members is escaped (the description arrives escaped, with its "<br>"s, from the
// opening); only "http"/"https" addresses reach an attribute.
std::string composePostPage(std::string_view templateText, const PostPageInput& in);

// The caption of the details tab: at most 60 characters and "..", "&" doubled.
std::string detailsTabCaption(std::string_view title);

// "05-03-09 (14:30)": a UTC stamp in local time; no time at exactly midnight.
std::string pageDateTime(int64_t utcStamp);

}  // namespace pzr
