// What members do to posts, comments and PAR entries from the details page, who may do it,
// their watchlist on the service, and the pages the client's browser tabs open.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "devserver/member_requests.h"
#include "devserver/sqlite_rows.h"
#include "support/devserver_process.h"

using namespace pzr;
using namespace pzr::test;

namespace {

// Appended to a name column: an ordinary member, neither moderator nor banned.
const std::string kIsOrdinary = " IN (SELECT Name FROM Members WHERE Moderator = 0 AND Banned = 0)";

// Plays members with different rights against one server and checks both the answer and the
// database row behind it. Actors are picked from the seeded database by role (poster, author,
// moderator, stranger), so the tests depend on what those rows are and not on fixed IDs. Requests
// go out signed as the chosen member, and SQL on the same database then shows whether the change
// happened. The pages for the browser are fetched with a plain, unsigned client. Steps within a
// test build on each other, so their order matters.
struct DevServerMemberActions : ::testing::Test {
    RunningDevServer server;

    void SetUp() override { ASSERT_NE(server.port(), 0); }

    std::string one(const std::string& sql) const { return firstValue(server, sql); }

    // A signed request of that member, as the client sends it.
    std::string as(const std::string& member, const std::string& target) const {
        return memberReply(server, member, target);
    }

    std::string moderator() const { return one("SELECT Name FROM Members WHERE Moderator = 1"); }

    // An ordinary member who is none of `involved`.
    std::string otherThan(const std::set<std::string>& involved) const {
        // Names are compared exactly, capitals included, so pass them as the database spells them.
        // When everyone is involved the result is an empty string, which callers may have to
        // check.
        for (const auto& row :
             query(server.db(), "SELECT Name FROM Members WHERE Moderator = 0 AND Banned = 0"))
            if (!involved.count(row[0])) return row[0];
        return "";
    }
};

// One step of a story: who sends what, the answer, and then the row the change touches.
struct Step {
    // `checkSql` has to yield a single value. It runs right after its own request, so `row` is the
    // state at that point of the story.
    std::string what, actor, target, reply, checkSql, row;
};

}  // namespace

