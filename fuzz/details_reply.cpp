// The static details of a post ("xml-posts.php"): texts, file naming and track titles.
#include "details/open_post.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (auto d = parseStaticDetails(fuzz::bytes(data, size))) {
        FUZZ_CHECK(d->fields.FType.size() <= 4 && d->fields.Files.size() <= 4 * 5);
        FUZZ_CHECK(d->tracks.empty() || d->fields.FType == "5");
    }
    return 0;
}
