// The bracket markup of descriptions, comments and mail, and the text helpers of pages.
#include <gtest/gtest.h>

#include "details/markup.h"

using namespace pzr;

namespace {

const MarkupOptions kSmileysOn{folderAddress("/pzr/cache/images"), true};
const std::string kSmile =
    "<img alt=\"smile\" border=0 src=\"file:///pzr/cache/images/smile.gif\">";

std::string markup(std::string_view text, const MarkupOptions& o = kSmileysOn) {
    return UBBParse(text, o).str();
}

}  // namespace

TEST(Markup, UBBParse) {
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"[B]vet[/b] [i]schuin[/I] [u]onder[/u]", "<b>vet</b> <i>schuin</i> <u>onder</u>"},
        {"a [img=smile] b", "a " + kSmile + " b"},
        {"[img= smile ]", kSmile},
        {"[img=sm ile][img=a.b][img=../x][img=smile]", kSmile},  // each judged on its own
        {"[img=smile", "[img=smile"},                            // no "]": left, and all after it
        {"[img=smile [img=smile]", ""},  // the first "]" closes the first tag: not a name
        {"zie [pzr]123[/pzr]",
         "zie <a href=\"#post123\">123 <img src=\"icon_pzr.gif\" border=0></a>"},
        {"[pzr]abc[/pzr]weg", "weg"},
        {"[pzr]12", "[pzr]12"},
        {"[quote=Jan]hoi[/quote]",
         "<div class=\"quotehdr\">Quote <b>Jan</b></div><div class=\"quote\">hoi</div>"},
        {"[QUOTE]x[/Quote]", "<div class=\"quote\">x</div>"},
        {"[quote=Jan", "[quote=Jan"},
        {"[quote=\"><i>]x",
         "<div class=\"quotehdr\">Quote <b>&quot;&gt;&lt;i&gt;</b></div>"
         "<div class=\"quote\">x"},
        {"[b[b]]", "[b<b>]"},
        {"&amp; <b> blijft", "&amp; &lt;b&gt; blijft"},  // text between tags is text
        {"a\r\nb<br />c", "a<br>\nb<br />c"},
    };
    for (const Case& c : cases) EXPECT_EQ(markup(c.in), c.out) << c.in;
    EXPECT_EQ(markup("a [img=smile] [B]b[/B]", {folderAddress("/x"), false}), "a  <b>b</b>");
}

TEST(Markup, MemberTextIsEscapedAroundTheTags) {
    const std::string typed = "<script>alert('x')</script> [quote=\"><img onerror=x>]t";
    const std::string page = markup(typed);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<img onerror"), std::string::npos);
    EXPECT_EQ(htmlText("Tom &amp; Jerry \"'").str(), "Tom &amp; Jerry &quot;&#039;");
    // A program folder with a quote in its name cannot end the attribute.
    EXPECT_EQ(markup("[img=a]", {folderAddress("/tmp/x\"y"), true}),
              "<img alt=\"a\" border=0 src=\"file:///tmp/x%22y/a.gif\">");
}

TEST(Markup, TextHelpers) {
    EXPECT_EQ(Replace("x", "y", false, "axbx"), "aybx");
    EXPECT_EQ(Replace("x", "y", true, "axbx"), "ayby");
    EXPECT_EQ(Replace("aa", "a", true, "aaaa"), "a");  // again until none is left
    EXPECT_EQ(Replace("a", "aa", true, "ab"), "aab");  // would never end: one pass
    EXPECT_EQ(Replace("X", "y", true, "axbx"), "axbx");
    EXPECT_EQ(CRLFToBr("a\r\nb\nc\r"), "a<br>\nb\nc\r");
    EXPECT_EQ(CRLFToBr(""), "");
    for (const char* yes : {"zie WWW.x.nl", "HtTp://x", "https"}) EXPECT_TRUE(CheckForLinks(yes));
    for (const char* no : {"www nl", "htt p", ""}) EXPECT_FALSE(CheckForLinks(no));
}
