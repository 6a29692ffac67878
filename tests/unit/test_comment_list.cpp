// The comment section of the details page: numbers, pages, filters, answers, actions.
#include <gtest/gtest.h>

#include <ctime>

#include "details/comment_list.h"

using namespace pzr;

namespace {

// A fixed "now" in seconds. Ages are counted back from it, so the edit limit and the filters do
// not depend on the clock of the machine.
constexpr int64_t kNow = 1800000000;

// Takes an age in minutes: 59 gives a stamp 3540 seconds before kNow. A reply of 0 answers no
// comment.
Rec_Forum comment(int id, const std::string& author, int64_t minutesAgo, int reply = 0) {
    Rec_Forum c;
    c.MessID = std::to_string(id);
    c.Author = author;
    c.Stamp = std::to_string(kNow - minutesAgo * 60);
    c.Edited = "0";
    c.Reply = std::to_string(reply);
    c.Body = "bericht " + c.MessID;
    return c;
}

// The reader "ik" is neither the poster nor a moderator. The last check lies 30 minutes back, so a
// comment counts as new when its age is less than that.
CommentListInput input() {
    CommentListInput in;
    in.poster = "poster";
    in.user = "ik";
    in.now = kNow;
    in.cache = folderAddress("/c");
    in.lastCheck = std::to_string(kNow - 30 * 60);
    return in;
}

// Moves on by one character after each hit, so overlapping hits are counted too.
size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(CommentList, PagesNumbersAndFilters) {
    std::vector<Rec_Forum> list;
    // Ages run from 499 down to 379 minutes, so the list is in order of time and all of it is
    // older than the last check.
    for (int i = 1; i <= 121; ++i) list.push_back(comment(i, "jan", 500 - i));
    // Index 5 is comment 6. Skipping it leaves 120 numbers, and comment 7 at index 6 becomes
    // number 6.
    list[5].Edited = "-2";  // deleted: takes no number
    CommentListInput in = input();
    in.postsPerPage = 50;
    // Asks for the last page; the call writes the real number back. At 50 a page, 120 comments
    // make 50 + 50 + 20, so page 3 runs from #101 to #120.
    int page = -1;
    const CommentSection s = composeCommentList(list, page, in);
    EXPECT_EQ(page, 3);
    EXPECT_EQ(count(s.html.str(), "class=\"tab0\""), 2u);
    EXPECT_EQ(count(s.html.str(), "<tr class=\"fh\">"), 20u);
    EXPECT_NE(s.html.str().find("<b>#101</b>"), std::string::npos);
    EXPECT_NE(s.html.str().find("<b>#120</b>"), std::string::npos);
    EXPECT_EQ(list[6].Number, 6);
    EXPECT_EQ(s.shown, 120);
    EXPECT_NE(s.html.str().find("#firsttab"), std::string::npos);
    // The last page offers no way forward, though it does offer one back to the first.
    EXPECT_EQ(s.html.str().find("#nexttab"), std::string::npos);

    in.filter = 1;  // none newer than the last check
    page = 0;
    const CommentSection none = composeCommentList(list, page, in);
    EXPECT_NE(none.html.str().find("Geen forumberichten."), std::string::npos);
    // An empty result shows its message without page tabs.
    EXPECT_EQ(none.html.str().find("class=\"tab"), std::string::npos);
}

TEST(CommentList, AnswersNestUnderTheirCommentAndTakeNumbers) {
    std::vector<Rec_Forum> list = {comment(1, "jan", 90)};
    // Comment 2 answers 1, 3 answers 2, and so on, which puts comment 13 twelve levels below the
    // first.
    for (int i = 2; i <= 13; ++i) list.push_back(comment(i, "piet", 90 - i, i - 1));  // a chain
    list.push_back(comment(20, "kees", 10));
    // Comments 21 and 22 answer each other, so neither hangs under a comment that stands by
    // itself. Following answers has to end here all the same.
    list.push_back(comment(21, "ann", 9, 22));  // an answer cycle
    list.push_back(comment(22, "bob", 8, 21));
    CommentListInput in = input();
    in.postsPerPage = 10;
    int page = 1;
    const CommentSection s = composeCommentList(list, page, in);
    EXPECT_EQ(count(s.html.str(), "<tr class=\"fh\">"),
              1u);  // only #1 on page 1: its answers count
    EXPECT_EQ(count(s.html.str(), "<tr class=\"fh2\""), 12u);
    EXPECT_NE(s.html.str().find("padding-left: 240px;"), std::string::npos);  // 12 deep, like 10
    // One more step of indent would give 265px. The levels beyond the tenth stay at 240px, so a
    // long chain does not push the text off the page.
    EXPECT_EQ(s.html.str().find("padding-left: 265px;"), std::string::npos);

    // Nobody in the list is called "poster", so nothing may be found, and the search has to look
    // at every answer before it can say so.
    in.filter = 2;  // the poster's: the filter's search through answers meets the cycle once
    page = 1;
    EXPECT_NE(composeCommentList(list, page, in).html.str().find("Geen forumberichten."),
              std::string::npos);
    in.filter = 0;
    in.threaded = false;  // flat: each says what it answers
    page = 1;
    const CommentSection flat = composeCommentList(list, page, in);
    EXPECT_NE(flat.html.str().find("Reactie op <b>jan</b> (forumbericht <b>#1</b>)"),
              std::string::npos);
}

TEST(CommentList, ActionsFollowOwnershipAgeAndTheLock) {
    // Ages sit on both sides of the limit: at 59 minutes an own comment can still be changed, at
    // 60 no longer. Comment 4 is only a minute old but belongs to jan.
    std::vector<Rec_Forum> list = {comment(1, "ik", 120), comment(2, "ik", 59),
                                   comment(3, "ik", 60), comment(4, "jan", 1)};
    CommentListInput in = input();
    int page = 1;
    std::string html = composeCommentList(list, page, in).html.str();
    EXPECT_NE(html.find("#edit1\""), std::string::npos);  // number 1: always
    EXPECT_NE(html.find("#edit2\""), std::string::npos);  // 59 minutes
    EXPECT_EQ(html.find("#edit3\""), std::string::npos);  // an hour
    EXPECT_EQ(html.find("#edit4\""), std::string::npos);  // another's
    EXPECT_NE(html.find("#kudos"), std::string::npos);
    EXPECT_NE(html.find("#forumpost"), std::string::npos);

    // The lock takes away the links a plain reader has, such as the one to warn, and shows another
    // button picture.
    in.locked = 1;
    html = composeCommentList(list, page, in).html.str();
    EXPECT_EQ(html.find("#warn"), std::string::npos);
    EXPECT_NE(html.find("but7-1.gif"), std::string::npos);
    // The lock stays on, so this shows that a moderator gets past it as well as past ownership,
    // and can reopen the comments.
    in.moderator = true;
    html = composeCommentList(list, page, in).html.str();
    EXPECT_NE(html.find("#edit4\""), std::string::npos);
    EXPECT_NE(html.find("#reopenforum"), std::string::npos);
}

TEST(CommentList, OnlyPlainWebPicturesAreAvatars) {
    // The extension is compared without regard to case. A bitmap, another scheme than plain http
    // and a quotation mark, which could end an HTML attribute, are each refused.
    const std::pair<const char*, bool> cases[] = {
        {"http://x.nl/a.PNG", true},   {"http://x.nl/a.jpeg", true}, {"http://x.nl/a.bmp", false},
        {"https://x.nl/a.png", false}, {"javascript:x.png", false},  {"http://x\"y.png", false}};
    for (const auto& [address, shown] : cases) EXPECT_EQ(ValidateAvatar(address), shown) << address;
    std::vector<Rec_Forum> list = {comment(1, "<b>x</b>", 5)};
    // Markup typed by a user must come out escaped, while the editor's own [b] tag still turns
    // into HTML in the same body.
    list[0].Body = "<script>[b]y[/b]";
    int page = 1;
    const std::string html = composeCommentList(list, page, input()).html.str();
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<b>x</b>"), std::string::npos);
    EXPECT_NE(html.find("<b>y</b>"), std::string::npos);

    // Line breaks as typed, or as the service writes them; no other markup gets through.
    list[0].Body = "een\r\ntwee<br />drie<br/>vier";
    // A CR LF becomes a break tag plus a line feed. Exactly "<br />" passes as it is, but the
    // variant without the space is escaped like other markup.
    const std::string lines = composeCommentList(list, page, input()).html.str();
    EXPECT_NE(lines.find("een<br>\ntwee<br />drie&lt;br/&gt;vier"), std::string::npos);
}

TEST(CommentList, FilteredCommentsKeepTheirNumbersAndTimesFollowThePageRule) {
    // Local midnight of 5 March 2026: tm counts years from 1900 and months from 0, and -1 lets
    // mktime decide on summer time. Building it this way makes the test hold in any time zone.
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_isdst = -1;
    const int64_t midnight = std::mktime(&t);
    std::vector<Rec_Forum> list = {comment(1, "jan", 90), comment(2, "piet", 5, 1)};
    list[1].Stamp = std::to_string(midnight);
    list[1].Edited = std::to_string(midnight);
    list[0].Edited = "";  // never changed, however the service writes it
    CommentListInput in = input();
    in.lastCheck = std::to_string(midnight - 1);
    in.threaded = false;
    int page = 1;
    // The page is dropped; the call is made because it puts the numbers in the list, which the
    // next call gets.
    composeCommentList(list, page, in);  // all: numbers 1 and 2
    in.filter = 1;                       // only the new one: the answer still names #1
    const std::string html = composeCommentList(list, page, in).html.str();
    EXPECT_NE(html.find("(forumbericht <b>#1</b>)"), std::string::npos);
    EXPECT_NE(html.find("<b>#2</b> - 05-03</td>"), std::string::npos);  // midnight: no time
    EXPECT_NE(html.find("laatst gewijzigd op 05-03-26</td>"), std::string::npos);
    // Only piet's comment says it was changed; the empty Edited of the first one adds no line.
    EXPECT_EQ(count(html, "laatst gewijzigd"), 1u);
    // The span has to close right after its picture, and the next check makes sure no stray
    // closing div stands before the cell's end.
    EXPECT_NE(html.find("post1.gif\"></span>"), std::string::npos);  // tags close in order
    EXPECT_EQ(html.find("</div></td><td class=\"fh\">"), std::string::npos);
}
