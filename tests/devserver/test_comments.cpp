// Comments of the stand-in: a real delta since the last check, so the client's merge is
// exercised against new, edited and deleted comments, and the avatars it names.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <ctime>
#include <map>

#include "devserver/member_requests.h"
#include "devserver/sqlite_rows.h"
#include "support/devserver_process.h"

using namespace pzr;
using namespace pzr::test;

namespace {

// Plays a client that follows one post: it asks for what changed since an earlier check, sorts the
// answer by its Code attribute and compares it with changes made in between. Those changes come
// through the control interface or through signed editor requests, and some results are read back
// from the database. In the answers, code 1 holds new comments, code 2 edited or deleted ones and
// code 7 a notice of changed details, while code 0 carries the time to send with the next check.
// Passing that time on from one Delta to the next is what makes the checks a sequence.
struct Item {
    int code;
    std::map<std::string, std::string> fields;
};

struct Delta {
    // From the code 0 item. It stays 0 when the request fails, and a check with 0 asks for the
    // whole thread again.
    int64_t checkTime = 0;
    std::vector<Item> items;  // without code 0

    // Keeps the order of the answer, which the tests rely on when they pick an item by index. The
    // result is a copy, so it may outlive the Delta.
    std::vector<Item> withCode(int code) const {
        std::vector<Item> out;
        for (const Item& i : items)
            if (i.code == code) out.push_back(i);
        return out;
    }
};

struct DevServerComments : ::testing::Test {
    RunningDevServer server;
    int64_t post = 0;

    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        // Follows the post with the highest number. A failed query makes at() throw and an empty
        // table gives "NULL", on which stoll throws, so a test cannot go on with post 0.
        post = std::stoll(query(server.db(), "SELECT MAX(ID) FROM Posts").at(0).at(0));
    }

    // Sends one signed check and sorts the answer into a Delta. A failed request or another status
    // gives an empty Delta, so a test that expects nothing new should also have one that expects
    // something.
    Delta check(int64_t lastCheck) const {
        auto r = server.signedGet(kBase + "xml-dyn.php?id=" + std::to_string(post) +
                                  "&lastcheck=" + std::to_string(lastCheck));
        Delta d;
        if (!r || r->status != 200) return d;
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(r->body.c_str())) << r->body;
        // The first child is the root element, because pugixml leaves out the XML declaration by
        // default.
        for (pugi::xml_node n : doc.first_child().children()) {
            Item item{n.attribute("Code").as_int(), {}};
            // A child that occurs twice keeps its last text.
            for (pugi::xml_node f : n.children()) item.fields[f.name()] = f.text().get();
            // The time item is not stored with the others, so tests can count items without
            // subtracting it. If it has no Stamp, stoll throws on the empty text.
            if (item.code == 0)
                d.checkTime = std::stoll(item.fields["Stamp"]);
            else
                d.items.push_back(std::move(item));
        }
        return d;
    }

    std::string one(const std::string& sql) const { return firstValue(server, sql); }

    // A signed request of that member, as the client sends it.
    std::string as(const std::string& member, const std::string& target) const {
        // Targets are relative to kBase, which the helper puts in front. The password is looked up
        // by name in the server's database, so a test can act as any member stored there. No
        // answer gives "(no answer)", which fails a comparison with "OK".
        return memberReply(server, member, target);
    }

    // A comment of `author` on `onPost` written `age` seconds ago; its MessID.
    std::string written(const std::string& author, int64_t onPost, int64_t age = 0) const {
        // An age of 3700 gives a comment just over an hour old without waiting. The body "Eerder"
        // is what later cases expect to find when a change was refused.
        const int64_t stamp = int64_t(std::time(nullptr)) - age;
        // The MessID is the first line of the control reply, so the line break must go before the
        // number is used in a query or a request.
        return split(server.control("add-comment?post=" + std::to_string(onPost) + "&author=" +
                                    author + "&body=Eerder&stamp=" + std::to_string(stamp)),
                     '\n')[0];
    }
};

}  // namespace

