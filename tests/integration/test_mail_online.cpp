// Mail and the comment editor against the stand-in: fetching, keeping, sending and
// answering mail, the background check, and comments written in the editor.
#include <gtest/gtest.h>

#include "base/files.h"
#include "base/md5.h"
#include "client/client.h"
#include "devserver/sqlite_rows.h"
#include "mail/mail.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"
#include "support/hostile_values.h"
#include "support/page_check.h"
#include "support/profile_folder.h"

using namespace pzr;

namespace {

const std::string kHash = md5Hex("mail build");

// An editor window that writes `text` (and what `fill` adds) and presses "OK" once, or
// closes at once when `cancel`.
struct ScriptedEditor : EditorWindow {
    std::string text;
    // Runs after the message is set, so it can change any field of the draft, the text included.
    // Left empty, it is skipped.
    std::function<void(EditorDraft&)> fill;
    bool cancel = false;
    // The drafts as the client prepared them, before text and fill touch them; a cancelled editor
    // leaves its draft here too.
    std::vector<EditorDraft> opened;
    std::vector<SendOutcome> outcomes;
    std::vector<std::string> status;
    // True only for Sent. Failed and Closed both give false, so a test that must tell them apart
    // reads outcomes.
    bool edit(const EditorDraft& start, const Send& send) override {
        opened.push_back(start);
        if (cancel) return false;
        EditorDraft d = start;
        d.message = text;
        if (fill) fill(d);
        outcomes.push_back(send(d, {[this](const std::string& s) { status.push_back(s); }, {}}));
        return outcomes.back() == SendOutcome::Sent;
    }
};

struct MailOnline : ::testing::Test {
    test::RunningDevServer server{{"--app-hash", kHash, "--posts", "40"}};
    test::ProfileFolder folder;
    test::FakeUi ui;
    // Declared after server, folder and ui, so it is destroyed before them.
    std::unique_ptr<Client> client;
    ScriptedEditor editor;

    // The service address has to be in the environment before login builds the client. Port 0
    // means there is no server, and the failed assertion then keeps the test body from running.
    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        ::setenv("PZR_SERVICE_URL", server.url().c_str(), 1);
        login("demo", "demo");
    }
    void login(const std::string& user, const std::string& password) {
        // Ends the old client before the profile changes. Without this, make_unique would build
        // the new client while the old one was still alive on the same folder.
        client.reset();
        folder.select(user);
        folder.writeProfile(user, "[Login]\nUsername=" + user + "\nPassword=" + password +
                                      "\n[Config]\nDoNotRegister=1\n");
        client = std::make_unique<Client>(folder.dir.path(), ui, kHash);
        ASSERT_TRUE(client->start(false).storeConnected);
        // The editor belongs to one client object, so it is attached again after each login.
        client->attachEditor(&editor);
    }
    Mail& mail() { return client->mail(); }
    // A reference into the live box: a fetch or an answer changes what it shows. Copy an entry
    // that has to be compared later.
    const std::vector<MailMessage>& inbox() { return mail().box(MailBox::Inbox); }
    std::string marker() { return client->profile().settings().MailCheck; }
    // Rows hold sender, subject and body in that order, lowest Seq first, so back()[2] is the body
    // of the last mail filed for that recipient.
    std::vector<std::vector<std::string>> mails(const std::string& to) {
        return test::query(
            server.db(),
            "SELECT Sender, Subject, Body FROM Mails WHERE Recipient = '" + to + "' ORDER BY Seq");
    }
};

