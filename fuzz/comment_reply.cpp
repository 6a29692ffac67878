// The comment changes of a post ("xml-dyn.php"), merged into empty caches.
#include "details/comments.h"
#include "store/cache_tables.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto changes = parseCommentReply(fuzz::bytes(data, size));
    if (!changes) return 0;
    CacheTable forum(forumDef()), avatars(avatarsDef());
    PostForum out;
    applyCommentChanges(*changes, "42", forum, avatars, out);
    SortForum(out.comments);
    for (size_t i = 1; i < out.comments.size(); ++i)
        FUZZ_CHECK(!(out.comments[i].Stamp < out.comments[i - 1].Stamp));
    // A second opening finds what was cached, and never the marker row.
    PostForum again;
    loadCachedComments(forum, avatars, "42", again);
    for (const Rec_Forum& f : again.comments) FUZZ_CHECK(f.MessID != "0");
    return 0;
}