TEST_F(DevServerComments, FirstCheckSendsTheThreadAndLaterChecksOnlyWhatChanged) {
    const Delta first = check(0);
    const auto comments = first.withCode(1);
    // The steps below use the comments at index 0, 1 and 2, so a thread with fewer must stop the
    // test here.
    ASSERT_GE(comments.size(), 5u);
    EXPECT_TRUE(first.withCode(2).empty());
    EXPECT_EQ(first.withCode(4).size(), 1u);
    // Gathered over the whole thread: the seeded comments must together include an answer, a
    // quote, an image and an edit, though no single one needs them all.
    bool answer = false, quote = false, smiley = false, edited = false;
    for (const Item& c : comments) {
        EXPECT_NE(c.fields.at("Edit"), "-2") << "a deleted comment is new to nobody";
        answer |= c.fields.at("Reply") != "0";
        quote |= c.fields.at("Body").find("[quote=") != std::string::npos;
        smiley |= c.fields.at("Body").find("[img=") != std::string::npos;
        edited |= c.fields.at("Edit") != "0";
    }
    EXPECT_TRUE(answer && quote && smiley && edited);

    EXPECT_TRUE(check(first.checkTime).withCode(1).empty()) << "nothing changed since";

    // Three different comments are used: index 1 is answered, index 0 edited and index 2 deleted,
    // so every effect can be told apart in the next check.
    const std::string parent = comments[1].fields.at("MessID");
    const std::string added = server.control("add-comment?post=" + std::to_string(post) +
                                             "&author=tester&body=Nieuw&reply=" + parent);
    EXPECT_EQ(server.control("edit-comment?id=" + comments[0].fields.at("MessID") + "&body=Anders"),
              "OK");
    EXPECT_EQ(server.control("delete-comment?id=" + comments[2].fields.at("MessID")), "OK");
    // Written and deleted before anyone looked: never sent.
    const std::string gone =
        server.control("add-comment?post=" + std::to_string(post) + "&author=tester&body=Weg");
    EXPECT_EQ(server.control("delete-comment?id=" + gone.substr(0, gone.find('\n'))), "OK");

    // Checked in the same second as the changes: they are not lost.
    const Delta second = check(first.checkTime);
    // Two comments were added but one is expected, because the other was deleted before this
    // check.
    ASSERT_EQ(second.withCode(1).size(), 1u);
    // The control reply still ends in its line break, so one is added to the bare MessID.
    EXPECT_EQ(second.withCode(1)[0].fields.at("MessID") + "\n", added);
    EXPECT_EQ(second.withCode(1)[0].fields.at("Reply"), parent);
    const auto changed = second.withCode(2);
    // The edit and the deletion. The comment that was added and deleted in between may not appear
    // here either, since the client was not told of it.
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].fields.at("Body"), "Anders");
    EXPECT_NE(changed[0].fields.at("Edit"), "0");
    // In Edit, "-2" marks a deleted comment and "0" one that was not edited; an edited one has
    // another value.
    EXPECT_EQ(changed[1].fields.at("Edit"), "-2");
    EXPECT_GE(second.checkTime, first.checkTime);

    // Changed right after a check that answered with a time ahead of the clock.
    EXPECT_EQ(server.control("edit-comment?id=" + comments[0].fields.at("MessID") + "&body=Weer"),
              "OK");
    const Delta third = check(second.checkTime);
    EXPECT_TRUE(third.withCode(1).empty()) << "sent twice";
    // Only the new edit: the deletion reported by the second check must not come back.
    ASSERT_EQ(third.withCode(2).size(), 1u) << "a change in the same second is lost";
    EXPECT_EQ(third.withCode(2)[0].fields.at("Body"), "Weer");
    EXPECT_GE(third.checkTime, second.checkTime) << "a later check would send it again";

    const Delta fourth = check(third.checkTime);
    EXPECT_TRUE(fourth.withCode(1).empty() && fourth.withCode(2).empty()) << "sent twice";
}

TEST_F(DevServerComments, ChangedDetailsAreAnnouncedOnceToAnEarlierCheck) {
    const Delta first = check(0);
    EXPECT_TRUE(first.withCode(7).empty()) << "a first opening reads the details anyway";
    EXPECT_EQ(server.control("details-changed?post=" + std::to_string(post)), "OK");
    const Delta second = check(first.checkTime);
    // The second check reports the change and the third, sent with the second's time, must be
    // silent; otherwise a client would reload the details at every check.
    EXPECT_EQ(second.withCode(7).size(), 1u);
    EXPECT_TRUE(check(second.checkTime).withCode(7).empty());
}

