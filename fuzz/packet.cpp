// Packets from the static host: compressed XML of posts, written into the store.
#include "memory_store.h"
#include "store/post_store.h"
#include "update/update_formats.h"
#include "support.h"

using namespace pzr;

namespace {

PostStore& store() {
    return fuzz::memoryStore();
}

int64_t postCount() {
    Query q = store().query({"SELECT COUNT(*) AS n FROM PZRPosts", {}});
    return q.next() ? q.integer("n") : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PacketWriter writer(store());
    const std::string_view in = fuzz::bytes(data, size);
    try {
        // The XML as it comes out of the compression, and the body as downloaded.
        const auto plain = writer.applyPacketXml(in);
        FUZZ_CHECK(postCount() <= plain.applied);
        store().exec({"DELETE FROM PZRPosts", {}});
        const auto packed = writer.applyPacket(in);
        FUZZ_CHECK(postCount() <= packed.applied);
    } catch (const StoreError&) {
        // the update stops and asks for the packet again next time
    }
    store().exec({"DELETE FROM PZRPosts", {}});
    return 0;
}
