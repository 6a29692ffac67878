/*
 * Checks how the list of a member's own posts is read and turned into rows, and the rules for
 * deleting a post and for earned kudos. parseOwnPosts gives records that keep their texts as sent;
 * ownPostRow then makes one row from a record, the time of the last visit and the counts seen
 * before. The remaining tests feed single strings to helpers that judge a reason or a reply.
 */
#include <gtest/gtest.h>

#include <array>

#include "base/ini.h"
#include "base/text.h"
#include "details/page_commands.h"
#include "publish/own_posts.h"

namespace pzr {
namespace {

// A summary first, then posts: one seen before, one waiting for a moderator, one deleted,
// one without a number, and one with counters beyond what a row holds.
constexpr char kList[] =
    "<MyPZR><Info><Count>5</Count></Info>"
    "<Post ID=\"11\"><Title>Film &amp;amp; &lt;b&gt;zo&lt;/b&gt;</Title><Mod>1</Mod>"
    "<Poster>demo</Poster><Cat>0</Cat><SCat>3</SCat><Status>1</Status><Rating>7</Rating>"
    "<Link>x</Link><FName>f&amp;amp;n</FName><Groups>|4|</Groups><Stamp>200</Stamp>"
    "<Updated>200</Updated><Tag>t</Tag><Tags>a3|b1</Tags><Kudos>5</Kudos><Forum>9</Forum>"
    "<Reps>4</Reps><Reqs>2</Reqs><Edit>y</Edit><Views>812</Views></Post>"
    "<Post ID=\"12\"><Title>Nog niet</Title><Mod>0</Mod><Status>0</Status><Stamp>50</Stamp>"
    "<Updated>150</Updated><Edit>n</Edit></Post>"
    "<Post ID=\"13\"><Title>Weg</Title><Status>-2</Status><Stamp>900</Stamp></Post>"
    "<Post><Title>Zonder nummer</Title></Post>"
    "<Post ID=\"14\"><Kudos>99999999</Kudos><Forum>-99999999</Forum></Post>"
    "</MyPZR>";

TEST(OwnPosts, ListRowsCountWhatIsNewSinceTheLastVisit) {
    const auto posts = parseOwnPosts(kList);
    ASSERT_TRUE(posts);
    // Five posts are sent, but the one without a number is dropped, so index 3 is post 14.
    ASSERT_EQ(posts->size(), 4u);
    const IniFile seen = IniFile::parse("[11]\nKudos=3\nForum=9\nRep=1\n");
    const ListRow a = ownPostRow((*posts)[0], 100, seen);
    EXPECT_EQ(a.ID, 11);
    EXPECT_EQ(a.Title, "Film & <b>zo</b>");  // text, for a cell that draws text
    EXPECT_EQ(a.FName, "f&n");
    EXPECT_EQ(a.NewState, 1);
    EXPECT_EQ(a.Rating, 7);
    EXPECT_TRUE(a.Edit);
    // Each new count is the current one less the one seen: kudos 5 - 3 = 2, forum 9 - 9 = 0,
    // replies 4 - 1 = 3. Requests have no seen count, which reads as 0, so both are new.
    EXPECT_EQ((std::array{a.Kudos, a.KudosNew, a.Forum, a.ForumNew, a.Reps, a.RepsNew, a.Reqs,
                          a.ReqsNew}),
              (std::array<int16_t, 8>{5, 2, 9, 0, 4, 3, 2, 2}));
    // The store keeps the texts as they came, and the rating from the rating.
    EXPECT_EQ((*posts)[0].record.Title, "Film &amp; <b>zo</b>");
    EXPECT_EQ((*posts)[0].record.Rating, 7);
    EXPECT_EQ((*posts)[0].record.Tags, "a3|b1");

    const ListRow waiting = ownPostRow((*posts)[1], 100, seen);
    EXPECT_EQ(waiting.Title, std::string("Nog niet") + kAwaitingModerator);
    // Its stamp 50 lies before the visit at 100 and its update at 150 after it, which gives 2;
    // post 11, itself newer than the visit, gives 1.
    EXPECT_EQ(waiting.NewState, 2);
    EXPECT_FALSE(waiting.Edit);
    EXPECT_EQ(ownPostRow((*posts)[2], 100, seen).NewState, 0);  // deleted: never new

    // Counters beyond a row's, here and in a damaged seen-counts file, end at its limits.
    const IniFile damaged =
        IniFile::parse("[14]\nKudos=-9223372036854775807\nForum=9223372036854775807\n");
    // Subtracting these seen counts as they stand would overflow 64 bits, so the limits have to
    // hold during the calculation, not just in its result.
    const ListRow wide = ownPostRow((*posts)[3], 100, damaged);
    EXPECT_EQ((std::array{wide.Kudos, wide.KudosNew, wide.Forum, wide.ForumNew}),
              (std::array<int16_t, 4>{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN}));
}

TEST(OwnPosts, RepliesWithoutPosts) {
    EXPECT_FALSE(parseOwnPosts("ERROR"));
    EXPECT_FALSE(parseOwnPosts("<a><b>"));
    // A sound document without posts is an empty list, unlike an unreadable reply, which gives no
    // list.
    for (const char* xml : {"<MyPZR/>", "<MyPZR><Info/></MyPZR>"}) {
        const auto posts = parseOwnPosts(xml);
        ASSERT_TRUE(posts) << xml;
        EXPECT_TRUE(posts->empty()) << xml;
    }
}

TEST(OwnPosts, DeleteReasonIsTrimmedAndHeldTo255Characters) {
    const struct {
        std::string typed;
        const char* refusal;
    } cases[] = {
        {std::string(255, 'x'), nullptr},
        {"  " + std::string(255, 'x') + "\n", nullptr},
        {std::string(256, 'x'), kDeleteReasonTooLong},
        {[] {
             std::string s;
             // 255 characters, but 510 bytes: counting bytes would refuse this reason.
             for (int i = 0; i < 255; ++i) s += "\xC3\xA9";  // é: one character each
             return s;
         }(),
         nullptr},
        {"   \t ", kDeleteReasonMissing},
        {"", kDeleteReasonMissing},
    };
    for (const auto& c : cases) {
        // A copy, because deleteReasonProblem trims its argument in place.
        std::string reason = c.typed;
        const auto problem = deleteReasonProblem(reason);
        EXPECT_EQ(problem.value_or(""), c.refusal ? c.refusal : "") << c.typed.size();
        EXPECT_EQ(reason, trim(reason));
    }
    EXPECT_EQ(deleteReasonCaption("\xC3\xA9\xC3\xA9n"), " Reden van verwijdering (3 / 255 tekens)");
}

TEST(OwnPosts, KudosOfAStatusChange) {
    // At most two digits count, so KUDOS125 gives 12. The word without a number is 0 kudos, while
    // a reply without the upper-case word gives no value.
    const struct {
        const char* reply;
        std::optional<int> kudos;
    } cases[] = {{"KUDOS5", 5},  {"KUDOS125", 12},     {"KUDOS05", 5},          {"KUDOS", 0},
                 {"KUDOSxx", 0}, {"OK", std::nullopt}, {"kudos5", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(earnedKudos(c.reply), c.kudos) << c.reply;
}

}  // namespace
}  // namespace pzr
