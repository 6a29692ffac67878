// A member's own posts: the list, deleting one, the PAR policy; and PAR requests, offers
// and the block size as the details page sends them.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "devserver/member_requests.h"
#include "devserver/sqlite_rows.h"
#include "support/devserver_process.h"

using namespace pzr;
using namespace pzr::test;

namespace {

// Drives a running development server over HTTP as named members and checks both its replies and
// the rows left in its SQLite database. Google Test builds a new fixture, and so a new server
// object, for each test. The tests find their posts and members by query, since which rows qualify
// depends on the data. XML replies become maps of element name to text, and looking fields up with
// at() makes a missing element fail the test. Within a test the order of requests matters, because
// later ones rely on the state left by earlier ones. This SQL fragment follows a column name
// directly, hence its leading blank.
const std::string kIsOrdinary = " IN (SELECT Name FROM Members WHERE Moderator = 0 AND Banned = 0)";

using Fields = std::map<std::string, std::string>;

// The own posts of a list reply in order: the first child of the root is skipped, the
// others give "ID" and their child elements by name.
std::vector<Fields> ownPosts(const std::string& xml) {
    pugi::xml_document doc;
    // A reply that is not XML, such as a bare ERROR, becomes one entry under "error". The list is
    // then not empty, and the next at("ID") throws instead of the failure passing for a member
    // without posts.
    if (!doc.load_buffer(xml.data(), xml.size())) return {{{"error", xml}}};
    std::vector<Fields> out;
    pugi::xml_node root = doc.document_element();
    // pugixml answers calls on a null node with another null node, so a root without children
    // simply gives an empty list.
    for (pugi::xml_node post = root.first_child().next_sibling(); post;
         post = post.next_sibling()) {
        Fields& f = out.emplace_back();
        f["ID"] = post.attribute("ID").value();
        // Where a child name occurs twice, the last text wins.
        for (pugi::xml_node child : post.children()) f[child.name()] = child.text().get();
    }
    return out;
}

// The items of one code in a comments and state reply.
std::vector<Fields> stateItems(const std::string& xml, int code) {
    pugi::xml_document doc;
    std::vector<Fields> out;
    if (!doc.load_buffer(xml.data(), xml.size())) return out;
    for (pugi::xml_node item : doc.document_element().children()) {
        // An item without a Code attribute reads as -1 and so matches none of the codes asked for
        // here (4, 5 and 6).
        if (item.attribute("Code").as_int(-1) != code) continue;
        Fields& f = out.emplace_back();
        for (pugi::xml_node child : item.children()) f[child.name()] = child.text().get();
    }
    return out;
}

struct DevServerOwnPosts : ::testing::Test {
    RunningDevServer server;

    // A fatal failure in SetUp keeps the test body from running, so no request is made to port 0.
    void SetUp() override { ASSERT_NE(server.port(), 0); }

    std::string one(const std::string& sql) const { return firstValue(server, sql); }
    std::string as(const std::string& member, const std::string& target) const {
        return memberReply(server, member, target);
    }
    // Asked as tester whoever owns the post, so the tests see what another member is shown after
    // the poster changed something.
    std::string state(const std::string& post) const {
        return as("tester", "xml-dyn.php?id=" + post + "&lastcheck=0");
    }
    // Code 4 marks the item about the post itself. Without one the map is empty, and at() in the
    // caller throws instead of comparing with an empty text.
    Fields postState(const std::string& post) const {
        const std::vector<Fields> items = stateItems(state(post), 4);
        return items.empty() ? Fields{} : items[0];
    }
};

// The reply is the whole expected body and is compared exactly; "what" only names the step in a
// failure message.
struct Step {
    std::string what, actor, target, reply;
};

// Steps run in the order given because some depend on earlier ones. A mismatch does not stop the
// run, so one failed step can make later ones fail too; look at the first failure first.
void play(const DevServerOwnPosts& t, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(t.as(s.actor, s.target), s.reply);
    }
}

}  // namespace