TEST_F(DevServerMemberActions, OnlyThoseWithTheRightChangeSectionsCommentsAndParEntries) {
    const std::string mod = moderator();
    Rows posts =
        query(server.db(), "SELECT ID, Poster FROM Posts WHERE Poster" + kIsOrdinary + " LIMIT 1");
    ASSERT_EQ(posts.size(), 1u);
    const std::string post = posts[0][0], poster = posts[0][1];
    // Used by the first five steps, where 0 is open and 1 is closed.
    const std::string locked = "SELECT Locked FROM Posts WHERE ID = " + post;

    Rows old = query(server.db(),
                     "SELECT MessID, Author FROM Comments WHERE Edited <> -2 AND Stamp < "
                     "strftime('%s','now') - 7200 AND Author" +
                         kIsOrdinary + " LIMIT 1");
    // The query skips comments already deleted (Edited is -2) and takes one over two hours old,
    // well past the hour in which authors may delete their own.
    ASSERT_EQ(old.size(), 1u);
    const std::string oldComment = old[0][0], oldAuthor = old[0][1];
    // The control call returns the new comment's number on its first line. Its author is tester,
    // who can still delete it because it was written just now.
    const std::string fresh =
        split(server.control("add-comment?post=" + post + "&author=tester&body=Nieuw"), '\n')[0];
    const std::string edited = "SELECT Edited FROM Comments WHERE MessID = ";

    // Requests whose maker, poster and moderator are three different people.
    Rows requests =
        query(server.db(),
              "SELECT e.PostID, e.Stamp, e.Name, p.Poster FROM ParEntries e JOIN Posts p ON "
              "p.ID = e.PostID WHERE e.Kind = 5 AND e.Name <> p.Poster AND e.Name" +
                  kIsOrdinary + " AND p.Poster" + kIsOrdinary +
                  " GROUP BY e.PostID, e.Stamp HAVING COUNT(*) = 1 LIMIT 3");
    // Three, because each successful reset uses one up: by who asked, by the poster and by a
    // moderator. COUNT(*) = 1 in the query ensures that post and stamp together name a single
    // entry.
    ASSERT_EQ(requests.size(), 3u);
    auto reset = [](const std::vector<std::string>& r) {
        return "xml-par.php?mode=reset&id=" + r[0] + "&stamp=" + r[1];
    };
    // Counts the entry that `reset` addresses with the same post and stamp: 1 while it exists, 0
    // once it is removed.
    auto requestLeft = [](const std::vector<std::string>& r) {
        return "SELECT COUNT(*) FROM ParEntries WHERE Kind = 5 AND PostID = " + r[0] +
               " AND Stamp = " + r[1];
    };
    Rows offers = query(server.db(),
                        "SELECT PostID, Stamp, Name FROM ParEntries WHERE Kind = 6 AND Status <> 2 "
                        "GROUP BY PostID, Stamp HAVING COUNT(*) = 1 LIMIT 1");
    // An open offer, since status 2 is what the last step sets. It too is the only one with its
    // post and stamp.
    ASSERT_EQ(offers.size(), 1u);
    // Ends before the stamp, so that one step can fill in a wrong one.
    const std::string done = "xml-par.php?mode=done&id=" + offers[0][0] + "&stamp=";
    const std::string offerStatus =
        "SELECT Status FROM ParEntries WHERE Kind = 6 AND PostID = " + offers[0][0] +
        " AND Stamp = " + offers[0][1];

    // Leaves out everyone with a right to something in the story, including tester, who wrote the
    // fresh comment. Otherwise a refusal could turn into a permitted action.
    const std::string stranger =
        otherThan({poster, oldAuthor, "tester", requests[0][2], requests[0][3], offers[0][2]});
    ASSERT_FALSE(stranger.empty());

    // Later steps need the earlier ones: the post must be closed before anyone can reopen it, and
    // a second delete is refused only after the first worked. Expected rows given as a query are
    // read while this list is built, so they hold the values from before the first step.
    const std::vector<Step> story = {
        {"a stranger closes", stranger, "xml-forum.php?m=close&id=" + post, "ERROR", locked, "0"},
        {"the poster closes", poster, "xml-forum.php?m=close&id=" + post, "OK", locked, "1"},
        {"a stranger reopens", stranger, "xml-forum.php?m=reopen&id=" + post, "ERROR", locked, "1"},
        {"a moderator reopens", mod, "xml-forum.php?m=reopen&id=" + post, "OK", locked, "0"},
        {"an unknown post", mod, "xml-forum.php?m=close&id=1", "ERROR", locked, "0"},

        {"a stranger deletes", stranger, "xml-forum.php?m=delete&messid=" + oldComment, "ERROR",
         edited + oldComment, query(server.db(), edited + oldComment).at(0).at(0)},
        {"its author, too late", oldAuthor, "xml-forum.php?m=delete&messid=" + oldComment,
         "TIMEOUT", edited + oldComment, query(server.db(), edited + oldComment).at(0).at(0)},
        {"a moderator, any time", mod, "xml-forum.php?m=delete&messid=" + oldComment, "OK",
         edited + oldComment, "-2"},
        {"once deleted, gone", mod, "xml-forum.php?m=delete&messid=" + oldComment, "ERROR",
         edited + oldComment, "-2"},
        {"a stranger, a fresh one", stranger, "xml-forum.php?m=delete&messid=" + fresh, "ERROR",
         edited + fresh, "0"},
        {"its author within the hour", "tester", "xml-forum.php?m=delete&messid=" + fresh, "OK",
         edited + fresh, "-2"},
        {"an unknown comment", mod, "xml-forum.php?m=delete&messid=999999999", "ERROR",
         edited + fresh, "-2"},

        {"a stranger resets", otherThan({requests[0][2], requests[0][3], stranger}),
         reset(requests[0]), "ERROR", requestLeft(requests[0]), "1"},
        {"who asked resets", requests[0][2], reset(requests[0]), "OK", requestLeft(requests[0]),
         "0"},
        {"the poster resets", requests[1][3], reset(requests[1]), "OK", requestLeft(requests[1]),
         "0"},
        {"a moderator resets", mod, reset(requests[2]), "OK", requestLeft(requests[2]), "0"},
        {"nothing left to reset", mod, reset(requests[2]), "ERROR", requestLeft(requests[2]), "0"},

        {"someone else's offer", stranger, done + offers[0][1], "NOTYOU", offerStatus,
         query(server.db(), offerStatus).at(0).at(0)},
        {"no offer with that stamp", offers[0][2], done + "12345", "NOTYOU", offerStatus,
         query(server.db(), offerStatus).at(0).at(0)},
        {"the own offer", offers[0][2], done + offers[0][1], "OK", offerStatus, "2"},
    };
    for (const Step& s : story) {
        // Names the step and the actor in a failure, as the actors differ with the seeded data.
        SCOPED_TRACE(s.what + " (" + s.actor + ")");
        EXPECT_EQ(as(s.actor, s.target), s.reply);
        EXPECT_EQ(one(s.checkSql), s.row);
    }
}

