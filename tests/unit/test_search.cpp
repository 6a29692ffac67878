// The advanced search and the posts the service's search replies carry.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/clock.h"
#include "base/text.h"
#include "search/advanced_search.h"
#include "search/found_posts.h"
#include "support/browse_fixture.h"
#include "support/store_checks.h"

using namespace pzr;
using test::Post;
using Ids = std::vector<int32_t>;

namespace {

constexpr int64_t kDay = 86400;

// Eight posts that differ in title, tag, age, status or category, so that each search condition
// drops known ones. The updated values fall as the numbers rise, and the expected lists below are
// in that order.
struct AdvancedFixture : test::BrowseFixture {
    AdvancedSearch search{profile, browser};
    int statusChanges = 0;
    // Declared after search and statusChanges, so it is destroyed before both; its listener
    // captures this and counts in statusChanges.
    Subscription following;

    AdvancedFixture() : BrowseFixture(test::kNoFilters) {
        // Read once, so all ages count from the same moment. Against a two-year window of about
        // 730 days, post 6 at 400 days is inside and post 7 at 800 days is outside.
        const int64_t now = unixNow();
        add({.id = 1, .title = "Blue Ocean", .tags = "|a0|b3|", .stamp = now - 100, .updated = 90});
        add({.id = 2, .title = "Red River", .tags = "|a0|", .stamp = now - 200, .updated = 80});
        add({.id = 3, .title = "Blue River", .tags = "|a1|", .stamp = now - 100, .updated = 70});
        add({.id = 4, .title = "Green Field", .tags = "|a0|", .stamp = now - 100, .updated = 60});
        add({.id = 5,
             .title = "Blue Moon",
             .tags = "|a0|",
             .stamp = now - 3 * kDay,
             .updated = 50});
        add({.id = 6, .status = "-2", .title = "Weg", .stamp = now - 400 * kDay, .updated = 40});
        add({.id = 7, .title = "Oud", .stamp = now - 800 * kDay, .updated = 30});
        add({.id = 8,
             .title = "Spel",
             .cat = 2,
             .tags = "|a0|",
             .stamp = now - 100,
             .updated = 20});
        following = search.statusChanged.listen([this] { ++statusChanges; });
    }
    // Finds a value's index in search.nodes(), the number toggle and changeGroup take. Gives -1
    // when there is none, so check it before using it as an index.
    int valueNode(int cat, int group, const std::string& caption) {
        for (int i = 0; i < int(search.nodes().size()); ++i) {
            const Rec_DrawTree& d = search.nodes()[size_t(i)].data;
            if (d.CatIdx == cat && d.GroupIdx == group && d.Caption == caption) return i;
        }
        return -1;
    }
    Ids listed() { return view.ids(); }
};

}  // namespace

TEST(AdvancedSearch, TreeIsSortedAndHasNoTagGroup) {
    AdvancedFixture f;
    std::vector<std::string> roots;
    for (int r : f.search.roots()) roots.push_back(f.search.nodeText(r));
    EXPECT_EQ(roots, (std::vector<std::string>{"Applicaties", "Beeld", "Geluid", "Spelletjes"}));
    for (const AdvancedTreeNode& n : f.search.nodes()) {
        EXPECT_NE(n.data.Caption, "Tag");
        // Starts at the second child to compare each with the one before it; nodes with fewer than
        // two children pass. Letter case is ignored, as a plain byte comparison would put capitals
        // first.
        for (size_t i = 1; i < n.children.size(); ++i)
            EXPECT_LE(lowerAscii(f.search.nodes()[size_t(n.children[i - 1])].data.Caption),
                      lowerAscii(f.search.nodes()[size_t(n.children[i])].data.Caption));
    }
}

TEST(AdvancedSearch, WordsFormatAndTimeWindowNarrowTheList) {
    AdvancedFixture f;
    // Gives the browser a list and header of its own, which the last lines expect to find
    // unchanged after all the searching.
    f.browser.BuildList("X", "", "Overzicht");
    const int divx = f.valueNode(0, 0, "DivX");
    // A -1 turned into size_t would index far outside the nodes.
    ASSERT_GE(divx, 0);
    const int formaat = f.search.nodes()[size_t(divx)].parent;

    f.search.setWords("blue red");
    f.search.setAnyWord(true);  // runs: OR over two words, every format
    EXPECT_EQ(f.listed(), (Ids{1, 2, 3, 5}));
    // Ticking DivX drops post 3, the only one of the four with tag a1 in place of a0.
    f.search.toggle(divx);
    EXPECT_EQ(f.search.nodeText(formaat), "Formaat (1)");
    EXPECT_EQ(f.listed(), (Ids{1, 2, 5}));
    // Post 5 is three days old and falls out; posts 1 and 2 are only minutes old.
    f.search.setTimeWindow(0);  // "24 uur"
    EXPECT_EQ(f.listed(), (Ids{1, 2}));
    EXPECT_EQ(f.search.status(), "Er zijn 2 resultaten gevonden.");
    EXPECT_EQ(f.search.statusColour(), kStatusGreen);
    // Post 1 has only "blue" and post 2 only "red", so nothing is left. The view then shows the
    // results header with its list disabled.
    f.search.setAnyWord(false);  // AND: both words in one title
    EXPECT_EQ(f.view.header, kAdvancedResultsHeader);
    EXPECT_EQ(f.search.status(), "Er zijn geen resultaat gevonden. Pas zoekcriteria aan.");
    EXPECT_FALSE(f.view.listEnabled);
    // The DivX tick and the 24-hour window still apply. Of the three "blue" titles, post 3 fails
    // on its tag and post 5 on its age, which leaves the single result expected once the field is
    // back on Title.
    f.search.setWords("blue");
    f.search.setField(SearchField::Poster);
    EXPECT_EQ(f.listed(), Ids{});
    f.search.setField(SearchField::Title);
    EXPECT_EQ(f.search.status(), "Er is 1 resultaat gevonden.");

    // A second toggle removes the tick, and the group caption loses its count instead of showing
    // zero.
    f.search.toggle(divx);
    EXPECT_EQ(f.search.nodeText(formaat), "Formaat");
    // The browsing state it came from is untouched.
    EXPECT_EQ(f.browser.CurrentListKey(), "X");
    EXPECT_EQ(f.browser.CurrentHeader(), "Overzicht");
}