// Prepares two posts directly in the database, then reads the list from a second server started on
// the same file. This gives known counts that do not depend on the requests that normally create
// them.
TEST_F(DevServerOwnPosts, TheListHoldsTheMembersOwnPostsWithTheirCounts) {
    // Sorting by ID makes the first row the older post, which the newest-first check further down
    // relies on.
    const Rows picked = query(server.db(),
                              "SELECT ID FROM Posts WHERE Status >= 0 AND Poster <> 'tester' "
                              "ORDER BY ID LIMIT 2 OFFSET 10");
    ASSERT_EQ(picked.size(), 2u);
    const std::string older = picked[0][0], newer = picked[1][0];
    // The title holds text that already looks like an entity. It comes back unchanged only if its
    // ampersand is escaped too; otherwise the parser would turn "&amp;" into "&".
    const std::string title = "Robert \"<b>\" & 'co' &amp;";
    ASSERT_EQ(server.stop(), 0);
    // Tester's present posts go to henk first, so exactly the two picked ones remain. Old
    // comments, kudos and PAR entries are cleared so that the counts come from these inserts
    // alone: kudos 3 + 4 = 7; two comments, as the third has an empty body and Edited -2; two
    // requests (kind 5) and one offer (kind 6). Requests are counted, not summed: their N of 4 and
    // 2 would give 6.
    ASSERT_TRUE(execute(
        server.db(),
        "UPDATE Posts SET Poster = 'henk' WHERE Poster = 'tester'; "
        "UPDATE Posts SET Poster = 'tester' WHERE ID IN (" +
            older + ", " + newer +
            "); "
            "UPDATE Posts SET Title = 'Robert \"<b>\" & ''co'' &amp;' WHERE ID = " +
            older +
            "; "
            "DELETE FROM Comments WHERE PostID IN (" +
            older + ", " + newer +
            "); "
            "DELETE FROM PostKudos WHERE PostID IN (" +
            older + ", " + newer +
            "); "
            "DELETE FROM ParEntries WHERE PostID IN (" +
            older + ", " + newer +
            "); "
            "INSERT INTO PostKudos VALUES (" +
            older + ", 'henk', 3), (" + older +
            ", 'Sjaak', 4); "
            "INSERT INTO Comments (PostID, Stamp, Author, Body, Reply, Edited, Changed) VALUES "
            "(" +
            older + ", 1, 'henk', 'a', 0, 0, 1), (" + older +
            ", 2, 'Sjaak', 'b', 0, 0, 2), "
            "(" +
            older +
            ", 3, 'Bassie', '', 0, -2, 3); "
            "INSERT INTO ParEntries (PostID, Kind, Name, N, Stamp) VALUES (" +
            older + ", 5, 'henk', 4, 10), (" + older + ", 5, 'Sjaak', 2, 11), (" + older +
            ", 6, 'Bassie', 6, 12);"));
    RunningDevServer again({"--db", server.db().string()});
    ASSERT_NE(again.port(), 0);
    // The fixture's as() talks to the first server, which is stopped by now, so this lambda asks
    // the second one with the member's password from the database. A missing answer turns into
    // text that does not parse as XML and so fails the checks.
    auto list = [&](const std::string& member) {
        const std::string password =
            one("SELECT Password FROM Members WHERE Name = '" + member + "'");
        auto r = again.get(kBase + "xml-mypzr.php", member, password, kKnownHash, kKnownHash);
        return r ? r->body : "(no answer)";
    };

    const std::string reply = list("tester");
    EXPECT_EQ(reply.find("\"<b>\""), std::string::npos) << "the title is escaped";
    const std::vector<Fields> posts = ownPosts(reply);
    ASSERT_EQ(posts.size(), 2u) << reply;
    EXPECT_EQ(posts[0].at("ID"), newer) << "newest first";
    const Fields& f = posts[1];
    EXPECT_EQ(f.at("ID"), older);
    const Rows stored = query(server.db(),
                              "SELECT Poster, Cat, SCat, Status, Link, FName, Groups, Stamp, "
                              "Updated, Tag, Tags, Rating FROM Posts WHERE ID = " +
                                  older);
    ASSERT_EQ(stored.size(), 1u);
    const std::vector<std::string>& s = stored[0];
    // Tags are stored with a bar at both ends and sent without them: "|a7|b2|" becomes "a7|b2".
    // The substr needs a stored value of at least two characters. Views follows from the rating as
    // three times its value plus 7, so a rating of 10 gives 37. Comparing whole maps also catches
    // an element too many.
    const Fields expected = {
        {"ID", older},     {"Title", title},  {"Mod", "1"},
        {"Poster", s[0]},  {"Cat", s[1]},     {"SCat", s[2]},
        {"Status", s[3]},  {"Rating", s[11]}, {"Link", s[4]},
        {"FName", s[5]},   {"Groups", s[6]},  {"Stamp", s[7]},
        {"Updated", s[8]}, {"Tag", s[9]},     {"Tags", s[10].substr(1, s[10].size() - 2)},
        {"Kudos", "7"},    {"Forum", "2"},    {"Reps", "1"},
        {"Reqs", "2"},     {"Edit", "y"},     {"Views", std::to_string(std::stoi(s[11]) * 3 + 7)},
    };
    EXPECT_EQ(f, expected);
    // The newer post had its rows cleared and got no new ones. Its counts must still be sent, as
    // "0", and must not pick up those of the other post.
    for (const char* count : {"Kudos", "Forum", "Reps", "Reqs"})
        EXPECT_EQ(posts[0].at(count), "0") << count;

    // The server has to answer a member without posts with a proper document. The children are
    // counted directly, because ownPosts skips the first one and could not tell a lone summary
    // from an empty root.
    const std::string idle =
        one("SELECT Name FROM Members WHERE Banned = 0 AND Name NOT IN "
            "(SELECT Poster FROM Posts) LIMIT 1");
    ASSERT_FALSE(idle.empty());
    pugi::xml_document doc;
    const std::string empty = list(idle);
    ASSERT_TRUE(doc.load_buffer(empty.data(), empty.size())) << empty;
    EXPECT_EQ(std::distance(doc.document_element().begin(), doc.document_element().end()), 1)
        << "only the summary: " << empty;
}

