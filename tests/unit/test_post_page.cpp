// The details page composed from its template.
#include <gtest/gtest.h>

#include "base/files.h"
#include "details/comment_list.h"
#include "details/post_page.h"
#include "store/cache_tables.h"
#include "support/hostile_values.h"
#include "support/page_check.h"

using namespace pzr;

namespace {

// The template leaves its table and body open, because the composed page supplies the closing
// tags. The text of its script is hashed again in the policy test below, so the two must change
// together.
constexpr char kTemplate[] =
    "<html><head><meta http-equiv=\"Content-Security-Policy\" content=\"<!-- POLICY -->\">"
    "<meta name=\"pzr-page\" content=\"<!-- PAGE -->\"><script>function dllist(s) {}</script>"
    "</head><body<!-- BODYSCRIPT -->><img src=\"$CACHE<!-- ICON -->\"> <!-- TITLE --> "
    "<!-- CAT --> <!-- NZB --> <!-- URL --> <!-- TOGGLE --> <!-- DLL --> <!-- POSTER --> "
    "<!-- DATE --> #<!-- N_ID --> <!-- N_KUDOS --> <!-- N_VIEWS --> <!-- N_GROUPS -->"
    "<table><!-- DESC -->";

// Holds the input of composePostPage as plain members, so that a test can change one field and
// compose again. The defaults describe a live post of 12 files in one known group.
struct Page {
    ListRow post;
    Rec_Static details;
    std::vector<std::string> tracks;
    std::vector<GroupEntry> groups{
        {"1", "alt.binaries.x"}, {"2", "alt.binaries.y"}, {"3", "nl.binaries.z"}};
    Page() {
        post.ID = 4711;
        post.Status = "1";
        post.Title = "Titel";
        post.Poster = "jan";
        post.Groups = "|1|";
        post.FName = "bestand";
        post.Stamp = 1236259800;  // 5 March 2009, 14:30 in Amsterdam
        details.Files = "12";
        details.FType = "1";
        details.FStart = "1";
    }
    // The last argument, 7, comes back as the pzr-page value. The comment section is a marker
    // here, put into the page unchanged, so its place can be found.
    std::string compose(const std::string& templ = kTemplate) {
        return composePostPage(templ, {post,
                                       details,
                                       tracks,
                                       groups,
                                       folderAddress("/pzr/cache"),
                                       12,
                                       false,
                                       jumpTarget,
                                       {folderAddress("/pzr/cache/images"), true},
                                       "<!--comments-->",
                                       7})
            .str();
    }
    std::string jumpTarget;
    // Counts the places where the text starts; the search goes on one character further, so
    // overlapping matches count too.
    static size_t count(const std::string& s, const std::string& what) {
        size_t n = 0;
        for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
        return n;
    }
};

}  // namespace

TEST(PostPage, PlaceholdersGroupsAndFileNames) {
    Page p;
    const std::string page = p.compose();
    // A placeholder left unfilled ahead of the comment section would be found first and make the
    // two positions differ.
    EXPECT_EQ(page.find("<!--"), page.find("<!--comments-->"));  // every placeholder filled
    EXPECT_NE(page.find("src=\"file:///pzr/cache/gray.bmp\""), std::string::npos);
    EXPECT_NE(page.find("<meta name=\"pzr-page\" content=\"7\">"), std::string::npos);
    EXPECT_NE(page.find("05-03-09 (14:30)"), std::string::npos);
    // The group name is shortened for display: "alt.binaries.x" becomes "a.b.x".
    EXPECT_NE(page.find(">a.b.x<"), std::string::npos);
    EXPECT_NE(page.find("bestand.rar</span> t/m "), std::string::npos);
    // Twelve files are one .rar followed by .r00 to .r10, so the last ends in .r10.
    EXPECT_NE(page.find("bestand.r10</span>"), std::string::npos);
    EXPECT_EQ(page.find("annbox"), std::string::npos);
    EXPECT_NE(page.find("DERo3 3.8.5</div></body></html>"), std::string::npos);

    p.post.Groups = "|1|2|3|";
    EXPECT_NE(p.compose().find("Meerdere groepen [3]"), std::string::npos);
    // Group 99 is not in the table, so there is no name to show.
    p.post.Groups = "|99|";
    EXPECT_NE(p.compose().find("Groepen onbekend"), std::string::npos);
    // A template without a placeholder is left as it is by that step.
    EXPECT_NE(p.compose("<b>alleen tekst</b>").find("<b>alleen tekst</b>"), std::string::npos);
}