TEST_F(MailOnline, AFetchKeepsTheMailBeforeTheMarkerMovesOn) {
    // The inbox cannot be written: the mail is not lost, the marker stays.
    const auto inboxFile = client->profile().dataFile(".mail");
    // A directory that is not empty stands where the box file belongs, so the file can be neither
    // written nor moved into place.
    std::filesystem::create_directories(inboxFile / "in-the-way");
    EXPECT_FALSE(mail().fetch());
    EXPECT_TRUE(ui.noticed("error", "De mail kon niet worden opgeslagen"));
    // Had the marker moved, the next fetch would ask only for later mail and these messages would
    // never come again.
    EXPECT_EQ(marker(), "0");
    EXPECT_TRUE(inbox().empty());

    std::filesystem::remove_all(inboxFile);
    // With the path free, the same messages come once more, since the marker still stood at "0".
    EXPECT_EQ(mail().fetch(), " Er zijn 6 nieuwe bericht(en).");
    EXPECT_NE(marker(), "0");
    // Read back from disk, so it is the file that is checked and not the box in memory.
    EXPECT_EQ(readMailBox(inboxFile)->size(), 6u);
    // Newest first, stamps compared as text: "999999999" before "1000000000".
    EXPECT_EQ(inbox().back().Stamp, "1000000000");
    // State 1 is what a fetched mail starts with; a sent answer turns it into 2.
    for (const MailMessage& m : inbox()) EXPECT_EQ(m.MailState, 1);
    // Cut to what a record holds.
    bool longOne = false;
    for (const MailMessage& m : inbox())
        if (m.Body.size() >= 2000) {
            longOne = true;
            EXPECT_EQ(m.Body.size(), 2000u);
            EXPECT_EQ(m.Subject.size(), 250u);
        }
    // Without a long mail in the box the size checks above would never run and the test would pass
    // for nothing.
    EXPECT_TRUE(longOne);

    // Only the marker comes next time; the marker went into the profile file.
    EXPECT_EQ(mail().fetch(), kNoNewMail);
    EXPECT_NE(folder.profileText("demo").find("MailCheck=" + marker()), std::string::npos);

    // A reply that is no XML changes nothing, and the window is as before the fetch.
    struct View : MailView {
        std::string caption;
        bool checking = false;
        void setCaption(const std::string& t) override { caption = t; }
        void setStatus(const std::string&) override {}
        void setChecking(bool on) override { checking = on; }
        void showBoxes() override {}
        void present() override {}
    } view;
    mail().attachView(&view);
    const std::string before = marker();
    // The elements are never closed, so the reply breaks off halfway.
    server.forceBody("<mail><m Code=\"1\">", "match=" + test::kBase + "xml-mail.php");
    EXPECT_FALSE(mail().fetch());
    EXPECT_TRUE(ui.noticed("error", kMailUnreadable));
    EXPECT_EQ(marker(), before);
    EXPECT_EQ(inbox().size(), 6u);
    EXPECT_EQ(view.caption, " PZR Mail voor demo");
    EXPECT_FALSE(view.checking);
    server.forceBody("ERROR", "match=" + test::kBase + "xml-mail.php");
    // Cleared first, so the next check proves that this failed fetch set the caption again and did
    // not just find the earlier one.
    view.caption.clear();
    EXPECT_FALSE(mail().fetch());
    EXPECT_EQ(view.caption, " PZR Mail voor demo");
    // The view is a local of this test while the client lives on in the fixture, so it has to be
    // detached before it goes out of scope.
    mail().attachView(nullptr);
}

