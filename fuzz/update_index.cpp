// The update index: the service's XML reply listing newsgroups, counts and packets.
#include "base/text.h"
#include "support.h"
#include "update/update_formats.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int64_t kNow = 1800000000;
    const auto index = parseUpdateIndex(fuzz::bytes(data, size), kNow);
    if (!index) return 0;
    for (const GroupEntry& g : index->groups)
        FUZZ_CHECK(g.id.size() <= 4 * 5 && g.name.size() <= 4 * 125);
    // Every packet name it hands on is a time stamp that cannot run LastCheck away.
    for (const std::string* list : {&index->Chunks, &index->BigChunks})
        for (const std::string& name : packetNames(*list))
            FUZZ_CHECK(isPacketName(name, kNow) && leadingInteger(name) <= kNow + kPacketNameSlack);
    return 0;
}
