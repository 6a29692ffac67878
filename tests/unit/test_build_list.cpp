// The post list built from a real store: every kind of condition, the headers, the
// rows, the count query, and values that try to change the query.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "browse/list_query.h"
#include "support/browse_fixture.h"

using namespace pzr;
using test::BrowseFixture;
using test::Post;
using Ids = std::vector<int32_t>;

namespace {

// Posts count as new when their Stamp lies above this. The fixture stamps below sit on either side
// of it: 2000 and 3000 above, 500 and 900 below.
constexpr int64_t kCutoff = 1000;

// Every status, both sides of the rating and catch-up boundaries, two posters to
// filter out; newest Updated first is the list order (ids descend with it).
void addStatusAndRatingPosts(BrowseFixture& f) {
    f.add({.id = 9, .status = "0", .title = "Alpha", .stamp = 2000, .updated = 2900});
    f.add({.id = 8, .status = "1", .title = "Beta", .stamp = 500, .updated = 2800, .rating = 200});
    // The title holds a number so that a quoted search for 12345 has text to find, and the poster
    // has a digit after "spammer" so that the global filter must match part of a name.
    f.add({.id = 7,
           .status = "2",
           .title = "Gamma 12345",
           .poster = "spammer1",
           .stamp = 500,
           .updated = 2700,
           .rating = 201});
    f.add({.id = 6, .status = "3", .title = "Delta", .poster = "Bob", .updated = 2600});
    f.add({.id = 5, .status = "-1", .title = "Lambda", .updated = 2500});
    // Stamp 3000 is past the cutoff, so only the status can keep this post from being marked new.
    f.add({.id = 4, .status = "-2", .title = "Zeta", .stamp = 3000, .updated = 2400});
    // Status 5 is in neither the normal list nor the one with deleted posts, so this post must
    // stay out of every result.
    f.add({.id = 3, .status = "5", .title = "Eta", .updated = 2300});
}

// Gives a test its own store and settings, without category or filter nodes. With Rating at 100
// the cases below expect the hiding limit between 200 and 201.
struct NoFilterProfile : BrowseFixture {
    NoFilterProfile() : BrowseFixture(test::kNoFilters) {
        settings().Cutoff = kCutoff;
        settings().Rating = 100;
        addStatusAndRatingPosts(*this);
    }
};

// One "Spelletjes" filter with a tag longer than a list key keeps.
constexpr char kTagFilterProfile[] =
    "[Login]\nUsername=henk\n[Filter_2]\nGames=a0|TAG:abcdefghijklmnopqrstuvwxyz0123\n";

}  // namespace

