// A link address of the details page: its command is at most 100 characters and its
// status-bar hint always comes, whatever the address holds.
#include "details/page_commands.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in = fuzz::bytes(data, size);
    FUZZ_CHECK(commandOf(in).size() <= 100);
    const std::string hint = commandHint(in);
    FUZZ_CHECK(!hint.empty() && hint.front() == ' ');
    return 0;
}
