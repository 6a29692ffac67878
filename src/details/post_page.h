#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/page_text.h"
#include "browse/list_row.h"
#include "details/markup.h"
#include "details/open_post.h"

namespace pzr {

struct GroupEntry;

// Everything the details page is composed from.
struct PostPageInput {
    const ListRow& post;
    const Rec_Static& details;  // Des as the service sent it
    const std::vector<std::string>& tracks;
    const std::vector<GroupEntry>& groups;
    PageText cache;     // folderAddress() of the cache folder
    int fontSize = 12;  // Lettergrootte, in pixels
    bool onWatchlist = false;
    std::string jumpTarget;  // scrolled to once loaded; empty: none
    MarkupOptions markup;
    PageText commentSection;  // the comment list and its action bar
    int64_t pageMark = 0;     // tells this page from the one it replaces
};

// The details page: the template's placeholders replaced, then the description box, the
// track list, the removal notice, the comments and the footer; its policy runs only the
// template's script and the handlers written here.
PageText composePostPage(std::string_view templateText, const PostPageInput& in);

// The caption of the details tab: at most 60 characters and "..", "&" doubled.
std::string detailsTabCaption(std::string_view title);

// "05-03-09 (14:30)": a UTC stamp in local time; no time at exactly midnight.
std::string pageDateTime(int64_t utcStamp);

}  // namespace pzr
