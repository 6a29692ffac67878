// Internal mail of the stand-in: the box's marker, writing to another member, the texts as
// the service hands them out, the control call that delivers mail, and the demo's mail.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <ctime>
#include <set>

#include "devserver/member_requests.h"
#include "devserver/sqlite_rows.h"
#include "support/devserver_process.h"

using namespace pzr;
using namespace pzr::test;

namespace {

// Follows mail from sender to box: members write through signed requests or the control call
// delivers, then a fetch hands the mail out and SQL on the server's database confirms what was
// stored. The server keeps a marker per member. Mode `check` answers Y while there is mail above
// it, and `read` moves it to the newest mail. What a fetch returns depends on the `lc` the client
// sends, not on that marker, so old mail can be fetched again.
const std::string kMail = "xml-mail.php";

struct Mail {
    std::string stamp, subject, from, body;
};

// An empty `newest` means that the fetch failed or had no leading entry; a box without mail gives
// "0" instead.
struct Box {
    std::string newest;  // the Stamp of the leading entry
    std::vector<Mail> mails;
};

struct DevServerMail : ::testing::Test {
    RunningDevServer server;

    void SetUp() override { ASSERT_NE(server.port(), 0); }

    // Reads the database of the fixture's server object, so it also works once that process has
    // stopped, as the upgrade test needs.
    std::string one(const std::string& sql) const { return firstValue(server, sql); }

    // A signed request of that member, as the client sends it.
    httplib::Result request(const std::string& member, const std::string& target) const {
        return memberRequest(server, member, target);
    }

    std::string as(const std::string& member, const std::string& target) const {
        auto r = request(member, target);
        // A failed connection becomes a text that no expected reply equals, so the comparison
        // fails without touching an empty result.
        return r ? r->body : "(no answer)";
    }

    // A fetch after `lc`, read as the client reads it: the leading entry, then the mail.
    Box read(const std::string& member, const std::string& lc) const {
        auto r = request(member, kMail + "?mode=read&lc=" + lc);
        Box box;
        // The empty Box makes the caller's own expectations fail, since `newest` then matches no
        // mail number.
        if (!r || r->status != 200) return box;
        EXPECT_EQ(r->get_header_value("Content-Type"), "text/xml; charset=UTF-8");
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(r->body.c_str())) << r->body;
        for (pugi::xml_node m : doc.first_child().children()) {
            // as_int also gives 0 when the attribute is missing, so an entry without a Code counts
            // as a leading one.
            if (m.attribute("Code").as_int() == 0) {
                // Holds only if this entry comes before all mail and is the only one of its kind.
                EXPECT_TRUE(box.newest.empty() && box.mails.empty()) << "one leading entry";
                box.newest = m.child("Stamp").text().get();
                continue;
            }
            EXPECT_EQ(m.attribute("Code").as_int(), 1);
            // pugixml has undone one level of escaping here. Entities still present in these
            // strings are part of the HTML text itself.
            box.mails.push_back({m.child("Stamp").text().get(), m.child("Subject").text().get(),
                                 m.child("From").text().get(), m.child("Body").text().get()});
        }
        return box;
    }

    // Delivers through the control interface; the mail's number.
    std::string deliver(const std::string& to, const std::string& subject) const {
        const std::string seq =
            server.control("mail?to=" + to + "&from=Sjaak&subject=" + subject + "&body=Hoi");
        // The number is the first line of the reply; without a line break the whole reply is
        // returned. The texts go into the address as they are, so callers must percent-encode
        // them.
        return seq.substr(0, seq.find('\n'));
    }
};

std::vector<std::string> subjects(const Box& box) {
    std::vector<std::string> out;
    for (const Mail& m : box.mails) out.push_back(m.subject);
    return out;
}

}  // namespace

