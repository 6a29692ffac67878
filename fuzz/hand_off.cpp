// What a second start hands to the running client: its first argument (a pzr:// link
// from a browser) and the one-line message sent on from it.
#include "client/entry.h"
#include "support/fake_ui.h"
#include "support.h"

using namespace pzr;

namespace {

class NoWindow : public HandOffTarget {
public:
    void bringToFront() override {}
    void setSearchText(const std::string& text) override { FUZZ_CHECK(!text.empty()); }
    void setCurrentList(const std::string&, const std::string&, const std::string&) override {}
    void buildList() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(fuzz::bytes(data, size));
    test::FakeUi ui;  // records what is shown, answers with the first button
    NoWindow window;

    const StartArguments args = parseStartArguments({in});
    if (args.link) {
        FUZZ_CHECK(args.link->postNumber >= 0);
        // What the second start sends, the running one reads back unchanged.
        FUZZ_CHECK(decodeHandOff(encodeHandOff(*args.link)) == args.link);
    }
    if (const auto h = decodeHandOff(in)) {
        FUZZ_CHECK(decodeHandOff(encodeHandOff(*h)) == h);
        receiveHandOff(*h, window, ui);
    }
    return 0;
}