TEST_F(DevServerOwnPosts, DeletingAPostRefundsItsKudosAndKeepsTheReason) {
    // At least two gifts from members other than the poster are required, so that the refund is
    // checked for more than one giver.
    const Rows picked =
        query(server.db(), "SELECT p.ID, p.Poster FROM Posts p WHERE p.Status >= 0 AND p.Poster" +
                               kIsOrdinary +
                               " AND (SELECT COUNT(*) FROM PostKudos k WHERE k.PostID = p.ID AND "
                               "k.Member <> p.Poster) >= 2 LIMIT 1");
    ASSERT_EQ(picked.size(), 1u);
    const std::string post = picked[0][0], poster = picked[0][1];
    // The expected balances are worked out before the delete, while the gifts still exist: a
    // member with 10 kudos left who gave 3 must end at 13. This holds as long as a member has one
    // gift row per post.
    const Rows gifts =
        query(server.db(),
              "SELECT k.Member, k.Kudos + m.Kudos FROM PostKudos k JOIN Members m ON "
              "m.Name = k.Member WHERE k.PostID = " +
                  post);
    const std::string stranger = one("SELECT Name FROM Members WHERE Name <> '" + poster +
                                     "' AND Name" + kIsOrdinary + " LIMIT 1");
    const std::string remove = "xml-mypzr.php?mode=delete&id=" + post;
    // A reason counts in characters as decoded: one byte each.
    const std::string longest = "%E9" + std::string(254, 'x');

    // The refusals come first, while the post can still be deleted, so each is due to its own
    // fault. "%E9" and 254 letters make 255 characters, the longest reason accepted; one more "x"
    // makes 256.
    play(*this,
         {
             {"someone else's post", stranger, remove + "&reason=weg", "ERROR"},
             {"no reason", poster, remove, "ERROR"},
             {"an empty reason", poster, remove + "&reason=", "ERROR"},
             {"blanks only", poster, remove + "&reason=%20%20", "ERROR"},
             {"256 characters", poster, remove + "&reason=x" + longest, "ERROR"},
             {"an unknown post", poster, "xml-mypzr.php?mode=delete&id=1&reason=weg", "ERROR"},
         });
    ASSERT_NE(one("SELECT Status FROM Posts WHERE ID = " + post), "-2");

    ASSERT_EQ(as(poster, remove + "&reason=" + longest), "OK");
    // In UTF-8 the "é" takes two bytes, so the stored reason has 255 characters but 256 bytes. A
    // limit on stored bytes would have refused it.
    const std::string reason = "é" + std::string(254, 'x');
    EXPECT_EQ(one("SELECT Reason FROM Posts WHERE ID = " + post), reason);
    EXPECT_EQ(one("SELECT COUNT(*) FROM PostKudos WHERE PostID = " + post), "0");
    for (const auto& gift : gifts)
        EXPECT_EQ(one("SELECT Kudos FROM Members WHERE Name = '" + gift[0] + "'"), gift[1])
            << gift[0] << " has the kudos back";

    // Others learn of it from the next packet, which holds that post alone.
    const std::vector<std::string> packets = server.controlLines("packets");
    ASSERT_FALSE(packets.empty());
    // The packet carries the post's new Updated value as its name. A count of 1 with the same
    // first and last ID shows that no other post came along.
    EXPECT_EQ(split(packets.back(), '\t'),
              (std::vector<std::string>{"ordinary", one("SELECT MAX(Updated) FROM Posts"), "1",
                                        post, post}));
    const Fields st = postState(post);
    EXPECT_EQ(st.at("Status"), "-2");
    EXPECT_EQ(st.at("Reason"), reason);
    EXPECT_EQ(st.at("Kudos"), "0");
    // Without this flag the loop would check nothing, and pass, if the post had gone from the
    // list.
    bool listed = false;
    for (const Fields& f : ownPosts(as(poster, "xml-mypzr.php")))
        if (f.at("ID") == post) {
            listed = true;
            EXPECT_EQ(f.at("Status"), "-2");
            EXPECT_EQ(f.at("Edit"), "n");
        }
    EXPECT_TRUE(listed) << "a deleted post stays in the poster's list";

    // The sender is the poster, whose delete was accepted a moment ago, so only the post's new
    // status can be the ground for refusal.
    play(*this,
         {
             {"deleted already", poster, remove + "&reason=weg", "ERROR"},
             {"no status change after", poster, "xml-mypzr.php?mode=update&id=" + post, "ERROR"},
         });
}

