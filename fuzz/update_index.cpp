// The update index: the service's XML reply listing newsgroups, counts and packets.
#include "update/update_formats.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const UpdateIndex index = parseUpdateIndex(fuzz::bytes(data, size));
    for (const GroupEntry& g : index.groups) FUZZ_CHECK(g.id.size() <= 4 * 5 && g.name.size() <= 4 * 125);
    return 0;
}