TEST_F(DevServerComments, AvatarsArePicturesOfMembersWhoHaveOne) {
    const auto withAvatar = check(0).withCode(1);
    std::string address;
    // Keeps the last address found, as members without a picture have an empty one. If nobody has
    // a picture, the empty address fails the assertion below.
    for (const Item& c : withAvatar)
        if (!c.fields.at("Avatar").empty()) address = c.fields.at("Avatar");
    // With start position 0, rfind looks at the beginning only, so this tests for a prefix.
    ASSERT_EQ(address.rfind(server.url("/avatars/"), 0), 0u) << address;

    // Cuts off the server's own address, because the client already knows it and wants just the
    // path.
    auto picture = server.client().Get(address.substr(server.url().size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    // A PNG file starts with a byte that is not a letter, followed by "PNG", hence index 1.
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");

    auto unknown = server.client().Get("/avatars/niemand.png");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

TEST_F(DevServerComments, TheEditorsNewCommentsAnswersAndChangesShowInTheNextCheck) {
    const Delta first = check(0);
    const std::string parent = first.withCode(1).at(0).fields.at("MessID");
    // A hex escape takes in all hex digits that follow it, so a letter such as "a" directly after
    // \xE9 would change the byte. Here the next backslash ends it.
    const std::string body = "Nieuw \xE9\r\n\"<b>\"";  // Windows-1252, CR LF
    EXPECT_EQ(as("tester",
                 "xml-forum.php?m=add&s=" + std::to_string(post) + "&b=" + encodeEveryByte(body)),
              "OK");
    EXPECT_EQ(as("tester", "xml-forum.php?m=reply&s=" + std::to_string(post) + "&messid=" + parent +
                               "&b=Antwoord"),
              "OK");

    const Delta second = check(first.checkTime);
    const auto added = second.withCode(1);
    ASSERT_EQ(added.size(), 2u);
    // The comment was written before the answer and is expected in that order. Its Reply of "0"
    // means that it answers no other comment.
    EXPECT_EQ(added[0].fields.at("Author"), "tester");
    EXPECT_EQ(added[0].fields.at("Reply"), "0");
    EXPECT_EQ(added[1].fields.at("Body"), "Antwoord");
    EXPECT_EQ(added[1].fields.at("Reply"), parent);
    const std::string mine = added[0].fields.at("MessID");
    // Read from the database and not from the check, because an XML parser turns CR LF into a
    // single LF and would hide whether the line break was kept.
    EXPECT_EQ(one("SELECT Body FROM Comments WHERE MessID = " + mine), "Nieuw é\r\n\"<b>\"")
        << "stored as UTF-8, line break as sent";

    EXPECT_EQ(as("tester", "xml-forum.php?m=edit&messid=" + mine + "&b=Anders"), "OK");
    // Starts from the second check's time, so the two comments already delivered as new do not
    // count and just the edit is left.
    const auto changed = check(second.checkTime).withCode(2);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].fields.at("MessID"), mine);
    EXPECT_EQ(changed[0].fields.at("Body"), "Anders");
    EXPECT_NE(changed[0].fields.at("Edit"), "0");
}

TEST_F(DevServerComments, TheEditorIsRefusedWhatTheServiceRefuses) {
    const std::string mod = one("SELECT Name FROM Members WHERE Moderator = 1");
    // Neither moderator, banned nor the author, so a refused edit can only be due to the comment
    // belonging to someone else.
    const std::string stranger =
        one("SELECT Name FROM Members WHERE Moderator = 0 AND Banned = 0 AND Name <> 'tester'");
    const std::string p = std::to_string(post);
    // The lowest number, while `post` is the highest, so closing this one's section leaves
    // additions to `post` possible.
    const std::string other = one("SELECT MIN(ID) FROM Posts");
    const std::string deleted =
        one("SELECT MessID FROM Comments WHERE Edited = -2 AND PostID = " + p);
    const std::string elsewhere =
        one("SELECT MessID FROM Comments WHERE Edited <> -2 AND PostID <> " + p);
    // An empty value would end up as a blank number in a request. The server could refuse that for
    // another reason, and the case would pass without testing its rule.
    ASSERT_FALSE(mod.empty() || stranger.empty() || deleted.empty() || elsewhere.empty());

    // Comments of a known age; one in a section closed afterwards, one deleted.
    const std::string fresh = written("tester", post), late = written("tester", post, 3700);
    // 3500 and 3700 seconds lie 100 seconds on either side of the hour, so a slow run does not
    // push a comment over the limit.
    const std::string nearly = written("tester", post, 3500);
    const std::string modsLate = written(mod, post, 3700);
    // Has to be written before the section is closed below: the case is about changing an existing
    // comment there.
    const std::string inLocked = written("tester", std::stoll(other));
    const std::string gone = written("tester", post);
    ASSERT_EQ(server.control("delete-comment?id=" + gone), "OK");
    ASSERT_EQ(as(mod, "xml-forum.php?m=close&id=" + other), "OK");

    // 2000 characters as sent: "é" and CR LF (two), every byte percent-encoded.
    std::string full;
    while (full.size() < 2000) full += "\xE9\xE9\xE9\r\n";
    const std::string add = "xml-forum.php?m=add&s=" + p + "&b=";
    const std::string reply = "xml-forum.php?m=reply&s=" + p + "&b=Ja&messid=";
    const std::string edit = "xml-forum.php?m=edit&b=Anders&messid=";
    const std::string count = "SELECT COUNT(*) FROM Comments";
    const std::string bodyOf = "SELECT Body FROM Comments WHERE MessID = ";
    // Counted after the comments above were written, so the cases need to add only what they store
    // themselves.
    const int before = std::stoi(one(count));

    struct Case {
        // `checkSql` runs after the request and must give `row`, so a refusal is judged by what is
        // stored as well as by the reply.
        std::string what, actor, target, reply, checkSql, row;
    };
    // The order matters, because all cases share one database. The first accepted comment makes
    // the count before + 1 and the accepted answer before + 2, so another accepted case would
    // shift every later count. The refused edits of `fresh` come before the accepted one, since
    // they expect the body to be "Eerder" still.
    const std::vector<Case> cases = {
        {"2000 characters", "tester", add + encodeEveryByte(full), "OK", count,
         std::to_string(before + 1)},
        {"2001 characters", "tester", add + encodeEveryByte(full + "x"), "ERROR", count,
         std::to_string(before + 1)},
        {"only blanks", "tester", add + "%20%0D%0A%09", "ERROR", count, std::to_string(before + 1)},
        {"no text", "tester", "xml-forum.php?m=add&s=" + p, "ERROR", count,
         std::to_string(before + 1)},
        {"an unknown post", "tester", "xml-forum.php?m=add&s=1&b=Ja", "ERROR", count,
         std::to_string(before + 1)},
        {"a post number with a letter", "tester", "xml-forum.php?m=add&s=" + p + "x&b=Ja", "ERROR",
         count, std::to_string(before + 1)},
        {"a closed section", "tester", "xml-forum.php?m=add&s=" + other + "&b=Ja", "ERROR", count,
         std::to_string(before + 1)},
        {"an answer", "tester", reply + fresh, "OK", count, std::to_string(before + 2)},
        {"an answer to a deleted comment", "tester", reply + deleted, "ERROR", count,
         std::to_string(before + 2)},
        {"an answer to another post's comment", "tester", reply + elsewhere, "ERROR", count,
         std::to_string(before + 2)},
        {"an answer to no comment", "tester", "xml-forum.php?m=reply&s=" + p + "&b=Ja", "ERROR",
         count, std::to_string(before + 2)},

        {"someone else's comment", stranger, edit + fresh, "ERROR", bodyOf + fresh, "Eerder"},
        {"a moderator, someone else's", mod, edit + fresh, "ERROR", bodyOf + fresh, "Eerder"},
        {"a blank change", "tester", "xml-forum.php?m=edit&b=%20&messid=" + fresh, "ERROR",
         bodyOf + fresh, "Eerder"},
        {"the author, fresh", "tester", edit + fresh, "OK", bodyOf + fresh, "Anders"},
        {"the author, within the hour", "tester", edit + nearly, "OK", bodyOf + nearly, "Anders"},
        {"the author, after the hour", "tester", edit + late, "TIMEOUT", bodyOf + late, "Eerder"},
        {"a moderator, after the hour", mod, edit + modsLate, "TIMEOUT", bodyOf + modsLate,
         "Eerder"},
        {"a deleted one", "tester", edit + gone, "ERROR", bodyOf + gone, "Eerder"},
        {"in a closed section", "tester", edit + inLocked, "ERROR", bodyOf + inLocked, "Eerder"},
        {"no such comment", "tester", edit + "999999999", "ERROR", count,
         std::to_string(before + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + " (" + c.actor + ")");
        EXPECT_EQ(as(c.actor, c.target), c.reply);
        EXPECT_EQ(one(c.checkSql), c.row);
    }
    // Characters as sent: "é" is two bytes of UTF-8 once stored.
    EXPECT_EQ(one("SELECT length(Body) || ' ' || length(CAST(Body AS BLOB)) FROM Comments "
                  "WHERE Author = 'tester' AND Body LIKE 'é%'"),
              "2000 3200");
}