TEST_F(DevServerMemberActions, TheNextCheckOfThePostShowsItsNewState) {
    // Needs a post that is both open and blocked, so that both values can be seen to change.
    const std::string post = one("SELECT ID FROM Posts WHERE Locked = 0 AND Block = 1");
    const std::string poster = one("SELECT Poster FROM Posts WHERE ID = " + post);
    ASSERT_FALSE(post.empty());
    // Sends a new request at each call, so the same lambda shows the state before and after. A
    // `lastcheck` of 0 asks as a client that has not checked before.
    auto state = [&] { return as("tester", "xml-dyn.php?id=" + post + "&lastcheck=0"); };
    // Searches for the two elements as one text, so they have to stay next to each other and in
    // this order.
    EXPECT_NE(state().find("<Locked>0</Locked><Block>1</Block>"), std::string::npos);

    EXPECT_EQ(as(poster, "xml-forum.php?m=close&id=" + post), "OK");
    EXPECT_EQ(as(poster, "xml-mypzr.php?unblock=" + post), "OK");
    EXPECT_NE(state().find("<Locked>1</Locked><Block>0</Block>"), std::string::npos) << state();
}

TEST_F(DevServerMemberActions, OnlyThePosterLiftsTheBlockOrChangesTheStatus) {
    // Status -1 is what an update sets, so starting from 0 or higher makes the first update a
    // visible change.
    const std::string ofOrdinary = "Poster" + kIsOrdinary + " AND Status >= 0";
    // SUM over no rows gives NULL, not 0. That is why posts without kudos are found with IS NULL
    // below.
    const std::string kudos = "(SELECT SUM(Kudos) FROM PostKudos WHERE PostID = ID)";
    Rows withKudos =
        query(server.db(), "SELECT ID, Poster, " + kudos + " FROM Posts WHERE " + ofOrdinary +
                               " AND " + kudos + " > 0 ORDER BY " + kudos);
    Rows without = query(server.db(), "SELECT ID, Poster FROM Posts WHERE " + ofOrdinary + " AND " +
                                          kudos + " IS NULL LIMIT 1");
    Rows blocked = query(
        server.db(), "SELECT ID, Poster FROM Posts WHERE Block = 1 AND " + ofOrdinary + " LIMIT 1");
    // At least two, so that the fewest and the most are different posts; the query sorts by kudos,
    // lowest first.
    ASSERT_GE(withKudos.size(), 2u);
    ASSERT_EQ(without.size(), 1u);
    ASSERT_EQ(blocked.size(), 1u);
    // The reply has kudos in two digits: "7" becomes "07", while "12" stays as it is.
    auto twoDigits = [](const std::string& n) { return n.size() == 1 ? "0" + n : n; };
    const auto& few = withKudos.front();
    const auto& most = withKudos.back();
    // Above 99 the number would no longer fit the two digits that the expected replies are built
    // with.
    ASSERT_LE(std::stoi(most[2]), 99);

    struct Case {
        std::string what, actor, target, reply;
    };
    const std::vector<Case> cases = {
        {"the fewest kudos", few[1], "xml-mypzr.php?mode=update&id=" + few[0],
         "KUDOS" + twoDigits(few[2])},
        {"the most kudos", most[1], "xml-mypzr.php?mode=update&id=" + most[0],
         "KUDOS" + twoDigits(most[2])},
        {"no kudos", without[0][1], "xml-mypzr.php?mode=update&id=" + without[0][0], "OK"},
        {"not the poster", otherThan({without[0][1]}),
         "xml-mypzr.php?mode=update&id=" + without[0][0], "ERROR"},
        {"an unknown post", "tester", "xml-mypzr.php?mode=update&id=1", "ERROR"},
        {"someone else's block", otherThan({blocked[0][1]}),
         "xml-mypzr.php?unblock=" + blocked[0][0], "ERROR"},
        {"the own block", blocked[0][1], "xml-mypzr.php?unblock=" + blocked[0][0], "OK"},
        {"no such mode", blocked[0][1], "xml-mypzr.php?mode=nogwat&id=" + blocked[0][0], "ERROR"},
    };
    for (const Case& c : cases) {
        // The refused attempts run on the same posts as the permitted ones, so the rows read after
        // this loop also show that a refusal changed nothing.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(as(c.actor, c.target), c.reply);
    }
    EXPECT_EQ(one("SELECT Block FROM Posts WHERE ID = " + blocked[0][0]), "0");
    // Set by the poster's update; the stranger's attempt after it was refused and did not turn it
    // back.
    EXPECT_EQ(one("SELECT Status FROM Posts WHERE ID = " + without[0][0]), "-1");
    // A status change reaches the others through the next update.
    EXPECT_EQ(one("SELECT Updated FROM Posts WHERE ID = " + without[0][0]),
              one("SELECT MAX(Updated) FROM Posts"));
    // The same request works as a switch: the first set the status to -1, this one returns it to
    // 0.
    EXPECT_EQ(as(without[0][1], "xml-mypzr.php?mode=update&id=" + without[0][0]), "OK");
    EXPECT_EQ(one("SELECT Status FROM Posts WHERE ID = " + without[0][0]), "0");
}

