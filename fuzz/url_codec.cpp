// Percent-coded texts: links in posts and values sent to the service.
#include "base/codec.h"
#include "network/url_codec.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in = fuzz::bytes(data, size);
    try {
        FUZZ_CHECK(URLDecode(in).size() <= in.size());
    } catch (const URLDecodeError&) {
        // a broken escape is reported to the caller
    }
    const std::string encoded = URLEncode(in);
    FUZZ_CHECK(URLDecode(encoded) == utf8ToCp1252(in));
    return 0;
}