// Follows the settings from both sides: the poster reads them back through parinfo, other members
// see them in the state reply.
TEST_F(DevServerOwnPosts, ThePosterSetsThePARPolicyAndHoldsRequestsBack) {
    const Rows picked = query(server.db(),
                              "SELECT ID, Poster FROM Posts WHERE Status >= 0 AND "
                              "Poster" +
                                  kIsOrdinary + " AND Poster <> 'tester' LIMIT 1");
    ASSERT_EQ(picked.size(), 1u);
    const std::string post = picked[0][0], poster = picked[0][1];
    const std::string set = "xml-mypzr.php?block=" + post + "&amount=";
    const std::string info = "xml-mypzr.php?mode=parinfo&id=" + post;
    // Gives type, number of blocks and block size as "0/12/384000". A reply that does not parse is
    // returned as it is, so the failed comparison shows what the server said.
    auto policy = [&] {
        const std::string reply = as(poster, info);
        pugi::xml_document doc;
        if (!doc.load_buffer(reply.data(), reply.size())) return reply;
        pugi::xml_node first = doc.document_element().first_child();
        return std::string(first.child("ParType").text().get()) + "/" +
               first.child("Pars").text().get() + "/" + first.child("BlockSize").text().get();
    };
    auto shown = [&] {
        const Fields st = postState(post);
        return st.at("ParType") + "/" + st.at("Pars") + "/" + st.at("BlockSize");
    };

    // The amount is a number of hours to hold requests back; 0 sets the policy without holding
    // anything back.
    ASSERT_EQ(as(poster, set + "0&pt=0&pars=12&bs=384000"), "OK");
    EXPECT_EQ(policy(), "0/12/384000");
    EXPECT_EQ(shown(), "0/12/384000");
    // Apart from the two sent by tester, the requests come from the poster and are off in one
    // value. 325002 leaves 2 when divided by four, and 25 hours is one more than a day.
    play(*this, {
                    {"someone else reads", "tester", info, "ERROR"},
                    {"someone else sets", "tester", set + "0&pt=0&pars=1&bs=4", "ERROR"},
                    {"size not by four", poster, set + "0&pt=0&pars=1&bs=325002", "ERROR"},
                    {"size 0", poster, set + "0&pt=0&pars=1&bs=0", "ERROR"},
                    {"size of ten digits", poster, set + "0&pt=0&pars=1&bs=1000000000", "ERROR"},
                    {"five digits of blocks", poster, set + "0&pt=0&pars=10000&bs=4", "ERROR"},
                    {"more than a day", poster, set + "25&pt=0&pars=1&bs=4", "ERROR"},
                    {"a signed hour", poster, set + "-1&pt=0&pars=1&bs=4", "ERROR"},
                    {"an unknown type", poster, set + "0&pt=2&pars=1&bs=4", "ERROR"},
                    {"no type", poster, set + "0&pars=1&bs=4", "ERROR"},
                });
    EXPECT_EQ(policy(), "0/12/384000") << "refused settings change nothing";

    // With type 1 a block size of 0 is accepted, though the same size was refused with type 0: the
    // check on the size depends on the type.
    ASSERT_EQ(as(poster, set + "0&pt=1&pars=0&bs=0"), "OK");
    EXPECT_EQ(shown(), "1/0/0");

    // Held back for three hours: no requests until the poster lifts it.
    const std::string ask = "xml-par.php?mode=req&id=" + post + "&n=2";
    ASSERT_EQ(as(poster, set + "3&pt=0&pars=8&bs=4000"), "OK");
    EXPECT_EQ(postState(post).at("Block"), "1");
    // The very same request is refused now and accepted after the unblock, which pins the refusal
    // on the hold and not on the policy or the request.
    EXPECT_EQ(as("tester", ask), "ERROR");
    ASSERT_EQ(as(poster, "xml-mypzr.php?unblock=" + post), "OK");
    EXPECT_EQ(postState(post).at("Block"), "0");
    EXPECT_EQ(as("tester", ask), "OK");
    // Lifting the hold leaves the policy set along with it in place.
    EXPECT_EQ(policy(), "0/8/4000");
}