TEST(BuildList, QuickFiltersGlobalFilterAndStatuses) {
    struct Case {
        const char* name;
        bool newOnly, hideLow, showDeleted;
        const char* global;
        const char* search;
        Ids expected;
    };
    // The outer spaces of " spammer;bob " are dropped, or neither name would match: "spammer" then
    // hides post 7 (spammer1) and "bob" hides post 6 (Bob), whatever the case of the letters. A
    // space inside the list stays part of its name.
    const Case cases[] = {
        {"plain: statuses 0..3 and -1", false, false, false, "", "", {9, 8, 7, 6, 5}},
        {"low ratings hidden: 200 goes, 201 stays", false, true, false, "", "", {9, 7, 6, 5}},
        {"new only", true, false, false, "", "", {9}},
        {"new only ignored while searching", true, false, false, "", "a", {9, 8, 7, 6, 5}},
        {"deleted posts shown", false, false, true, "", "", {9, 8, 7, 6, 5, 4}},
        {"global filter, two names", false, false, false, " spammer;bob ", "", {9, 8, 5}},
        // Parts are used untrimmed: " bob" does not occur in "Bob".
        {"global filter parts untrimmed", false, false, false, "spammer; bob", "", {9, 8, 6, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, so no setting or search text carries over to the next.
        NoFilterProfile f;
        f.settings().New = c.newOnly;
        // Rate on means low ratings are shown, hence the inversion.
        f.settings().Rate = !c.hideLow;
        f.settings().Kill = c.showDeleted;
        f.settings().GlobalFilter = c.global;
        f.view.search = c.search;
        f.browser.BuildList("X", "", "Overzicht");
        // The comparison includes the order, so it also checks that the newest Updated comes
        // first.
        EXPECT_EQ(f.view.ids(), c.expected);
        EXPECT_TRUE(f.view.listEnabled);
        EXPECT_TRUE(f.view.treeEnabled);
    }
}

TEST(BuildList, RowsCarryTheColumnsAndNewState) {
    NoFilterProfile f;
    // Without this, post 4 is not listed, and byId[4] below would insert an empty row instead of
    // reporting that it is missing.
    f.settings().Kill = true;
    // Title and file name hold HTML entities, which must arrive decoded in the row. Stamp and
    // Updated are both 900, below the cutoff, for the case that is not new at all.
    f.add({.id = 20,
           .status = "0",
           .title = "Tom &amp; Jerry &lt;3",
           .poster = "ann",
           .cat = 2,
           .scat = 5,
           .tags = "|a5|",
           .tag = "vrij",
           .groups = "|1|2|",
           .stamp = 900,
           .updated = 900,
           .rating = 42,
           .fname = "x&quot;y.nzb",
           .link = "http://l"});
    f.browser.BuildList("X", "", "Overzicht");
    std::map<int32_t, ListRow> byId;
    for (const auto& r : f.view.rows) byId[r.ID] = r;

    // Against the cutoff of 1000: post 9 has Stamp 2000 and gets 1; post 8 has Stamp 500 but
    // Updated 2800 and gets 2; post 20 has 900 for both and gets 0.
    EXPECT_EQ(byId[9].NewState, 1);  // announced after the catch-up point
    EXPECT_EQ(byId[8].NewState, 2);  // only changed after it
    EXPECT_EQ(byId[20].NewState, 0);
    EXPECT_EQ(byId[4].NewState, 0);  // deleted: never new
    const ListRow& r = byId[20];
    EXPECT_EQ(r.Title, "Tom & Jerry <3");
    EXPECT_EQ(r.FName, "x\"y.nzb");
    EXPECT_EQ(r.Poster, "ann");
    EXPECT_EQ(r.Cat, 2);
    EXPECT_EQ(r.SCat, 5);
    EXPECT_EQ(r.Status, "0");
    EXPECT_EQ(r.Rating, 42);
    EXPECT_EQ(r.Tags, "|a5|");
    EXPECT_EQ(r.Tag, "vrij");
    EXPECT_EQ(r.Groups, "|1|2|");
    EXPECT_EQ(r.Link, "http://l");
    EXPECT_EQ(r.Stamp, 900);
    EXPECT_EQ(r.Updated, 900);
}

// Five posts pass the status filter; the limit must cut after sorting, so that the two with the
// highest Updated (2900 and 2800) remain.
TEST(BuildList, LimitIsMaxPostsNNewestFirst) {
    NoFilterProfile f;
    f.settings().MaxPostsN = 2;
    f.browser.BuildList("X", "", "Overzicht");
    EXPECT_EQ(f.view.ids(), (Ids{9, 8}));
}

TEST(BuildList, SearchTextAndSearchNumber) {
    NoFilterProfile f;
    // Both the deleted status and the rating of 0 would keep this post out of an ordinary list.
    f.add({.id = 12345, .status = "-2", .title = "Deleted but asked for", .rating = 0});
    f.settings().Rate = false;  // would hide it; a number search ignores every filter
    struct Case {
        const char* box;
        const char* header;
        Ids expected;
    };
    // Bare digits are looked up as an ID; the same digits in quotes are text and find the title of
    // post 7. Spaces around the text and quotes inside it are dropped, and the header shows it in
    // capitals. The empty box comes last, to show that the given header and the filters return:
    // post 8, rated 200, is hidden again.
    const Case cases[] = {
        {"  alpha ", "Gevonden resultaten voor \"ALPHA\"", {9}},
        {"12345", "Gevonden resultaat voor PZR ID #12345 (filters genegeerd)", {12345}},
        {"\"12345\"", "Gevonden resultaten voor \"12345\"", {7}},
        {"gam\"ma", "Gevonden resultaten voor \"GAMMA\"", {7}},
        {"", "Overzicht", {9, 7, 6, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        f.view.search = c.box;
        f.browser.BuildList("X", "", "Overzicht");
        EXPECT_EQ(f.view.header, c.header);
        EXPECT_EQ(f.view.ids(), c.expected);
    }
    // The number searched for was in the store, so the server must not have been asked.
    EXPECT_TRUE(f.view.retroFinds.empty());
}

TEST(BuildList, SearchNumberNotInTheStoreAsksTheServer) {
    NoFilterProfile f;
    f.view.search = "777";
    f.browser.BuildList("X", "", "Overzicht");
    EXPECT_EQ(f.view.retroFinds, std::vector<std::string>{"777"});
    // Nothing answers the lookup here, so the list ends up with the single no-results row and
    // stays disabled.
    ASSERT_EQ(f.view.rows.size(), 1u);
    EXPECT_EQ(f.view.rows[0].Title, kNoResultsTitle);
    EXPECT_FALSE(f.view.listEnabled);

    // The lookup stores the post and rebuilds: the rebuilt list is the one shown.
    f.view.onRetroFind = [&](const std::string&) {
        // The post has to be stored before the rebuild, or the rebuild would find nothing either.
        // Afterwards the build that asked for the lookup must not put its own empty result over
        // these rows.
        f.add({.id = 888, .title = "Found"});
        f.browser.rebuildList();
    };
    f.view.search = "888";
    f.browser.BuildList("X", "", "Overzicht");
    EXPECT_EQ(f.view.ids(), Ids{888});
    EXPECT_TRUE(f.view.listEnabled);
}

TEST(BuildList, NoResultsRowAndBusyList) {
    NoFilterProfile f;
    f.view.search = "nothing like this";
    f.browser.BuildList("X", "", "Overzicht");
    ASSERT_EQ(f.view.rows.size(), 1u);
    const ListRow& nil = f.view.rows[0];
    // ID 0, Cat -1 and Status -3 belong to no real post, so the row can be told apart from one.
    EXPECT_EQ(nil.ID, 0);
    EXPECT_EQ(nil.Cat, -1);
    EXPECT_EQ(nil.Status, "-3");
    EXPECT_FALSE(f.view.listEnabled);

    // While the list is busy a build request is dropped whole. The search box is cleared first, so
    // a build that did run would show "Anders" in the header.
    f.activity.listBusy = true;
    f.view.search.clear();
    f.browser.BuildList("X", "", "Anders");
    f.activity.listBusy = false;
    EXPECT_EQ(f.view.header, "Gevonden resultaten voor \"NOTHING LIKE THIS\"");
    // The header passed in is remembered apart from the one displayed: the view still shows the
    // search text, while the browser keeps "Overzicht" from the last build that ran.
    EXPECT_EQ(f.browser.CurrentHeader(), "Overzicht");
}

// The key "New" is turned into the overview's key "X" and the given header is ignored. It does not
// switch new-only on, so all five posts appear.
TEST(BuildList, KeyNewShowsTheOverview) {
    NoFilterProfile f;
    f.browser.BuildList("New", "", "whatever");
    EXPECT_EQ(f.view.header, "Overzicht");
    EXPECT_EQ(f.browser.CurrentListKey(), "X");
    EXPECT_EQ(f.view.ids(), (Ids{9, 8, 7, 6, 5}));
}

TEST(BuildList, NewButtonAndHeaderColour) {
    NoFilterProfile f;
    f.browser.showNewArrivals();
    EXPECT_EQ(f.view.header, "Nieuw binnen");
    EXPECT_EQ(f.view.headerColour, kNewArrivalsHeaderColour);
    EXPECT_TRUE(f.settings().New);
    // The button also moves the selection to the first node, the same one that is clicked below.
    EXPECT_EQ(f.view.selected, 0);
    EXPECT_EQ(f.view.ids(), Ids{9});

    // A click on a node switches new-only off again (DisableNew).
    f.browser.clickNode(0);
    EXPECT_FALSE(f.settings().New);
    EXPECT_EQ(f.view.headerColour, kHeaderColour);
    EXPECT_EQ(f.view.ids(), (Ids{9, 8, 7, 6, 5}));
}

TEST(BuildList, QuickViewOpensASingleResultOnce) {
    NoFilterProfile f;
    f.settings().QuickView = true;
    f.view.search = "alpha";
    f.browser.BuildList("X", "", "Overzicht");
    // The same single result comes back, and it must not be opened a second time.
    f.browser.rebuildList();
    EXPECT_EQ(f.view.opened, std::vector<int32_t>{9});
    // "a" matches five titles; with more than one result nothing opens, so the count stays at 1.
    f.view.search = "a";
    f.browser.BuildList("X", "", "Overzicht");
    EXPECT_EQ(f.view.opened.size(), 1u);
    // The time taken differs from run to run, so only the text around it is compared.
    EXPECT_TRUE(f.ui.status.starts_with(" Overzicht gepresenteerd in "));
    EXPECT_TRUE(f.ui.status.ends_with(" milliseconden."));
}

TEST(BuildList, CategoryHeaderRowsWhenSortedByCat) {
    BrowseFixture f(test::kNoFilters);
    f.add({.id = 1, .cat = 2});
    f.add({.id = 2, .cat = 0});
    f.add({.id = 3, .cat = 2});
    // Sorting on this column is what adds the heading rows; they carry ID 0, which separates them
    // from posts in the loop below.
    f.view.sortColumnValue = 2;
    f.browser.BuildList("X", "", "Overzicht");
    std::vector<std::pair<int, int>> pseudo;  // Cat, SCat
    for (const auto& r : f.view.rows)
        if (r.ID == 0) pseudo.emplace_back(r.Cat, r.SCat);
    // Each category with posts gets a row with SCat -1, and the second one also gets a row with
    // SCat -2. Category 1 has no posts and so gets no row.
    EXPECT_EQ(pseudo, (std::vector<std::pair<int, int>>{{0, -1}, {2, -2}, {2, -1}}));
    EXPECT_EQ(f.view.rows.back().Title, "Spelletjes");
}

// ---- The tree's part: filters, category nodes, filter nodes, newsgroups

class DefaultFilters : public ::testing::Test {
protected:
    // No filter section: the default filters are written and used.
    BrowseFixture f{"[Login]\nUsername=henk\n"};

    // Updated falls as the ID rises, so the expected lists below read in ascending ID order. The
    // same code means something else in each category: a0 alone fits no filter in category 0 (post
    // 3) but does fit one in category 1 (post 9).
    void SetUp() override {
        f.add({.id = 1, .cat = 0, .tags = "|a0|d0|", .groups = "|10|", .updated = 90});  // DivX
        f.add({.id = 2, .cat = 0, .tags = "|a1|d23|", .updated = 80});  // Erotiek, not WMV
        f.add({.id = 3, .cat = 0, .tags = "|a0|", .updated = 70});      // DivX needs a genre
        f.add({.id = 4, .cat = 1, .tags = "|a2|", .groups = "|10|", .updated = 60});  // Lossless
        f.add({.id = 5, .cat = 1, .tags = "|a0|d0|", .updated = 50});                 // Compressed
        f.add({.id = 6, .cat = 2, .tags = "|a9|", .updated = 40});                    // Nintendo
        f.add({.id = 7, .cat = 3, .tags = "|a9|", .updated = 30});     // a9 only in Spelletjes
        f.add({.id = 8, .cat = 2, .tags = "|a0|d0|", .updated = 20});  // Windows
        f.add({.id = 9, .cat = 1, .tags = "|a0|", .groups = "|10|", .updated = 10});
    }
};

// The overview joins all filters with OR, each tied to its own category. Post 3 is missing because
// its a0 lacks one of the d codes that DivX also asks for.
TEST_F(DefaultFilters, OverviewListsPostsOfAnyFilterOfTheirOwnCategory) {
    f.browser.clickNode(f.node("Overzicht"));
    // Post 7 has Nintendo's code, but is of Applicaties, which has no such filter.
    EXPECT_EQ(f.view.ids(), (Ids{1, 2, 4, 5, 6, 8, 9}));
    EXPECT_EQ(f.view.header, "Overzicht");
}

TEST_F(DefaultFilters, CategoryAndFilterNodes) {
    struct Case {
        const char* node;
        const char* header;
        const char* key;
        Ids expected;
    };
    // A category node's key is just its digit; a filter node's key adds the filter's codes.
    // "Beeld" shows what its filters match, not the whole category, so post 3 is absent there too.
    const Case cases[] = {
        {"Beeld", "Beeld", "0", {1, 2}},
        {"Geluid", "Geluid", "1", {4, 5, 9}},
        {"Beeld > DivX",
         "Beeld > DivX",
         "0a0|"
         "d0|d1|d2|d3|d4|d5|d6|d7|d8|d9|d10|d11|d12|d13|"
         "d14|d15|d16|d17|d18|d19|d20|d21|d22|d27|d28|d29|d30|d31|d32|d33|TAG:",
         {1}},
        {"Spelletjes > Nintendo", "Spelletjes > Nintendo", "2a8|a9|a10|a11|TAG:", {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        f.browser.clickNode(f.node(c.node));
        EXPECT_EQ(f.view.header, c.header);
        EXPECT_EQ(f.browser.CurrentListKey(), c.key);
        EXPECT_EQ(f.view.ids(), c.expected);
    }
}

TEST_F(DefaultFilters, NewsgroupViewIsCategoryZeroOfThatGroupWithinTheSelectedNode) {
    // The table translates the group's name to the ID "10", which is what posts carry in Groups
    // and what becomes the sub key.
    f.tables.GroupTable = {{"10", "alt.binaries.x"}};
    f.browser.clickNode(f.node("Overzicht"));
    EXPECT_TRUE(f.browser.showNewsgroup("alt.binaries.x"));
    EXPECT_EQ(f.browser.CurrentListKey(), "00");
    EXPECT_EQ(f.browser.CurrentSubKey(), "10");
    EXPECT_EQ(f.view.header, "alt.binaries.x");
    EXPECT_EQ(f.view.ids(), Ids{1});  // 4 and 9 are in the group but not in "Beeld"

    // The entry for all groups is refused, and the refusal must leave the current list as it was.
    EXPECT_FALSE(f.browser.showNewsgroup(kAllGroups));
    EXPECT_EQ(f.browser.CurrentSubKey(), "10");
}

TEST_F(DefaultFilters, CountQueryOfTheOverviewAndOfACategoryNode) {
    f.settings().CalcNew = true;
    // Stamp 500 against a cutoff of 400 makes these five posts new. In the tree that gives posts 1
    // and 2 for "Beeld", 1 for DivX and 6 for "Spelletjes".
    f.store.exec({"UPDATE PZRPosts SET Stamp = 500 WHERE ID IN (1, 2, 4, 6, 7)", {}});
    f.settings().Cutoff = 400;
    f.browser.recountNewPosts();
    const MenuTree& t = f.browser.tree();
    // The overview counts every new post matching any filter's codes, in any
    // category: post 7 (a9 of Applicaties) counts through Nintendo's a9.
    EXPECT_EQ(t[f.node("Overzicht")].NewCount, 5);
    EXPECT_EQ(t[f.node("Beeld")].NewCount, 2);
    EXPECT_EQ(t[f.node("Beeld > DivX")].NewCount, 1);
    EXPECT_EQ(t[f.node("Applicaties")].NewCount, 0);
    EXPECT_EQ(t[f.node("Spelletjes")].NewCount, 1);
    EXPECT_EQ(t[f.node("Spelletjes")].CountPending, 0);
    // The watchlist check at the end gives the controls back.
    EXPECT_EQ(f.ui.events.back(), "browsing on");

    // The click shows the count in the header.
    f.browser.clickNode(f.node("Beeld"));
    EXPECT_EQ(f.view.header, "Beeld (2 nieuwe spots)");
}

TEST(CountQuery, WithoutAnyFilterConditionIsStillValidSql) {
    BrowseFixture f(test::kNoFilters);
    f.settings().Cutoff = 50;
    f.add({.id = 1, .stamp = 100});
    f.add({.id = 2, .stamp = 10});
    const SqlStatement st = newPostCountQuery(f.browser.tree(), 0, ListFilters::from(f.settings()));
    // With no filter the statement must end after the status list, without a dangling AND or empty
    // brackets. Running it below proves that SQLite accepts it; of the Stamps 100 and 10 only the
    // first is above 50.
    EXPECT_EQ(st.sql,
              "SELECT COUNT(*) AS n FROM PZRPosts WHERE Stamp > ? AND Status IN "
              "(0,1,2,3,-1)");
    Query q = f.store.query(st);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("n"), 1);
}

TEST(CountQuery, CalcNewOffCountsNothingAndStillReleasesTheControls) {
    BrowseFixture f("[Login]\nUsername=henk\n");
    f.add({.id = 1, .cat = 0, .tags = "|a0|d0|", .stamp = 100});
    // With nothing to count, the run must still get to its last step, or the controls would stay
    // switched off.
    f.browser.recountNewPosts();
    for (const Rec_MenuNode& n : f.browser.tree().nodes()) EXPECT_EQ(n.NewCount, 0);
    EXPECT_EQ(f.ui.events.back(), "browsing on");
}

TEST(BuildList, FilterNodeTagIsCutTo25Characters) {
    BrowseFixture f(kTagFilterProfile);
    // The filter's tag has 30 characters and is cut to the 25 from a to y. Post 1 holds those 25
    // but not the full tag, post 2 has only 24 of them, and post 3 has the full tag but the wrong
    // code.
    f.add({.id = 1, .cat = 2, .tags = "|a0|", .tag = "x abcdefghijklmnopqrstuvwxy z"});
    f.add({.id = 2, .cat = 2, .tags = "|a0|", .tag = "abcdefghijklmnopqrstuvwx"});
    f.add({.id = 3, .cat = 2, .tags = "|a1|", .tag = "abcdefghijklmnopqrstuvwxyz0123"});
    f.browser.clickNode(f.node("Spelletjes > Games"));
    EXPECT_EQ(f.view.header, "Spelletjes > Games (Tag : abcdefghijklmnopqrstuvwxy)");
    EXPECT_EQ(f.view.ids(), Ids{1});
}

TEST(MakeTagSQL, GroupsAreAndedCodesWithinAGroupOred) {
    // The order of the input does not matter: groups come out by letter, a, b, d, and then the
    // tag. The blank entry, the tag of spaces only and e1 add nothing.
    const SqlCondition c = MakeTagSQL({"d3", "a0", "TAG:  ", "a1", "TAG: x", "e1", "", "b2"});
    EXPECT_EQ(c.sql,
              "(Tags LIKE ? OR Tags LIKE ?) AND (Tags LIKE ?) AND (Tags LIKE ?) AND "
              "Tag LIKE ?");
    std::vector<std::string> params;
    for (const SqlValue& v : c.params) params.push_back(std::get<std::string>(v));
    // The bars around a code keep a1 from matching inside |a10|. The space in front of x is kept
    // as part of the tag.
    EXPECT_EQ(params, (std::vector<std::string>{"%|a0|%", "%|a1|%", "%|b2|%", "%|d3|%", "% x%"}));
    EXPECT_TRUE(MakeTagSQL({"TAG:", "*****", "x1"}).empty());
}

TEST(MakeTagSQL, SeveralTagsStayInsideTheirFilter) {
    // Only a hand-edited definition has two tags; unbracketed, their OR would let
    // posts of any category into the overview.
    BrowseFixture f("[Login]\nUsername=henk\n[Filter_2]\nTwo=a0|TAG:iso|TAG:rip\n");
    // The two posts differ only in category. Both carry "rip", the second alternative, which is
    // the one that would escape the category test without brackets.
    f.add({.id = 1, .cat = 2, .tags = "|a0|", .tag = "rip"});
    f.add({.id = 2, .cat = 0, .tags = "|a0|", .tag = "rip"});
    f.browser.clickNode(f.node("Overzicht"));
    EXPECT_EQ(f.view.ids(), Ids{1});
}

// ---- Values that try to change the query select exactly their literal matches

TEST(BuildList, HostileValuesMatchOnlyLiterally) {
    const std::string nasty = "x'\"; ) OR 1=1 --";
    const std::string noQuotes = "x'; ) OR 1=1 --";  // the search drops double quotes
    BrowseFixture f(test::kNoFilters);
    f.add({.id = 1, .title = "ab " + noQuotes + " cd"});
    f.add({.id = 2, .title = "plain", .poster = "a" + nasty + "b"});
    f.add({.id = 3, .groups = "|" + nasty + "|"});
    f.add({.id = 4, .title = "X' OR 1=1"});
    f.add({.id = 5, .title = "a%b_c"});
    f.add({.id = 6, .title = "aXXbYc"});
    // These posts set no Updated, so the test compares which posts are shown, not their order.
    auto shown = [&] {
        Ids ids = f.view.ids();
        std::sort(ids.begin(), ids.end());
        return ids;
    };

    f.view.search = nasty;
    f.browser.BuildList("X", "", "Overzicht");
    EXPECT_EQ(shown(), Ids{1});

    f.view.search.clear();
    // The value has a semicolon of its own, so the filter splits into three parts: x'", then " )
    // OR 1=1 --", then zzz. The poster of post 2 contains the first two, and no other post may
    // disappear.
    f.settings().GlobalFilter = nasty + ";zzz";
    f.browser.BuildList("X", "", "Overzicht");
    EXPECT_EQ(shown(), (Ids{1, 3, 4, 5, 6}));
    f.settings().GlobalFilter.clear();

    // Here the value travels as the sub key, the group ID, and must equal the text between the
    // bars in Groups.
    f.browser.BuildList("00", nasty, "groep");
    EXPECT_EQ(shown(), Ids{3});

    // "%" and "_" keep their LIKE meaning.
    f.view.search = "a%b_c";
    f.browser.BuildList("X", "", "Overzicht");
    // In post 6 the "%" takes "XX" and the "_" takes "Y"; post 5 matches as written.
    EXPECT_EQ(shown(), (Ids{5, 6}));
}

TEST(BuildList, HostileTagMatchesOnlyLiterally) {
    // At 16 characters the tag stays under the limit of 25, so it is used whole. Post 2 would
    // appear if the OR took effect, and post 3 has only the first two characters.
    const std::string tag = "x'\"; ) OR 1=1 --";
    BrowseFixture f("[Login]\nUsername=henk\n[Filter_2]\nEvil=a0|TAG:" + tag + "\n");
    f.add({.id = 1, .cat = 2, .tags = "|a0|", .tag = "<" + tag + ">"});
    f.add({.id = 2, .cat = 2, .tags = "|a0|", .tag = "other"});
    f.add({.id = 3, .cat = 2, .tags = "|a0|", .tag = "x'"});
    f.browser.clickNode(f.node("Spelletjes > Evil"));
    EXPECT_EQ(f.view.ids(), Ids{1});
}

TEST(BuildList, GathersPlannerStatisticsWhenMissingOrOutgrown) {
    BrowseFixture f(test::kNoFilters);
    // SQLite starts the stat text of an index with its number of rows, so the prefix tells how
    // large the table was when last analysed.
    auto analysed = [&] {
        Query q = f.store.query(
            {"SELECT stat FROM sqlite_stat1 WHERE tbl = 'PZRPosts' AND idx = 'statusindex'", {}});
        return q.next() ? q.text("stat") : std::string("none");
    };
    for (int i = 1; i <= 3; ++i) f.add({.id = i});
    f.browser.BuildList("X", "", "Overzicht");
    EXPECT_TRUE(analysed().starts_with("3 ")) << analysed();

    // A new session on a table grown far beyond what was analysed.
    for (int i = 4; i <= 40; ++i) f.add({.id = i, .status = std::to_string(i % 4)});
    // A second Browser on the same store plays the new session; it needs its own view and menu
    // before it builds. The table now has 40 rows against the 3 on record.
    Browser again(f.profile, f.store, f.tables, f.watchlist, f.ui, f.activity);
    again.attachView(f.view);
    again.Makemenu();
    again.BuildList("X", "", "Overzicht");
    EXPECT_TRUE(analysed().starts_with("40 ")) << analysed();
}
