// The profile's cache-table files, as left on disk by this or an earlier run.
#include <zlib.h>

#include "store/cache_tables.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CacheTableDef defs[] = {staticPostsDef(), mp3Def(), groepenDef(), avatarsDef(),
                                         forumDef()};
    const std::string_view in = fuzz::bytes(data, size);
    // The input is a file without its checksum, so damage past it reaches the reader.
    std::string file(in);
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(in.data()), uInt(in.size())));
    for (int i = 0; i < 4; ++i) file += char((crc >> (8 * i)) & 0xFF);

    for (const CacheTableDef& def : defs) {
        CacheTable table(def);
        table.deserialize(in);
        if (!table.deserialize(file)) continue;
        // A file that reads is written back byte for byte.
        FUZZ_CHECK(table.serialize() == file);
        for (size_t row : table.orderedRows()) {
            FUZZ_CHECK(row < table.rowCount());
            for (const CacheField& f : def.fields) {
                table.value(row, f.name);
                table.intValue(row, f.name);
            }
        }
    }
    return 0;
}
