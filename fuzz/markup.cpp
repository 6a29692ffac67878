// Member text through escaping and the bracket markup: every "<" of the page is one of
// the markup's own tags, so typed text can never add an element or an attribute.
#include <array>

#include "details/markup.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in = fuzz::bytes(data, size);
    static constexpr std::array<std::string_view, 14> kOwnTags = {
        "<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<div class=\"quote",
        "</div>", "<img alt=\"", "<img src=\"icon_pzr.gif\"", "<a href=\"#post", "</a>",
        "<br>", "<br />"};
    const std::string page = UBBParse(in, {folderAddress("/pzr/cache/images"), true}).str();
    for (size_t p = page.find('<'); p != std::string::npos; p = page.find('<', p + 1)) {
        bool own = false;
        for (std::string_view tag : kOwnTags) own = own || page.compare(p, tag.size(), tag) == 0;
        FUZZ_CHECK(own);
    }
    // Replace ends for every find and replacement, even one that holds the other.
    const size_t cut = in.size() / 3;
    Replace(in.substr(0, cut), in.substr(cut, cut), true, std::string(in.substr(2 * cut)));
    CRLFToBr(in);
    CheckForLinks(in);
    return 0;
}
