// Windows-1252 text from the service and from files of the old program.
#include "base/codec.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in = fuzz::bytes(data, size);
    // Every byte is a character: the way there and back loses nothing.
    const std::string utf8 = cp1252ToUtf8(in);
    FUZZ_CHECK(isValidUtf8(utf8));
    FUZZ_CHECK(utf8ToCp1252(utf8) == in);
    // One byte at most for every character, or for every byte of a broken sequence.
    FUZZ_CHECK(utf8ToCp1252(in).size() <= in.size());
    FUZZ_CHECK(isValidUtf8(decodeLegacyText(in)));
    return 0;
}
