// The comments of a post: the service's changes merged into the cache and the list.
#include <gtest/gtest.h>

#include "details/comments.h"
#include "store/cache_tables.h"
#include "support/temp_dir.h"

using namespace pzr;

namespace {

// Holds the two cache tables and the merged result for one test. The folder is declared first, so
// it is destroyed last, after the tables whose files lie in it.
struct Forum {
    test::TempDir dir;
    CacheTable forum{forumDef()};
    CacheTable avatars{avatarsDef()};
    PostForum out;

    Forum() {
        // Each table gets its file before it is opened.
        forum.setFile(dir / "p.forum");
        avatars.setFile(dir / "p.avatars");
        forum.open();
        avatars.open();
    }
    void apply(const std::string& items, const std::string& post = "42") {
        const auto changes = parseCommentReply("<Forum>" + items + "</Forum>");
        // Inside a helper this ends only the helper: a test goes on after a reply that could not
        // be read, with nothing merged.
        ASSERT_TRUE(changes.has_value());
        applyCommentChanges(*changes, post, forum, avatars, out);
    }
    // The list as the next opening builds it from the cache alone.
    std::vector<std::string> cached(const std::string& post = "42") {
        // Starts empty, so whatever it lists was read from the tables and not from the list
        // already merged in memory.
        PostForum again;
        loadCachedComments(forum, avatars, post, again);
        // Hides the member of the same name; the merged post is not touched here.
        std::vector<std::string> out;
        for (const Rec_Forum& f : again.comments)
            out.push_back(f.MessID + ":" + f.Body + ":" + f.Edited + ":" + f.Avatar);
        return out;
    }
};

// Writes one item as the service sends it. The values go in unescaped, so a text with markup
// characters would have to be passed already escaped.
std::string comment(int code, const std::string& id, const std::string& author,
                    const std::string& body, const std::string& edit = "0",
                    const std::string& avatar = "", const std::string& stamp = "100") {
    return "<Item Code=\"" + std::to_string(code) + "\"><MessID>" + id + "</MessID><Stamp>" +
           stamp + "</Stamp><Body>" + body + "</Body><Author>" + author + "</Author><Edit>" +
           edit + "</Edit><Reply>0</Reply><Avatar>" + avatar + "</Avatar></Item>";
}

}  // namespace

TEST(Comments, FirstOpeningThenOnlyChangesAreMerged) {
    Forum f;
    // A post without a cached marker reads as "0". After that the stamp of the code 0 item is
    // kept, so the next opening can ask for later changes only.
    EXPECT_EQ(forumLastCheck(f.forum, "42"), "0");
    f.apply("<Item Code=\"0\"><Stamp>500</Stamp></Item>" + comment(1, "7", "jan", "hoi", "0", "a1") +
            comment(1, "8", "piet", "ok", "0", "p1", "90"));
    EXPECT_EQ(forumLastCheck(f.forum, "42"), "500");
    EXPECT_EQ(f.cached(), (std::vector<std::string>{"7:hoi:0:a1", "8:ok:0:p1"}));

    // Next opening: a later marker replaces the first; an edit, a deletion, a comment not
    // cached, a new avatar of an author already known.
    f.out = {};
    loadCachedComments(f.forum, f.avatars, "42", f.out);
    // Comment 7 gets a new text, 8 is deleted, and 9 is added although it arrives as a change to a
    // comment the cache does not know. Author "JAN" is taken as jan, so the new avatar a2 also
    // replaces a1 at comment 7.
    f.apply("<Item Code=\"0\"><Stamp>600</Stamp></Item>" + comment(2, "7", "jan", "hoi!", "550") +
            comment(2, "8", "piet", "", "-2") + comment(2, "9", "kees", "nieuw", "0") +
            comment(1, "10", "JAN", "weer", "0", "a2", "120"));
    EXPECT_EQ(forumLastCheck(f.forum, "42"), "600");
    std::vector<std::string> listed;
    // Sorting also shows that a change keeps the first stamp: the deletion of 8 came with "100",
    // yet 8 stands last because of its old "90".
    SortForum(f.out.comments);
    for (const Rec_Forum& c : f.out.comments)
        listed.push_back(c.MessID + ":" + c.Body + ":" + c.Edited + ":" + c.Avatar);
    // Stamps compare as text: "90" after "120".
    EXPECT_EQ(listed, (std::vector<std::string>{"7:hoi!:550:a2", "9:nieuw:0:", "10:weer:0:a2",
                                                "8::-2:p1"}));
    // The deleted comment is still in the open list, marked -2, but the next opening leaves it
    // out.
    EXPECT_EQ(f.cached(), (std::vector<std::string>{"7:hoi!:550:a2", "9:nieuw:0:", "10:weer:0:a2"}));
    EXPECT_EQ(f.avatars.rowCount(), 2u);  // jan once, whatever the case; piet
    EXPECT_EQ(f.cached("43"), std::vector<std::string>{});  // another post's cache is apart
}

TEST(Comments, StateKudosRepostsAndReopening) {
    Forum f;
    // One reply with many kinds of item. Codes 3 to 6 carry kudos, the state of the post, repost
    // requests and repost offers; an unknown code such as 99 must not stop the others from being
    // read.
    f.apply(comment(1, "7", "jan", "x\r\ny") + comment(1, "8", "Jan", "y") +
            "<Item Code=\"3\"><User>jan</User><Kudos>2</Kudos></Item>"
            "<Item Code=\"4\"><BlockSize>5 MB</BlockSize><Pars>10</Pars><ParType>x</ParType>"
            "<Locked>1</Locked><Views>77</Views><Status>-2</Status></Item>"
            "<Item Code=\"5\"><Name>ann</Name><N>3</N><Stamp>900</Stamp></Item>"
            "<Item Code=\"6\"><Name>bob</Name><N>4</N><Stamp>901</Stamp><Status>2</Status></Item>"
            "<Item Code=\"7\"/><Item Code=\"99\"/>");
    EXPECT_EQ(f.out.comments[0].Body, "x\r\ny") << "line ends reach the page as sent";
    EXPECT_EQ(f.out.comments[0].Kudos, "2");
    EXPECT_EQ(f.out.comments[1].Kudos, "");  // the author must match exactly
    ASSERT_TRUE(f.out.state.has_value());
    EXPECT_EQ(f.out.state->Views, "77");
    // One bad number does not spoil the state: the fields around it keep their values. Status is
    // held as text, so "-2" comes through as sent.
    EXPECT_EQ(f.out.state->ParType, 0);  // unreadable numbers read as 0
    EXPECT_EQ(f.out.state->Locked, 1);
    EXPECT_EQ(f.out.state->Status, "-2");
    ASSERT_EQ(f.out.RepostRequests.size(), 1u);
    EXPECT_EQ(f.out.RepostRequests[0].N, 3);
    ASSERT_EQ(f.out.RepostOffers.size(), 1u);
    EXPECT_EQ(f.out.RepostOffers[0].Status, 2);
    EXPECT_TRUE(f.out.detailsChanged);
    // No value at all for a reply that is not the expected XML, which keeps a failed request apart
    // from one without changes.
    EXPECT_FALSE(parseCommentReply("ERROR").has_value());
}