TEST_F(DevServerMemberActions, EachMemberKeepsTheirOwnWellFormedWatchlist) {
    // Nothing saved yet gives an empty body, unlike a saved empty list, which comes back as "|"
    // further down.
    EXPECT_EQ(as("tester", "xml-wlist.php?mode=load"), "");
    // The form is a bar, then pieces of post number, star and one digit, each closed by a bar:
    // here post 1234 in folder 1 and post 567 in folder 3.
    EXPECT_EQ(as("tester", "xml-wlist.php?mode=save&data=|1234*1|567*3|"), "OK");
    EXPECT_EQ(as("demo", "xml-wlist.php?mode=save&data=|42*4|"), "OK");
    EXPECT_EQ(as("tester", "xml-wlist.php?mode=load"), "|1234*1|567*3|");
    EXPECT_EQ(as("demo", "xml-wlist.php?mode=load"), "|42*4|");

    // In turn: no opening bar, no closing bar, folders 5 and 0 outside 1 to 4, a letter in the
    // number, no number, no folder, a folder of two digits, and no star.
    for (const std::string bad : {"1234*1", "|1234*1", "|1234*5|", "|1234*0|", "|12a*1|", "|*1|",
                                  "|1234*|", "|1234*12|", "|1234|"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(as("tester", "xml-wlist.php?mode=save&data=" + bad), "ERROR");
    }
    // Leaving out `data` is an error and does not count as saving an empty list.
    EXPECT_EQ(as("tester", "xml-wlist.php?mode=save"), "ERROR");
    EXPECT_EQ(as("tester", "xml-wlist.php?mode=other"), "ERROR");
    EXPECT_EQ(as("tester", "xml-wlist.php?mode=load"), "|1234*1|567*3|") << "the list is kept";

    EXPECT_EQ(as("tester", "xml-wlist.php?mode=save&data=|"), "OK");
    EXPECT_EQ(as("tester", "xml-wlist.php?mode=load"), "|");
    // The demo's list is read again because tester has emptied the own list in the meantime.
    EXPECT_EQ(as("demo", "xml-wlist.php?mode=load"), "|42*4|");
    // The client's own forms of the empty list and of a list with an empty piece.
    for (const std::string fine : {"||", "|1234*1||"})
        EXPECT_EQ(as("tester", "xml-wlist.php?mode=save&data=" + fine), "OK") << fine;
}

TEST_F(DevServerMemberActions, TheNotificationPageSignsInWithoutEverShowingThePassword) {
    // A title with markup, and a member whose password needs encoding.
    const std::string post = one("SELECT ID FROM Posts WHERE Title LIKE '%<b>%' LIMIT 1");
    ASSERT_FALSE(post.empty());
    // Folder 3 is what the page at the end has to show by its name.
    ASSERT_EQ(as("tester", "xml-wlist.php?mode=save&data=|" + post + "*3|"), "OK");
    // GLOB picks a password with at least one character other than a plain letter or digit, so
    // that it looks different once encoded.
    const std::string accented =
        one("SELECT Name FROM Members WHERE Banned = 0 AND Password GLOB '*[^a-zA-Z0-9]*'");
    const std::string accentedPassword =
        one("SELECT Password FROM Members WHERE Name = '" + accented + "'");
    const std::string banned = one("SELECT Name FROM Members WHERE Banned = 1");
    // The banned member signs in with the right password, so only the ban can be the reason for
    // the refusal.
    const std::string bannedPassword =
        one("SELECT Password FROM Members WHERE Name = '" + banned + "'");
    ASSERT_FALSE(accented.empty() || banned.empty());

    struct Case {
        std::string name, password, keys, title;
    };
    // "TESTER" gets in and "Geheim" does not: capitals don't matter in the name but do in the
    // password. `keys` tells whether the brackets in the parameter names are percent-encoded or
    // sent as they are; both forms have to work.
    const std::vector<Case> cases = {
        {"tester", "geheim", "encoded", "E-mail notificatie"},
        {"TESTER", "geheim", "literal", "E-mail notificatie"},
        {accented, accentedPassword, "encoded", "E-mail notificatie"},
        {"tester", "Geheim", "encoded", "Inloggen mislukt"},
        {"tester", "", "literal", "Inloggen mislukt"},
        {"niemand", "geheim", "encoded", "Inloggen mislukt"},
        {banned, bannedPassword, "encoded", "Inloggen mislukt"},
    };
    auto encode = [](const std::string& s) {
        std::string out;
        // Unsigned, because a byte above 127 would otherwise be negative, which isalnum doesn't
        // allow and which would index outside `hex`. Byte 0xE9 gives hex[14] and hex[9], so "%E9".
        for (unsigned char c : s) {
            static const char* hex = "0123456789ABCDEF";
            if (isalnum(c))
                out += char(c);
            else
                out += std::string("%") + hex[c >> 4] + hex[c & 15];
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " with " + c.keys + " keys");
        const bool literal = c.keys == "literal";
        // Clears the log, so that the check for a password below sees this case's request and not
        // those of earlier cases.
        server.control("reset");
        const std::string target =
            "/watch/index.php?login" + std::string(literal ? "[name]=" : "%5Bname%5D=") +
            encode(c.name) + "&login" + (literal ? "[pass]=" : "%5Bpass%5D=") + encode(c.password);
        auto r = server.client().Get(target);
        ASSERT_TRUE(r);
        // A refused sign-in is also a 200; only the heading tells the two apart.
        EXPECT_EQ(r->status, 200);
        EXPECT_NE(r->body.find("<h1>" + c.title + "</h1>"), std::string::npos);
        EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store");
        EXPECT_EQ(r->get_header_value("Referrer-Policy"), "no-referrer");
        const std::string log = server.control("requests");
        // The log keeps the key as it was sent and replaces the value. The tab right after the
        // stars shows that nothing of the password follows them.
        EXPECT_NE(log.find(literal ? "login[pass]=***\t" : "login%5Bpass%5D=***\t"),
                  std::string::npos);
        // An empty text is found in any string, so these checks would fail for the case without a
        // password.
        if (!c.password.empty()) {
            EXPECT_TRUE(r->body.find(c.password) == std::string::npos) << "password in the page";
            // The log holds the target as sent, so a leak would show the password in its encoded
            // form.
            EXPECT_TRUE(log.find(encode(c.password)) == std::string::npos) << "password logged";
        }
    }

    auto page =
        server.client().Get("/watch/index.php?login%5Bname%5D=tester&login%5Bpass%5D=geheim");
    ASSERT_TRUE(page);
    const std::string title = one("SELECT Title FROM Posts WHERE ID = " + post);
    // The title contains "<b>", so finding it unchanged in the page would mean that its markup was
    // passed on.
    EXPECT_EQ(page->body.find(title), std::string::npos) << "titles are escaped";
    EXPECT_NE(page->body.find("&lt;b&gt;"), std::string::npos);
    EXPECT_NE(page->body.find("Belangrijk"), std::string::npos) << "the folder of the entry";
}

TEST_F(DevServerMemberActions, TheForumTopicsLinkToEachOtherAndBack) {
    auto start = server.client().Get("/");
    ASSERT_TRUE(start);
    ASSERT_EQ(start->status, 200);
    EXPECT_NE(start->body.find("href=\"/forum/topic?id=1\""), std::string::npos);
    EXPECT_EQ(start->body.find("<script"), std::string::npos);

    // Topic 2 is checked because it has a neighbour on both sides as well as the way back to the
    // start page.
    auto topic = server.client().Get("/forum/topic?id=2");
    ASSERT_TRUE(topic);
    ASSERT_EQ(topic->status, 200);
    for (const char* link :
         {"href=\"/\"", "href=\"/forum/topic?id=1\"", "href=\"/forum/topic?id=3\""})
        EXPECT_NE(topic->body.find(link), std::string::npos) << link;

    // Zero, a number past the last topic, and no number at all are each answered with 404.
    for (const char* missing : {"/forum/topic?id=0", "/forum/topic?id=99", "/forum/topic"}) {
        auto r = server.client().Get(missing);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << missing;
    }
}

TEST_F(DevServerMemberActions, AnOlderDatabaseGainsBlocksAndWatchlists) {
    ASSERT_EQ(server.stop(), 0);
    // Takes the database back to schema 3, one step before the mail test's: the watchlists and the
    // Block column go as well. The schema number must change along with the tables, since the next
    // start upgrades from it.
    ASSERT_TRUE(
        execute(server.db(), kUndoPublishing +
                                 "DROP TABLE Watchlists; ALTER TABLE Posts DROP COLUMN Block; "
                                 "DROP TABLE Mails; ALTER TABLE Members DROP COLUMN MailMarker; "
                                 "ALTER TABLE Members DROP COLUMN MailCopy; "
                                 "UPDATE Meta SET Value = '3' WHERE Key = 'schema'"));
    RunningDevServer again({"--db", server.db().string()});
    ASSERT_NE(again.port(), 0);
    EXPECT_EQ(one("SELECT Value FROM Meta WHERE Key = 'schema'"), "7");
    EXPECT_EQ(one("SELECT Name FROM Members WHERE MayPost = 0"), "Zwerver");

    // Goes through the second server, because `as` would ask the stopped one.
    auto body = [&](const std::string& target) {
        auto r = again.signedGet(kBase + target);
        return r ? r->body : "(no answer)";
    };
    EXPECT_EQ(body("xml-wlist.php?mode=save&data=|1*2|"), "OK");
    EXPECT_EQ(body("xml-wlist.php?mode=load"), "|1*2|");
    const std::string post = one("SELECT MAX(ID) FROM Posts");
    // An existing post has to get a Block of 0 from the upgrade, so that the reply has the element
    // for old posts too.
    EXPECT_NE(body("xml-dyn.php?id=" + post + "&lastcheck=0").find("<Block>0</Block>"),
              std::string::npos);
}