TEST(AdvancedSearch, GroupCommandsAndResetListEverythingOfTwoYears) {
    AdvancedFixture f;
    const int divx = f.valueNode(0, 0, "DivX");
    const int formaat = f.search.nodes()[size_t(divx)].parent;
    const auto values = f.search.nodes()[size_t(formaat)].children.size();
    // Any value node can be passed: the command works on the whole group the node belongs to. With
    // everything ticked, Invert then leaves nothing ticked.
    f.search.changeGroup(divx, AdvancedSearch::GroupChange::TickAll);
    EXPECT_EQ(f.search.nodeText(formaat), "Formaat (" + std::to_string(values) + ")");
    f.search.changeGroup(divx, AdvancedSearch::GroupChange::Invert);
    EXPECT_EQ(f.search.nodeText(formaat), "Formaat");
    // A tick, search words and a time window are set so that reset has something to clear. The
    // quote and semicolon in the words must be treated as plain text; the post count at the end
    // shows that the table is still there.
    f.search.toggle(divx);
    f.search.setWords("zzz \"; DROP TABLE PZRPosts; --");
    f.search.setTimeWindow(-1);  // nothing chosen: nothing is new enough
    EXPECT_EQ(f.listed(), Ids{});

    // The calls above change the status as well, so counting starts afresh here.
    f.statusChanges = 0;
    f.search.reset();
    EXPECT_EQ(f.listed(), (Ids{1, 2, 3, 4, 5, 6, 8}));  // deleted included, not the oldest
    EXPECT_EQ(f.search.nodeText(formaat), "Formaat");
    EXPECT_EQ(f.search.choice().words, "");
    EXPECT_EQ(f.search.choice().timeWindow, kTwoYears);
    EXPECT_FALSE(f.search.choice().anyWord);
    EXPECT_EQ(f.statusChanges, 2);  // busy, then the count
    EXPECT_EQ(test::postCount(f.store), 8);
}

TEST(AdvancedSearch, WaitsWhileAnUpdateHoldsTheList) {
    AdvancedFixture f;
    // Must be set before reset, which would otherwise run the search at once and fill the rows.
    f.activity.listBusy = true;
    f.search.reset();
    EXPECT_EQ(f.search.statusColour(), kStatusGrey);
    EXPECT_TRUE(f.view.rows.empty());
}

TEST(FoundPosts, RepliesAreReadLenientlyAndStoredWhole) {
    const std::string reply =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Posts>"
        "<Post ID=\"41\"><Status>1</Status><Title>Caf\xE9</Title><Stamp>500</Stamp><Cat>1</Cat>"
        "<Tags>a1|b2</Tags><Tag>x</Tag></Post>"
        "<Post><Title>zonder nummer</Title></Post>"
        "<Post ID=\"42\"><Title>O'Neil \"; DROP TABLE PZRPosts; --</Title></Post></Posts>";
    // Of the three posts the one without a number is skipped, and the unknown Tag element does no
    // harm. The single byte E9 in the title comes out as two bytes of UTF-8.
    const auto posts = parseSearchReply(reply);
    ASSERT_TRUE(posts.has_value());
    ASSERT_EQ(posts->size(), 2u);
    EXPECT_EQ((*posts)[0].Title, "Caf\xC3\xA9");
    // Text that is no post document gives no value, while a valid document without posts gives an
    // empty list. Callers can tell a failed request from a search without results.
    EXPECT_FALSE(parseSearchReply("MSG nee").has_value());
    EXPECT_EQ(parseSearchReply("<Posts/>")->size(), 0u);

    // In this form the number comes from a PostID element, not from an ID attribute.
    const auto found = parseFoundPost("<Post><PostID>77</PostID><Tags>d3</Tags></Post>");
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front().ID, 77);
    // No such post, against a reply that is no post document at all.
    EXPECT_EQ(parseFoundPost("<Post><Title>geen nummer</Title></Post>")->size(), 0u);
    EXPECT_FALSE(parseFoundPost("").has_value());
    EXPECT_FALSE(parseFoundPost("Database onbereikbaar").has_value());

    test::IsolatedHome home;
    test::TempDir dir;
    // Declared after dir, so the store is destroyed before the folder that holds its file.
    PostStore store;
    store.connect(dir / "s.pzrdb");
    std::vector<PostRecord> all = *posts;
    all.push_back(found->front());
    storeFoundPosts(store, all);
    storeFoundPosts(store, {(*posts)[0]});  // again: replaced, not added
    EXPECT_FALSE(store.inTransaction());
    // Posts 41, 42 and 77; storing 41 a second time adds no row.
    EXPECT_EQ(test::postCount(store), 3);
    Query q = store.query({"SELECT Tags, Title, Stamp FROM PZRPosts WHERE ID = 41", {}});
    ASSERT_TRUE(q.next());
    // The reply had "a1|b2". Tags are stored with a bar at both ends, so each tag stands between
    // two bars.
    EXPECT_EQ(q.text("Tags"), "|a1|b2|");
    EXPECT_EQ(q.integer("Stamp"), 500);
    Query r = store.query({"SELECT Tags FROM PZRPosts WHERE ID = 77", {}});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.text("Tags"), "|d3|");
}