TEST_F(DevServerOwnPosts, RequestsOffersAndTheBlockSizeShowInTheStateReply) {
    // Tester must have no entry on the post yet, or the first request below would count as a
    // second one. Held posts and other PAR types are left out because they could refuse requests
    // for reasons not tested here.
    const std::string free =
        "Status >= 0 AND Block = 0 AND ParType = 0 AND Poster <> 'tester' "
        "AND ID NOT IN (SELECT PostID FROM ParEntries WHERE Name = 'tester')";
    // Two posts are needed because a block size may only be given where no PAR blocks exist yet.
    const std::string post = one("SELECT ID FROM Posts WHERE Pars = 0 AND " + free);
    const std::string withPars = one("SELECT ID FROM Posts WHERE Pars > 0 AND " + free);
    const std::string deleted = one("SELECT ID FROM Posts WHERE Status = -2");
    ASSERT_FALSE(post.empty() || withPars.empty() || deleted.empty());
    // This member has no entry on the post, so a change of a request or a block size from them has
    // nothing to build on.
    const std::string other =
        one("SELECT Name FROM Members WHERE Name" + kIsOrdinary +
            " AND Name NOT IN (SELECT Name FROM ParEntries WHERE PostID = " + post + ")");
    // The mode may bring parameters of its own: "req&update=true" yields
    // "mode=req&update=true&id=...".
    auto par = [](const std::string& mode, const std::string& id, const std::string& n) {
        return "xml-par.php?mode=" + mode + "&id=" + id + "&n=" + n;
    };

    // The order carries the meaning. A second request is refused but a change of the first is
    // accepted, taking it from 5 to 9. The same block size of 384000 is refused before tester's
    // offer and accepted after it.
    play(*this,
         {
             {"a request", "tester", par("req", post, "5"), "OK"},
             {"a second one", "tester", par("req", post, "7"), "ERROR"},
             {"a change of it", "tester", par("req&update=true", post, "9"), "OK"},
             {"a change without one", other, par("req&update=true", post, "9"), "ERROR"},
             {"no blocks", other, par("req", post, "0"), "ERROR"},
             {"five digits", other, par("req", post, "10000"), "ERROR"},
             {"not a number", other, par("req", post, "5x"), "ERROR"},
             {"a deleted post", other, par("req", deleted, "5"), "ERROR"},
             {"a size before offering", "tester", par("blocksize", post, "384000"), "ERROR"},
             {"an offer", "tester", par("rep", post, "3"), "OK"},
             {"an offer of none", "tester", par("rep", post, "0"), "ERROR"},
             {"a size not by four", "tester", par("blocksize", post, "325002"), "ERROR"},
             {"a size of 0", "tester", par("blocksize", post, "0"), "ERROR"},
             {"a size with a separator", "tester", par("blocksize", post, "384.000"), "ERROR"},
             {"someone who offered nothing", other, par("blocksize", post, "4000"), "ERROR"},
             {"the size", "tester", par("blocksize", post, "384000"), "OK"},
             {"an offer where blocks exist", "tester", par("rep", withPars, "2"), "OK"},
             {"no size for a post with blocks", "tester", par("blocksize", withPars, "4000"),
              "ERROR"},
         });

    const std::string reply = state(post);
    std::vector<Fields> mine;
    for (const Fields& f : stateItems(reply, 5))
        if (f.at("Name") == "tester") mine.push_back(f);
    // One entry, not two, shows that the change replaced the number in the existing request. The
    // fatal check also guards the index below.
    ASSERT_EQ(mine.size(), 1u) << reply;
    EXPECT_EQ(mine[0].at("N"), "9");
    std::vector<Fields> offered;
    for (const Fields& f : stateItems(reply, 6))
        if (f.at("Name") == "tester") offered.push_back(f);
    ASSERT_EQ(offered.size(), 1u) << reply;
    EXPECT_EQ(offered[0].at("N"), "3");
    EXPECT_EQ(offered[0].at("Status"), "0");
    EXPECT_EQ(postState(post).at("BlockSize"), "384000");

    // The entry is named by its stamp in the page commands that remove or finish it.
    EXPECT_EQ(as("tester", "xml-par.php?mode=reset&id=" + post + "&stamp=" + mine[0].at("Stamp")),
              "OK");
    // Both stamps were read before the request was removed, so this also shows that removing it
    // left the offer's stamp valid.
    EXPECT_EQ(as("tester", "xml-par.php?mode=done&id=" + post + "&stamp=" + offered[0].at("Stamp")),
              "OK");
}

TEST_F(DevServerOwnPosts, TheDemoAccountHasPostsToManage) {
    const std::vector<Fields> posts = ownPosts(as("demo", "xml-mypzr.php"));
    ASSERT_FALSE(posts.empty());
    // One single post must have kudos, comments and a request together; three posts with one of
    // these each would not do. The deleted post may be another one.
    bool busy = false, deleted = false;
    for (const Fields& f : posts) {
        EXPECT_EQ(f.at("Poster"), "demo");
        busy = busy || (f.at("Kudos") != "0" && f.at("Forum") != "0" && f.at("Reqs") != "0");
        deleted = deleted || f.at("Status") == "-2";
    }
    EXPECT_TRUE(busy) << "a post with kudos, comments and a PAR request";
    EXPECT_TRUE(deleted);
}