TEST(PostPage, RemovedPostAndTrackList) {
    Page p;
    // Status "-2" gives the page of a removed post, with the kill icon and a reason. Reason is
    // left empty here, so the fallback text appears.
    p.post.Status = "-2";
    p.details.FType = "5";
    p.details.Files = "3";
    p.tracks = {"Een", "Twee", "Drie"};
    const std::string page = p.compose();
    EXPECT_NE(page.find("kill.bmp"), std::string::npos);
    EXPECT_NE(page.find("Geen reden bekend."), std::string::npos);
    EXPECT_NE(page.find("zie playlist hieronder"), std::string::npos);
    EXPECT_EQ(Page::count(page, "<tr><td bgcolor=#EEEEEE><img"), 2u);  // rows 1 and 3 shaded
    // Two shaded rows and one plain row account for the three tracks.
    EXPECT_EQ(Page::count(page, "<tr><td><img src=\"file:///pzr/cache/empty.gif"), 1u);
    EXPECT_NE(page.find(">Drie<"), std::string::npos);
}

TEST(PostPage, ServiceAndMemberTextCannotAddMarkup) {
    Page p;
    p.post.Title = "<script>x()</script>";
    p.post.Poster = "a\"onmouseover=\"x()";
    p.post.Tag = "t'<b>";
    // Markup typed as HTML must come out as text, while the square bracket codes still work:
    // "[b]ok[/b]" becomes real bold.
    p.details.Des = "<img src=x onerror=y()> [b]ok[/b]";
    p.details.Img = "javascript:alert(1)";
    p.details.Reason = "<i>";
    // The reason appears on the page of a removed post, so this status is needed to test its
    // escaping.
    p.post.Status = "-2";
    const std::string page = p.compose();
    // These are the raw forms. Escaped text starts with "&lt;" or holds an encoded quote, so it
    // does not match them.
    for (const char* bad : {"<script>x", "<img src=x", "javascript:", "\"onmouseover", "<b>'"})
        EXPECT_EQ(page.find(bad), std::string::npos) << bad;
    EXPECT_NE(page.find("&lt;i&gt;</td>"), std::string::npos);  // the reason, as text
    EXPECT_NE(page.find("<b>ok</b>"), std::string::npos);
    EXPECT_EQ(page.find("postimagediv"), std::string::npos);  // not a web address: no picture
}

TEST(PostPage, ScriptStringsEscapeForTheScriptThenForTheAttribute) {
    Page p;
    // The browser decodes the attribute before the script runs: an apostrophe, escaped
    // once for HTML only, would end the string.
    p.details.Img = "https://img.example/p'1.jpg?a=1&b=&#39;";
    p.jumpTarget = "forumtab";
    std::string page = p.compose();
    // The apostrophe gets a backslash for the script. Then the attribute step turns "&" into
    // "&amp;", so the typed "&#39;" becomes "&amp;#39;" and the browser decodes it back to the
    // typed text, not to an apostrophe.
    EXPECT_NE(page.find(" onLoad=\"preloadimg('https://img.example/p\\'1.jpg?a=1&amp;b=&amp;#39;');"
                        "locatetag('forumtab');\""),
              std::string::npos);
    // A group name goes into the page as HTML by the popup: HTML, then script, then attribute.
    p.groups = {{"1", "a'b"}, {"2", "<img src=x onerror=y()>\\"}};
    p.post.Groups = "|1|2|";
    page = p.compose();
    // A "<" in a group name becomes "&lt;" for HTML and then "&amp;lt;" for the attribute. The "<"
    // of our own tags becomes "\x3C" for the script, and the backslash in the name is doubled by
    // that same step.
    EXPECT_NE(
        page.find("onClick=\"popup(1,'Deze spot is aangetroffen in\\x3Cbr&gt;onderstaande "
                  "groepen :\\x3Cp&gt;\\x3Cb&gt;&amp;lt;img src=x onerror=y()&amp;gt;\\\\"
                  "\\x3C/b&gt;\\x3Cbr&gt;\\x3Cb&gt;a&amp;#039;b\\x3C/b&gt;\\x3Cbr&gt;',0,1)\""),
        std::string::npos)
        << page;
    // Every handler and the template's script are named in the policy; nothing else.
    const size_t policy = page.find("script-src 'unsafe-hashes'");
    ASSERT_NE(policy, std::string::npos);
    EXPECT_NE(page.find(scriptHash("function dllist(s) {}"), policy), std::string::npos);
    // Handlers in attributes need their own hash in the policy, and 'unsafe-hashes' is what lets a
    // hash apply to them.
    EXPECT_NE(page.find(scriptHash("dllist(2);"), policy), std::string::npos);
    // "style-src " is ten characters long, so the first 'unsafe-inline' after the script rule must
    // be the one for styles; one in the script rule would be found earlier.
    EXPECT_EQ(page.find("'unsafe-inline'", policy),
              page.find("style-src 'unsafe-inline'", policy) + 10);
}

