// The ratings file from the static host: compressed "ID-rating" entries.
#include "memory_store.h"
#include "store/post_store.h"
#include "update/update_formats.h"
#include "support.h"

using namespace pzr;

namespace {

// Five posts for the ratings to land on.
PostStore& store() {
    static PostStore& s = []() -> PostStore& {
        PostStore& m = fuzz::memoryStore();
        for (int64_t id = 1; id <= 5; ++id)
            m.exec({"INSERT INTO PZRPosts (ID, Rating) VALUES (?, 0)", {id}});
        return m;
    }();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PacketWriter writer(store());
    const std::string_view in = fuzz::bytes(data, size);
    const auto progress = [](int64_t processed, int64_t maximum) {
        FUZZ_CHECK(processed >= 0 && processed <= maximum);
    };
    try {
        const auto plain = writer.applyRatingsText(in, progress);
        FUZZ_CHECK(plain.applied <= plain.total);
        writer.applyRatings(in, progress);
    } catch (const StoreError&) {
        // the update reports it and goes on
    }
    return 0;
}