TEST_F(DevServerMail, AFetchHandsOutTheMailAboveTheMarkerAndMovesIt) {
    // Must come before the first delivery. Together with the demo's seeded mail it shows that
    // boxes are kept apart.
    EXPECT_EQ(as("tester", kMail + "?mode=check"), "N");
    Box empty = read("tester", "0");
    EXPECT_EQ(empty.newest, "0");
    EXPECT_TRUE(empty.mails.empty()) << "someone else's mail";

    const std::string first = deliver("tester", "Een");
    EXPECT_EQ(as("tester", kMail + "?mode=check"), "Y");
    EXPECT_EQ(as("demo", kMail + "?mode=check"), "Y") << "the demo's seeded mail";
    Box one = read("tester", "0");
    EXPECT_EQ(one.newest, first);
    EXPECT_EQ(subjects(one), std::vector<std::string>{"Een"});
    EXPECT_EQ(as("tester", kMail + "?mode=check"), "N") << "the marker moved";

    const std::string second = deliver("tester", "Twee");
    EXPECT_EQ(as("tester", kMail + "?mode=check"), "Y");
    // With the first mail's number as `lc` only the second comes back; the first is not above it.
    Box two = read("tester", first);
    EXPECT_EQ(two.newest, second);
    EXPECT_EQ(subjects(two), std::vector<std::string>{"Twee"});
    EXPECT_EQ(as("tester", kMail + "?mode=check"), "N");

    // A client whose save failed asks again with its old marker: the same mail again.
    const std::vector<std::string> both = {"Een", "Twee"};
    // None of these is a usable mail number, and each counts as the start of the box. The last is
    // larger than 64 bits can hold; "12abc" must not be read as 12.
    for (const std::string lc : {"0", "", "abc", "-5", "12abc", "99999999999999999999"}) {
        SCOPED_TRACE("lc=" + lc);
        Box again = read("tester", lc);
        EXPECT_EQ(again.newest, second);
        EXPECT_EQ(subjects(again), both);
    }
    Box none = read("tester", second);
    // The leading entry names the newest mail even when no mail follows, so a client keeps its
    // marker.
    EXPECT_EQ(none.newest, second);
    EXPECT_TRUE(none.mails.empty());
    EXPECT_EQ(as("tester", kMail + "?mode=check"), "N");
    EXPECT_EQ(as("tester", kMail + "?mode=other"), "ERROR");
}