TEST(PostPage, TabCaptionAndDates) {
    // One character over the limit: 60 are kept and two dots are added.
    EXPECT_EQ(detailsTabCaption(std::string(61, 'x')), std::string(60, 'x') + "..");
    EXPECT_EQ(detailsTabCaption("Tom & Jerry"), "Tom && Jerry");
    EXPECT_EQ(pageDateTime(1236207600), "05-03-09");  // local midnight: no time
}

// Every field that reaches the page holds a hostile value, another each round, in the real
// template: the page, read as the browser reads it, runs nothing but what we wrote.
TEST(PostPage, EveryHostileValueInEveryFieldLeavesASoundPage) {
    const auto templ = readFile(std::filesystem::path(PZR_DIST_DIR) / "cache" / "post-header.dat");
    ASSERT_TRUE(templ.has_value());
    const std::vector<std::string> values = test::hostileValues();
    // The folder name holds an apostrophe and quotes, so the program's own addresses are tested
    // for escaping as well.
    const PageText cache = folderAddress("/pzr/it's \"cache\"");
    for (size_t round = 0; round < values.size(); ++round) {
        // Picks a value by round and field. The rounds run over the whole list, so each field gets
        // each value once, and the step of 7 spreads the values over the fields.
        auto v = [&](size_t field) { return values[(round + field * 7) % values.size()]; };
        Page p;
        p.post.Title = v(0);
        p.post.Poster = v(1);
        // Even rounds put a web address in front, so that the value is not turned away as a bad
        // address before it reaches the page. Img below does the same.
        p.post.Link = round % 2 ? v(2) : "https://" + v(2);
        p.post.Tag = v(3);
        p.post.FName = v(4);
        // Every third round is a removed post, which brings the hostile reason into the page.
        p.post.Status = round % 3 == 0 ? "-2" : "1";
        p.post.Groups = "|1|2|";
        p.groups = {{"1", v(5)}, {"2", v(6)}};
        p.details.Des = v(7);
        // Odd rounds are a track list with a valid count, so the hostile track names are used;
        // even rounds test a hostile file count with ordinary file names.
        p.details.Files = round % 2 ? "3" : v(8);
        p.details.FType = round % 2 ? "5" : "1";
        p.details.FStart = v(9);
        p.details.Img = round % 2 ? v(10) : "https://i.invalid/" + v(10);
        p.details.Kudos = v(11);
        p.details.Views = v(12);
        p.details.Reason = v(13);
        p.tracks = {v(14), v(15), v(16)};
        std::vector<Rec_Forum> comments(2);
        for (size_t c = 0; c < 2; ++c) {
            comments[c].MessID = v(17 + c);
            comments[c].Author = v(19 + c);
            comments[c].Body = v(21 + c);
            comments[c].Avatar = "http://a.invalid/" + v(23 + c) + ".png";
            comments[c].Kudos = v(25 + c);
            comments[c].Edited = c ? v(27) : "0";
            // The second comment answers the first, so a hostile id is also used as a link between
            // comments.
            comments[c].Reply = c ? comments[0].MessID : "0";
            comments[c].Stamp = "1700000000";
        }
        CommentListInput forumIn;
        forumIn.poster = p.post.Poster;
        forumIn.user = v(28);
        forumIn.cache = cache;
        forumIn.now = 1700000000;
        forumIn.threaded = round % 2 == 0;
        forumIn.markup = {folderAddress("/pzr/images"), true};
        int page = 1;
        const PageText section = composeCommentList(comments, page, forumIn).html;
        const std::string html =
            composePostPage(*templ, {p.post, p.details, p.tracks, p.groups, cache, 12, round % 2,
                                     v(29), forumIn.markup, section, 1})
                .str();
        const auto problems = test::pageProblems(html, {cache.str(), true});
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(problems.empty()) << "round " << round << ": " << problems.front();
    }
}
