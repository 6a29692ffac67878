// The details page composed from its template.
#include <gtest/gtest.h>

#include "details/post_page.h"
#include "store/cache_tables.h"

using namespace pzr;

namespace {

constexpr char kTemplate[] =
    "<html><body <!-- BODYSCRIPT -->><img src=\"$CACHE<!-- ICON -->\"> <!-- TITLE --> "
    "<!-- CAT --> <!-- NZB --> <!-- URL --> <!-- TOGGLE --> <!-- DLL --> <!-- POSTER --> "
    "<!-- DATE --> #<!-- N_ID --> <!-- N_KUDOS --> <!-- N_VIEWS --> <!-- N_GROUPS -->"
    "<table><!-- DESC -->";

struct Page {
    Rec_ListNode_Extended post;
    Rec_Static details;
    std::vector<std::string> tracks;
    std::vector<GroupEntry> groups{{"1", "alt.binaries.x"}, {"2", "alt.binaries.y"},
                                   {"3", "nl.binaries.z"}};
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
    std::string compose(const std::string& templ = kTemplate) {
        return composePostPage(templ, {post, details, tracks, groups, "/pzr/cache/", 12, false,
                                       "", {"/pzr/cache/images", true}, "<!--comments-->"});
    }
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
    EXPECT_EQ(page.find("<!--"), page.find("<!--comments-->"));  // every placeholder filled
    EXPECT_NE(page.find("src=\"/pzr/cache/gray.bmp\""), std::string::npos);
    EXPECT_NE(page.find("05-03-09 (14:30)"), std::string::npos);
    EXPECT_NE(page.find(">a.b.x<"), std::string::npos);
    EXPECT_NE(page.find("bestand.rar</span> t/m "), std::string::npos);
    EXPECT_NE(page.find("bestand.r10</span>"), std::string::npos);
    EXPECT_EQ(page.find("annbox"), std::string::npos);
    EXPECT_NE(page.find("DERo3 3.8.5</div></body></html>"), std::string::npos);

    p.post.Groups = "|1|2|3|";
    EXPECT_NE(p.compose().find("Meerdere groepen [3]"), std::string::npos);
    p.post.Groups = "|99|";
    EXPECT_NE(p.compose().find("Groepen onbekend"), std::string::npos);
    // A template without a placeholder is left as it is by that step.
    EXPECT_NE(p.compose("<b>alleen tekst</b>").find("<b>alleen tekst</b>"), std::string::npos);
}

TEST(PostPage, RemovedPostAndTrackList) {
    Page p;
    p.post.Status = "-2";
    p.details.FType = "5";
    p.details.Files = "3";
    p.tracks = {"Een", "Twee", "Drie"};
    const std::string page = p.compose();
    EXPECT_NE(page.find("kill.bmp"), std::string::npos);
    EXPECT_NE(page.find("Geen reden bekend."), std::string::npos);
    EXPECT_NE(page.find("zie playlist hieronder"), std::string::npos);
    EXPECT_EQ(Page::count(page, "<tr><td bgcolor=#EEEEEE><img"), 2u);  // rows 1 and 3 shaded
    EXPECT_EQ(Page::count(page, "<tr><td><img src=\"/pzr/cache/empty.gif"), 1u);
    EXPECT_NE(page.find(">Drie<"), std::string::npos);
}

TEST(PostPage, ServiceAndMemberTextCannotAddMarkup) {
    Page p;
    p.post.Title = "<script>x()</script>";
    p.post.Poster = "a\"onmouseover=\"x()";
    p.post.Tag = "t'<b>";
    p.details.Des = escapeMemberText("<img src=x onerror=y()> [b]ok[/b]");  // as opened
    p.details.Img = "javascript:alert(1)";
    p.details.Reason = "<i>";
    p.post.Status = "-2";
    const std::string page = p.compose();
    for (const char* bad : {"<script", "<img src=x", "javascript:", "\"onmouseover", "<b>'"})
        EXPECT_EQ(page.find(bad), std::string::npos) << bad;
    EXPECT_NE(page.find("&lt;i&gt;</td>"), std::string::npos);  // the reason, as text
    EXPECT_NE(page.find("<b>ok</b>"), std::string::npos);
    EXPECT_EQ(page.find("postimagediv"), std::string::npos);  // not a web address: no picture
    p.details.Img = "https://img.example/p'1.jpg";
    EXPECT_NE(p.compose().find("preloadimg('https://img.example/p&#039;1.jpg');"),
              std::string::npos);
}

TEST(PostPage, TabCaptionAndDates) {
    EXPECT_EQ(detailsTabCaption(std::string(61, 'x')), std::string(60, 'x') + "..");
    EXPECT_EQ(detailsTabCaption("Tom & Jerry"), "Tom && Jerry");
    EXPECT_EQ(pageDateTime(1236207600), "05-03-09");  // local midnight: no time
}
