// The service's search replies: the online search's posts and the number lookup's post.
#include "search/found_posts.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in = fuzz::bytes(data, size);
    if (auto posts = parseSearchReply(in))
        for (const PostRecord& p : *posts) FUZZ_CHECK(p.ID > 0);
    if (auto posts = parseFoundPost(in)) {
        FUZZ_CHECK(posts->size() <= 1);
        for (const PostRecord& p : *posts) FUZZ_CHECK(p.ID > 0);
    }
    return 0;
}