TEST_F(MailOnline, EveryMessagePageKeepsHostileTextAsText) {
    std::vector<MailMessage> box;
    for (size_t i = 0; i < test::kHostileValues.size(); ++i) {
        MailMessage m;
        // The states run 0, 1, 2 and round again, so entry 4 gets state 1.
        m.MailState = int32_t(i % 3);
        m.Stamp = test::hostileValue(i);
        m.Correspondent = m.Subject = test::hostileValue(i);
        // The value stands both in plain text and as the name inside a quote tag, two places a
        // page has to escape separately.
        m.Body = test::hostileValue(i) + "[b]x[/b][quote=" + test::hostileValue(i) + "]q[/quote]";
        box.push_back(m);
    }
    // Written straight to the file and loaded with readBoxes, so the values reach the pages
    // without passing through a fetch.
    ASSERT_TRUE(writeMailBox(client->profile().dataFile(".mail"), box));
    std::filesystem::create_directories(folder.dir.path() / "cache");
    mail().readBoxes();
    const PageText cache = folderAddress(folder.dir.path() / "cache");
    for (size_t i = 0; i < box.size(); ++i) {
        const auto page = mail().openMessage(MailBox::Inbox, i);
        ASSERT_TRUE(page);
        const auto problems = test::pageProblems(*readFile(page->file), {cache.str(), true});
        // The message is only built when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << "entry " << i << ": " << problems.front();
    }
    // The fetched hostile message of the stand-in too.
    ASSERT_TRUE(mail().fetch());
    for (size_t i = 0; i < inbox().size(); ++i) {
        const auto problems = test::pageProblems(
            *readFile(mail().openMessage(MailBox::Inbox, i)->file), {cache.str(), true});
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
}

TEST_F(MailOnline, SendingArchivesTheOwnTextAndRemembersTheRecipient) {
    editor.text = "Hoi\nhoe is het?";
    editor.fill = [](EditorDraft& d) { d.subject = "Vraag"; };
    // Typed in capitals on purpose: the server files the mail under its own spelling "Sjaak",
    // while the sent copy, the notice and the address book keep "SJAAK".
    client->composeMail("SJAAK");
    ASSERT_EQ(editor.outcomes, std::vector<SendOutcome>{SendOutcome::Sent});
    EXPECT_TRUE(ui.noticed("mail_out", "Je bericht is succesvol verstuurd naar SJAAK"));
    const auto got = mails("Sjaak");
    ASSERT_FALSE(got.empty());
    // Line ends go out as CR LF: the "\n" typed in the editor arrives as "\r\n", and the sent copy
    // holds the same.
    EXPECT_EQ(got.back(), (std::vector<std::string>{"demo", "Vraag", "Hoi\r\nhoe is het?"}));
    ASSERT_EQ(mail().box(MailBox::Sent).size(), 1u);
    // Refers into the sent box, so it is read before another mail is composed.
    const MailMessage& copy = mail().box(MailBox::Sent)[0];
    EXPECT_EQ(copy.Correspondent, "SJAAK");
    EXPECT_EQ(copy.Sender, "demo");
    EXPECT_EQ(copy.Body, "Hoi\r\nhoe is het?");
    EXPECT_EQ(readAddressBook(client->profile().dataFile(".book")),
              std::vector<std::string>{"SJAAK"});

    // The next editor offers the address book; an unknown name keeps the text.
    editor.fill = [](EditorDraft& d) {
        d.subject = "x";
        d.recipient = "niemand";
    };
    client->composeMail();
    EXPECT_EQ(editor.opened.back().addressBook, std::vector<std::string>{"SJAAK"});
    EXPECT_EQ(editor.outcomes.back(), SendOutcome::Failed);
    EXPECT_TRUE(ui.noticed("error", "Er is geen gebruiker met de naam \"niemand\" geregistreerd."));
    EXPECT_EQ(editor.status.back(), kRecipientUnknown);
    // Still the one mail from before: a failed send archives nothing.
    EXPECT_EQ(mail().box(MailBox::Sent).size(), 1u);

    // No subject: refused before anything is sent.
    editor.fill = [](EditorDraft& d) { d.recipient = "Sjaak"; };
    // Text and recipient are both good this time, which leaves the missing subject as the reason
    // for the refusal.
    client->composeMail();
    EXPECT_EQ(editor.outcomes.back(), SendOutcome::Failed);
    EXPECT_EQ(editor.status.back(), kNoSubject);
}

TEST_F(MailOnline, AnAnswerQuotesNamesAndMarksOnlyWhenSent) {
    ASSERT_TRUE(mail().fetch());
    // A copy, because the answer below changes the state of this entry in the box.
    const MailMessage first = inbox()[0];
    editor.cancel = true;
    client->replyToMail(0);
    ASSERT_EQ(editor.opened.size(), 1u);
    EXPECT_EQ(editor.opened[0].recipient, first.Correspondent);
    EXPECT_EQ(editor.opened[0].quotedAuthor, first.Correspondent);
    EXPECT_EQ(editor.opened[0].subject, "Re: " + first.Subject);
    EXPECT_EQ(inbox()[0].MailState, 1);  // cancelled: as it was

    editor.cancel = false;
    editor.text = "Dank je";
    client->replyToMail(0);
    ASSERT_EQ(editor.outcomes.back(), SendOutcome::Sent);
    EXPECT_EQ(inbox()[0].MailState, 2);
    const auto got = mails(first.Correspondent);
    ASSERT_FALSE(got.empty());
    // With start position 0, rfind can match only at the very beginning, so this checks that the
    // body opens with the quote.
    EXPECT_EQ(got.back()[2].rfind("[quote=" + first.Correspondent + "]", 0), 0u);
    // The sent copy survives the save that marked the answer, and the next one.
    ASSERT_TRUE(mail().saveBoxes());
    const auto sent = readMailBox(client->profile().dataFile(".sent"));
    ASSERT_EQ(sent->size(), 1u);
    // Only the member's own words are archived; the quote that went to the server is not in the
    // copy.
    EXPECT_EQ((*sent)[0].Body, "Dank je");
    EXPECT_EQ(readMailBox(client->profile().dataFile(".mail"))->at(0).MailState, 2);
}

TEST_F(MailOnline, TheBoxesStayWithTheirMember) {
    ASSERT_TRUE(mail().fetch());
    ASSERT_EQ(inbox().size(), 6u);
    login("tester", "geheim");
    EXPECT_TRUE(inbox().empty());
    // Saves tester's empty boxes. If both members shared a file, this would wipe demo's six
    // messages, and the last login would show it.
    ASSERT_TRUE(mail().saveBoxes());
    EXPECT_TRUE(readMailBox(client->profile().dataFile(".mail"))->empty());
    login("demo", "demo");
    EXPECT_EQ(inbox().size(), 6u);
}

TEST_F(MailOnline, TheBackgroundCheckRidesOnTheNextRequestAndFlashes) {
    std::vector<int> restarted;
    std::vector<bool> flashes;
    auto s1 = mail().checkTimerRestarted.listen([&](int ms) { restarted.push_back(ms); });
    auto s2 = mail().flashingChanged.listen([&](bool on) { flashes.push_back(on); });
    client->requests().GetData(server.base() + "ping.php");
    EXPECT_TRUE(restarted.empty());  // not due yet
    // Only marks the check as due; it is the next ordinary request that carries it out and
    // restarts the timer.
    mail().checkDue();
    client->requests().GetData(server.base() + "ping.php");
    EXPECT_EQ(restarted, std::vector<int>{kMailCheckIntervalMs});
    // The flash arrives through the event loop. The bound lets the test fail instead of hang when
    // it never comes.
    for (int i = 0; i < 5000 && flashes.empty(); ++i) ui.processEvents();
    EXPECT_EQ(flashes, std::vector<bool>{true});
    EXPECT_TRUE(ui.noticed("mail_in", kNewMailNotice));
    // Showing the mail window stops the flashing, which is told as a second change, to false.
    mail().present();
    EXPECT_EQ(flashes, (std::vector<bool>{true, false}));
}

TEST_F(MailOnline, ACommentWrittenInTheEditorShowsAfterTheNextCheck) {
    const int32_t post = int32_t(std::stol(
        test::query(server.db(), "SELECT MAX(ID) FROM Posts WHERE Locked = 0").at(0).at(0)));
    client->openPost().open(post, false);
    ASSERT_EQ(client->openPost().CurrentPost().ID, post);
    editor.text = "Eerste reactie\nmet twee regels";
    client->writeComment("forumpost");
    ASSERT_EQ(editor.outcomes.back(), SendOutcome::Sent);
    EXPECT_TRUE(ui.noticed("forum_ok", kCommentAdded));
    // Collects afresh at each call, so it follows the comments as they are reloaded, in the order
    // the page has them.
    auto mine = [&] {
        std::vector<Rec_Forum> own;
        for (const Rec_Forum& c : client->openPost().forum().comments)
            if (c.Author == "demo") own.push_back(c);
        return own;
    };
    ASSERT_EQ(mine().size(), 1u);
    EXPECT_NE(mine()[0].Body.find("Eerste reactie"), std::string::npos);
    EXPECT_EQ(client->openPost().ForumPage, -1);

    // Changed within the hour; an answer to it.
    editor.text = "Gewijzigd";
    // The command is a word with the message's ID straight behind it: message 12 would give
    // "edit12", and an answer to it "reply12".
    client->writeComment("edit" + mine()[0].MessID);
    EXPECT_TRUE(ui.noticed("forum_ok", kCommentChanged));
    EXPECT_NE(mine()[0].Body.find("Gewijzigd"), std::string::npos);
    editor.text = "Antwoord";
    client->writeComment("reply" + mine()[0].MessID);
    ASSERT_EQ(mine().size(), 2u);
    EXPECT_EQ(mine()[1].Reply, mine()[0].MessID);

    // Too old to change: the window closes with the notice.
    const std::string old = server.control("add-comment?post=" + std::to_string(post) +
                                           "&author=demo&body=oud&stamp=1000000000");
    // The old comment was put directly into the server, so the client does not know it, or its ID,
    // until it reloads.
    client->openPost().reloadComments();
    std::string oldId;
    for (const Rec_Forum& c : mine())
        if (c.Body == "oud") oldId = c.MessID;
    ASSERT_FALSE(oldId.empty()) << old;
    editor.text = "te laat";
    client->writeComment("edit" + oldId);
    // Closed differs from Failed: no new attempt could succeed here, while after Failed the text
    // stays for another try.
    EXPECT_EQ(editor.outcomes.back(), SendOutcome::Closed);
    EXPECT_TRUE(ui.noticed("error", "langer dan een uur geleden"));

    // An empty answer from the service is no success: the text stays.
    server.forceBody("", "match=" + test::kBase + "xml-forum.php");
    editor.text = "nog een";
    client->writeComment("forumpost");
    EXPECT_EQ(editor.outcomes.back(), SendOutcome::Failed);
}

}  // namespace

namespace {

TEST_F(MailOnline, MessageLinksLeaveOnlyForTheWebOrAPost) {
    const int32_t post =
        int32_t(std::stol(test::query(server.db(), "SELECT MAX(ID) FROM Posts").at(0).at(0)));
    // Apart from foreign schemes these are near misses: no number, a negative one, letters behind
    // the digits, and a web address with a space in it.
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "#post", "#post-1",
                                "#post12x", "#postx", "#kudos", "https://a b/"})
        EXPECT_FALSE(mail().followLink(address)) << address;
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_EQ(client->openPost().CurrentPost().ID, 0);
    // The result tells whether a post was opened, not whether the link was followed: a web link
    // goes to the browser and still gives false.
    EXPECT_FALSE(mail().followLink("https://voorbeeld.nl/"));
    EXPECT_EQ(ui.opened, std::vector<std::string>{"https://voorbeeld.nl/"});
    // Here the fragment decides: a file address is accepted because it ends in "#post" and a whole
    // number.
    EXPECT_TRUE(mail().followLink("file:///prog/cache/mail.html#post" + std::to_string(post)));
    EXPECT_EQ(client->openPost().CurrentPost().ID, post);
}

}  // namespace
