// The tokens any reply of the service may be or start with.
#include "base/codec.h"
#include "network/request_layer.h"
#include "support.h"
#include "support/fake_ui.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::FakeUi ui;  // records what is shown, answers with the first button
    const std::string reply(fuzz::bytes(data, size));
    const std::string out = applyReplyTokens(reply, ui);
    if (out == reply) return 0;
    // A token: the user is told, in text the window can show.
    FUZZ_CHECK(out == "ERROR");
    FUZZ_CHECK(!ui.notices.empty());
    for (const auto& [kind, text] : ui.notices) FUZZ_CHECK(isValidUtf8(text));
    for (const auto& m : ui.messages) FUZZ_CHECK(isValidUtf8(m.text));
    return 0;
}