TEST_F(DevServerMail, WritingReachesTheMemberOfThatNameAndTheTextsArriveAsHtml) {
    const std::string copyTaker = one("SELECT Name FROM Members WHERE MailCopy = 1");
    ASSERT_FALSE(copyTaker.empty());
    // The cases below expect SENT from Sjaak and SENTCC from the copy taker, so the two must
    // differ in this column.
    ASSERT_EQ(one("SELECT MailCopy FROM Members WHERE Name = 'Sjaak'"), "0");
    // As the client sends it: an "&" right after "?", every byte of the texts encoded.
    auto write = [&](const std::string& to, const std::string& subject, const std::string& body) {
        // Encoding all bytes keeps "&", line breaks and Windows-1252 characters from breaking up
        // the query. The "&" after "?" makes an empty first parameter that the server has to skip.
        return as("tester", kMail + "?&mode=write&to=" + encodeEveryByte(to) +
                                "&s=" + encodeEveryByte(subject) + "&b=" + encodeEveryByte(body));
    };
    // Five bytes a round, so 400 rounds give exactly 2000, the longest body accepted; the case
    // with one "x" more is refused.
    std::string full;  // 2000 characters as sent, "é" and CR LF (two)
    while (full.size() < 2000) full += "\xE9\xE9\xE9\r\n";
    const std::string subject = "<b>\"Hoi\" & \x80</b>";  // Windows-1252
    // Holds both kinds of line break and an entity typed by the sender, which must come out as
    // text and not as a bare "&".
    const std::string body = "Regel 1\r\nRegel <2>\nRegel 3 &amp;";

    struct Case {
        std::string what, to, subject, body, reply;
    };
    const std::vector<Case> cases = {
        {"a member", "sjaak", subject, body, "SENT"},
        {"the name in capitals", "SJAAK", "Lang", full, "SENT"},
        {"a member who takes a copy", copyTaker, "Kopie", "Hoi", "SENTCC"},
        {"the longest subject", "Sjaak", std::string(250, 's'), "Hoi", "SENT"},
        {"no such member", "niemand", "Hoi", "Hoi", "NOTFOUND"},
        {"no name", "", "Hoi", "Hoi", "NOTFOUND"},
        {"no subject", "Sjaak", "", "Hoi", "ERROR"},
        {"a blank body", "Sjaak", "Hoi", " \r\n\t", "ERROR"},
        {"a body too long", "Sjaak", "Hoi", full + "x", "ERROR"},
        {"a subject too long", "Sjaak", std::string(251, 's'), "Hoi", "ERROR"},
    };
    const int64_t before = int64_t(std::time(nullptr));
    // The order counts: the mails checked by index below are the first two of this list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(write(c.to, c.subject, c.body), c.reply);
    }
    EXPECT_EQ(as("tester", kMail + "?&mode=write&s=Hoi&b=Hoi"), "NOTFOUND");
    // Three to Sjaak and one to the copy taker. The six refused cases and the copy itself add no
    // row under this sender.
    EXPECT_EQ(one("SELECT COUNT(*) FROM Mails WHERE Sender = 'tester'"), "4");

    const Box box = read("sjaak", "0");
    ASSERT_EQ(box.mails.size(), 3u);
    const Mail& m = box.mails[0];
    EXPECT_EQ(m.from, "tester");
    EXPECT_EQ(m.subject, "&lt;b&gt;&quot;Hoi&quot; &amp; €&lt;/b&gt;");
    EXPECT_EQ(m.body, "Regel 1<br />Regel &lt;2&gt;<br />Regel 3 &amp;amp;");
    // Stamps are whole seconds, so the mail's must lie between the clock before the first write
    // and the clock now, both included.
    EXPECT_GE(std::stoll(m.stamp), before);
    EXPECT_LE(std::stoll(m.stamp), int64_t(std::time(nullptr)));
    // 2000 characters as sent: 1200 "é" and 400 line breaks, each now "<br />".
    EXPECT_EQ(box.mails[1].body.size(), 1200 * 2 + 400 * 6);
    EXPECT_EQ(one("SELECT Recipient FROM Mails WHERE Subject = 'Lang'"), "Sjaak")
        << "the name as the member has it";
}

TEST_F(DevServerMail, TheControlCallDeliversAnyMailAndForcedRepliesReachTheBox) {
    const std::string seq = deliver("TESTER", "Via%20de%20controle");
    ASSERT_FALSE(seq.empty());
    // Both columns are joined into one value because `one` returns only the first. The recipient
    // is stored as "tester" although "TESTER" was asked.
    EXPECT_EQ(one("SELECT Recipient || '|' || Sender FROM Mails WHERE Seq = " + seq),
              "tester|Sjaak");
    // A body too long for an address comes as the body of a POST, any stamp and sender.
    const std::string longBody(20000, 'x');
    auto posted = server.client().Post("/__control/mail?to=tester&from=%3Cb%3Eiemand&stamp=5",
                                       longBody, "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200);

    struct Bad {
        std::string query;
        int status;
    };
    // The 400s are a missing sender, an empty one, a stamp that is no number and an unknown
    // parameter. The 404 is a well-formed call for a member who doesn't exist.
    for (const Bad& b : std::vector<Bad>{{"mail?to=tester", 400},
                                         {"mail?to=tester&from=", 400},
                                         {"mail?to=tester&from=x&stamp=gisteren", 400},
                                         {"mail?to=tester&from=x&colour=red", 400},
                                         {"mail?to=niemand&from=x", 404}}) {
        auto r = server.client().Get("/__control/" + b.query);
        ASSERT_TRUE(r) << b.query;
        EXPECT_EQ(r->status, b.status) << b.query;
    }

    // Both replies wait for this path alone and are used in order: the message by the first fetch,
    // the 503 by the second.
    ASSERT_EQ(server.control("next?match=" + kBase + kMail + "&body=MSG%20Onderhoud"), "OK");
    ASSERT_EQ(server.control("next?match=" + kBase + kMail + "&status=503"), "OK");
    EXPECT_EQ(server.ping(), "OK") << "only the mail box is forced";
    EXPECT_EQ(as("tester", kMail + "?mode=read&lc=0"), "MSG Onderhoud");
    auto failed = request("tester", kMail + "?mode=read&lc=0");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    EXPECT_EQ(as("tester", kMail + "?mode=check"), "Y") << "a forced reply moves no marker";

    const Box box = read("tester", "0");
    ASSERT_EQ(box.mails.size(), 2u);
    EXPECT_EQ(box.mails[0].subject, "Via de controle");
    // The mail with stamp 5 still comes second: the box is ordered by delivery, not by stamp.
    EXPECT_EQ(box.mails[1].stamp, "5");
    EXPECT_EQ(box.mails[1].from, "<b>iemand") << "a sender's name as given";
    EXPECT_EQ(box.mails[1].body, longBody);
}

TEST_F(DevServerMail, TheDemoMemberHasMailThatTriesTheClient) {
    const Box box = read("demo", "0");
    ASSERT_GE(box.mails.size(), 5u);
    EXPECT_EQ(box.newest, one("SELECT MAX(Seq) FROM Mails WHERE Recipient = 'demo'"));
    std::set<std::string> stamps;
    bool hostile = false, markup = false, longest = false;
    for (const Mail& m : box.mails) {
        SCOPED_TRACE(m.subject);
        stamps.insert(m.stamp);
        EXPECT_FALSE(one("SELECT Name FROM Members WHERE Name = '" + m.from + "'").empty());
        EXPECT_EQ(m.subject.find('<'), std::string::npos) << "markup is written as entities";
        EXPECT_EQ(m.body.find("<script"), std::string::npos);
        // All four pieces have to be in the same mail; spread over several mails they don't count.
        hostile |= m.body.find("&lt;script&gt;") != std::string::npos &&
                   m.body.find("[url=javascript:") != std::string::npos &&
                   m.body.find("&amp;#0;") != std::string::npos &&
                   m.body.find("€") != std::string::npos;
        const size_t pzr = m.body.find("[pzr]");
        if (pzr != std::string::npos && m.body.find("[quote=Jan]") != std::string::npos) {
            // Cuts out what stands between the tags, 5 being the length of "[pzr]". In
            // "[pzr]123[/pzr]" the closing tag is at 8, so 8 - 0 - 5 = 3 characters from position
            // 5 give "123".
            const std::string id = m.body.substr(pzr + 5, m.body.find("[/pzr]") - pzr - 5);
            markup = !one("SELECT ID FROM Posts WHERE ID = '" + id + "'").empty();
        }
        // A subject of 300 is longer than the 250 a member may write, so the client also meets
        // mail beyond that limit.
        longest |= m.subject.size() == 300 && m.body.size() >= 2300;
    }
    EXPECT_TRUE(hostile && markup && longest);
    // One second apart but 9 and 10 digits long: compared as text, the later stamp would sort
    // before the earlier one.
    EXPECT_TRUE(stamps.count("999999999") && stamps.count("1000000000"));
}

TEST_F(DevServerMail, AnOlderDatabaseGainsMailAndTheDemoMembersBox) {
    // The process has to be gone before its tables are changed underneath it.
    ASSERT_EQ(server.stop(), 0);
    ASSERT_TRUE(
        execute(server.db(), kUndoPublishing +
                                 "DROP TABLE Mails; ALTER TABLE Members DROP COLUMN MailMarker; "
                                 "ALTER TABLE Members DROP COLUMN MailCopy; "
                                 "UPDATE Meta SET Value = '4' WHERE Key = 'schema'"));
    // Opens the same file, and its start brings the schema from 4 to 7. `one` still finds the
    // result through the first server's path.
    RunningDevServer again({"--db", server.db().string()});
    ASSERT_NE(again.port(), 0);
    EXPECT_EQ(one("SELECT Value FROM Meta WHERE Key = 'schema'"), "7");
    EXPECT_NE(one("SELECT COUNT(*) FROM Mails WHERE Recipient = 'demo'"), "0");
    auto r = again.signedGet(kBase + kMail + "?&mode=write&to=demo&s=Hoi&b=Hoi");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "SENT");
}
