// One's own posts and PAR requests against the stand-in: the MyPZR list and what is done
// with a post from it, PAR requests and offers from a post's page, the PAR policy, and a
// post published, updated into the store and found again.
#include <gtest/gtest.h>

#include "base/files.h"
#include "base/ini.h"
#include "base/md5.h"
#include "base/text.h"
#include "browse/headless_view.h"
#include "client/client.h"
#include "devserver/sqlite_rows.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"

using namespace pzr;

namespace {

const std::string kHash = md5Hex("own posts build");

// The dialogs, answered as a test wants.
struct ScriptedDialogs : PublishDialogs {
    // One entry for each dialog in the order they opened, such as "par2", "blocksize" or "policy
    // 12", so a test can check the order as well as the kind.
    std::vector<std::string> shown;
    // Left empty, the dialog is only recorded, as if the member gave no answer.
    std::function<void()> blockSize;
    std::function<void(const std::string&)> deleteReason;
    void showParDialog(const ParDialog& d) override {
        shown.push_back("par" + std::to_string(d.mode));
    }
    void askBlockSize() override {
        shown.push_back("blocksize");
        if (blockSize) blockSize();
    }
    void askDeleteReason(const std::string& id) override {
        // Recorded before the callback runs, so a dialog opened from within it is listed after
        // this one.
        shown.push_back("delete " + id);
        if (deleteReason) deleteReason(id);
    }
    void editParPolicy(const std::string& id) override { shown.push_back("policy " + id); }
    void showReceivedKudos(int kudos) override {
        shown.push_back("kudos " + std::to_string(kudos));
    }
};

struct OwnPostsOnline : ::testing::Test {
    test::RunningDevServer server{{"--app-hash", kHash, "--posts", "40"}};
    test::ProfileFolder folder;
    test::FakeUi ui;
    HeadlessBrowseView view;
    ScriptedDialogs dialogs;
    // Declared last, so it is destroyed first, while the server, the ui, the view and the dialogs
    // it was given still exist.
    std::unique_ptr<Client> client;

    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        ::setenv("PZR_SERVICE_URL", server.url().c_str(), 1);
        ::setenv("PZR_STATIC_URL", server.url().c_str(), 1);
        ::setenv("PZR_FORUM_URL", server.url().c_str(), 1);
        folder.select("demo");
        folder.writeProfile("demo",
                            "[Login]\nUsername=demo\nPassword=demo\n[Config]\nDoNotRegister=1\n");
        // Built only after the three addresses are in the environment and the profile is on disk.
        client = std::make_unique<Client>(folder.dir.path(), ui, kHash);
        client->browser().attachView(view);
        ASSERT_TRUE(client->start(false).storeConnected);
        client->attachPublishDialogs(&dialogs);
    }
    test::Rows db(const std::string& sql) { return test::query(server.db(), sql); }
    // Counts from the highest ID down: 0 is the newest post. Status -2 is what a deletion leaves
    // behind, so such posts are skipped. With too few posts at() throws and the test fails.
    std::string ownPost(int nth) {
        return db("SELECT ID FROM Posts WHERE Poster = 'demo' AND Status <> -2 ORDER BY ID DESC")
            .at(size_t(nth))
            .at(0);
    }
    bool update() {
        bool done = false;
        // Listening starts before the update does, so an update that finishes at once is not
        // missed.
        const Subscription following = client->update().finished.listen([&] { done = true; });
        client->startUpdate();
        // The bound makes an update that never ends return false instead of hanging the test.
        for (int i = 0; i < 20000 && !done; ++i) ui.processEvents();
        return done;
    }
};

TEST_F(OwnPostsOnline, TheListShowsStoresAndCountsWhatIsNew) {
    const std::string id = ownPost(0);
    const int64_t kudos = leadingInteger(
        db("SELECT COALESCE(SUM(Kudos), 0) FROM PostKudos WHERE PostID = " + id).at(0).at(0));
    // Keeps the count written below above zero.
    ASSERT_GT(kudos, 2);
    IniFile seen;
    // Written before the list is fetched, as the counts seen last time: with 7 kudos on the server
    // this stores 5, and the list must then report 2 new ones.
    seen.writeInteger(id, "Kudos", kudos - 2);
    ASSERT_TRUE(seen.save(client->profile().dataFile(".mypzr")));

    ASSERT_TRUE(client->ownPosts().show());
    const Browser& browser = client->browser();
    EXPECT_EQ(browser.listKind(), kMyPZRList);
    EXPECT_FALSE(client->activity().listBusy);
    const auto& rows = browser.rows();
    // All of the member's posts count here, deleted ones too, unlike in ownPost.
    ASSERT_EQ(std::to_string(rows.size()),
              db("SELECT COUNT(*) FROM Posts WHERE Poster = 'demo'").at(0).at(0));
    for (const ListRow& r : rows) EXPECT_EQ(r.Poster, "demo");
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const ListRow& r) { return std::to_string(r.ID) == id; });
    // Has to stop the test, since the iterator is dereferenced next.
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->Kudos, kudos);
    EXPECT_EQ(row->KudosNew, 2);
    // Stored as a post of the store, with its tags enclosed and its own rating.
    Query stored = client->store().query(
        {"SELECT Poster, Tags, Rating FROM PZRPosts WHERE ID = ?", {leadingInteger(id)}});
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.text("Poster"), "demo");
    EXPECT_EQ(stored.text("Tags"), db("SELECT Tags FROM Posts WHERE ID = " + id).at(0).at(0));
    EXPECT_EQ(std::to_string(stored.integer("Rating")),
              db("SELECT Rating FROM Posts WHERE ID = " + id).at(0).at(0));
}

TEST_F(OwnPostsOnline, AFailedListLeavesTheListFreeAndTheLoginAlone) {
    // A failure word, a refused login and XML that breaks off. Even the second must not raise the
    // login notice.
    for (const char* body : {"ERROR", "UNAUTH", "<MyPZR><Info/><Post ID=\"1\">"}) {
        server.forceBody(body, "match=" + test::kBase + "xml-mypzr.php");
        // Cleared each round, so the check below sees only what this reply caused.
        ui.notices.clear();
        EXPECT_FALSE(client->ownPosts().show()) << body;
        EXPECT_TRUE(client->browser().rows().empty()) << body;
        EXPECT_FALSE(client->activity().listBusy) << body;
        EXPECT_FALSE(ui.noticed("error", kFailAuthNotice)) << body;
    }
    // A store that refuses the rows: told once a row, not as a refused login; the list
    // still shows them.
    client->store().exec(
        {"CREATE TRIGGER refuse BEFORE INSERT ON PZRPosts BEGIN "
         "SELECT RAISE(ABORT, 'nee'); END",
         {}});
    ui.notices.clear();
    // The forced replies are used up by now, so the real list comes in and only the store fails.
    ASSERT_TRUE(client->ownPosts().show());
    const auto count = client->browser().rows().size();
    ASSERT_GT(count, 0u);
    EXPECT_EQ(size_t(std::count(ui.notices.begin(), ui.notices.end(),
                                std::pair<std::string, std::string>{"error", kOwnPostNotStored})),
              count);
    EXPECT_FALSE(ui.noticed("error", kFailAuthNotice));
    // RAISE(ABORT) undoes the one statement but leaves an open transaction open, so the client has
    // to end it itself.
    EXPECT_FALSE(client->store().inTransaction());
}

TEST_F(OwnPostsOnline, StatusChangeThanksForKudosAndAsksThePolicy) {
    const std::string id = ownPost(0);
    // A single answer is queued: the first call takes the Cancel and sends nothing, the second
    // finds the queue empty and goes through.
    ui.answers = {UiPort::Answer::Cancel};
    client->ownPosts().changeStatus(id, "Zeker?");
    EXPECT_EQ(server.requestsTo("xml-mypzr.php?mode=update"), 0u);

    client->ownPosts().changeStatus(id, "Zeker?");
    EXPECT_EQ(db("SELECT Status FROM Posts WHERE ID = " + id).at(0).at(0), "-1");
    // The order matters: first the thanks for the kudos, then the question about the policy.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[0].starts_with("kudos "));
    EXPECT_EQ(dialogs.shown[1], "policy " + id);
    EXPECT_EQ(client->browser().listKind(), kMyPZRList);  // the list again
}

TEST_F(OwnPostsOnline, DeletionTakesAReasonAndForgetsTheSeenCounts) {
    const std::string id = ownPost(1);
    IniFile seen;
    seen.writeInteger(id, "Kudos", 1);
    // A second post that is not deleted; its section has to survive.
    seen.writeInteger("77", "Kudos", 1);
    ASSERT_TRUE(seen.save(client->profile().dataFile(".mypzr")));
    std::string refusal;
    // 256 characters are one refusal too long to send: the reason text comes back through the
    // pointer and no request leaves.
    EXPECT_FALSE(client->ownPosts().remove(id, std::string(256, 'x'), &refusal));
    EXPECT_EQ(refusal, kDeleteReasonTooLong);
    EXPECT_EQ(server.requestsTo("mode=delete"), 0u);

    dialogs.deleteReason = [&](const std::string& post) {
        // The blanks at both ends are trimmed, while the ampersand, the quotes and the percent
        // sign must come through the request unharmed.
        EXPECT_TRUE(client->ownPosts().remove(post, "  Dubbel & \"fout\" 100%  "));
    };
    client->ownPosts().askRemove(id);
    EXPECT_EQ(db("SELECT Status, Reason FROM Posts WHERE ID = " + id),
              (test::Rows{{"-2", "Dubbel & \"fout\" 100%"}}));
    const IniFile after = IniFile::load(client->profile().dataFile(".mypzr"));
    EXPECT_FALSE(after.hasSection(id));
    EXPECT_TRUE(after.hasSection("77"));
    EXPECT_EQ(client->browser().listKind(), kMyPZRList);
}

TEST_F(OwnPostsOnline, ParRequestsFromThePostsPage) {
    // Fills the local store, which the title change and the opening of the post below both need.
    ASSERT_TRUE(update());
    // Somebody else's post without PARs: the later offer has to be the first one, or no block size
    // would be asked.
    const std::string id =
        db("SELECT ID FROM Posts WHERE Poster <> 'demo' AND Status >= 0 AND Block = 0 AND "
           "ParType = 0 AND Pars = 0 ORDER BY ID DESC LIMIT 1")
            .at(0)
            .at(0);
    // A title that must stay text in the dialog's page.
    client->store().exec(
        {"UPDATE PZRPosts SET Title = ? WHERE ID = ?",
         {std::string("<script>x()</script>&lt;b&gt;{START_PAR}"), leadingInteger(id)}});
    const std::filesystem::path cache = folder.dir.path() / "cache";
    std::filesystem::create_directories(cache);
    // Only the templates for modes 2 (a request) and 3 (an offer) are put in place, so mode 0
    // finds none.
    for (const char* t : {"par_req2.dat", "par_rep2.dat"})
        std::filesystem::copy_file(std::filesystem::path(PZR_DIST) / "cache" / t, cache / t);
    client->openPost().open(int32_t(leadingInteger(id)), false);
    ParRequests& par = client->parRequests();
    EXPECT_FALSE(par.compose(0));  // no template: told, no dialog
    EXPECT_TRUE(ui.noticed("error", kParTemplateMissing));

    auto dialog = par.compose(2);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->ownRequest);
    std::string page = readFile(dialog->file).value_or("");
    // The tag in the title is escaped, and the part that was already escaped is not escaped twice:
    // "&lt;b&gt;" stays as it is.
    EXPECT_NE(page.find("&lt;script&gt;x()&lt;/script&gt;&lt;b&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<script>x()"), std::string::npos);
    EXPECT_NE(page.find("value=\"0\""), std::string::npos);  // the title took no number

    // The mark ties a link to the page it was made for; one number off and the link is refused.
    EXPECT_FALSE(par.follow(*dialog, dialog->mark + 1, "#ok5"));  // another page's link
    EXPECT_FALSE(par.follow(*dialog, dialog->mark, "#request"));
    // The number behind "#ok" is the amount asked for, here 5.
    EXPECT_TRUE(par.follow(*dialog, dialog->mark, "#ok5"));
    EXPECT_EQ(db("SELECT N FROM ParEntries WHERE Kind = 5 AND Name = 'demo' AND PostID = " + id),
              (test::Rows{{"5"}}));

    // Asked before: the page starts at that number and the request is changed.
    dialog = par.compose(2);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->ownRequest);
    page = readFile(dialog->file).value_or("");
    EXPECT_NE(page.find("value=\"5\""), std::string::npos);
    EXPECT_TRUE(par.follow(*dialog, dialog->mark, "#ok8"));
    // Exactly one: the first request went out without the update flag, the changed one with it.
    EXPECT_EQ(server.requestsTo("mode=req&update=true"), 1u);
    EXPECT_EQ(db("SELECT N FROM ParEntries WHERE Kind = 5 AND Name = 'demo' AND PostID = " + id),
              (test::Rows{{"8"}}));

    // An offer of nothing leaves; the first offer on a post without PARs sets the size.
    dialog = par.compose(3);
    ASSERT_TRUE(dialog);
    // True although nothing is sent: the link was dealt with, there was just nothing to offer.
    EXPECT_TRUE(par.follow(*dialog, dialog->mark, "#ok0"));
    EXPECT_EQ(server.requestsTo("mode=rep"), 0u);
    dialogs.blockSize = [&] {
        EXPECT_FALSE(par.sendBlockSize("geen"));  // nothing to send: the dialog stays
        // The dots are thousands separators and are dropped, so the server stores 1024000.
        EXPECT_TRUE(par.sendBlockSize("1.024.000"));
    };
    // The block size dialog opens inside this call and is answered before it returns.
    EXPECT_TRUE(par.follow(*dialog, dialog->mark, "#ok9"));
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"blocksize"}));
    EXPECT_EQ(db("SELECT BlockSize FROM Posts WHERE ID = " + id), (test::Rows{{"1024000"}}));

    // "ERROR" is told by the request layer alone; another answer gets the server's box.
    const size_t boxes = ui.messages.size();
    server.forceBody("ERROR", "match=" + test::kBase + "xml-par.php");
    // True again: the result says that the link was handled, not that the server agreed.
    EXPECT_TRUE(par.follow(*dialog, dialog->mark, "#ok3"));
    EXPECT_EQ(ui.messages.size(), boxes);
    server.forceBody("NEE", "match=" + test::kBase + "xml-par.php");
    EXPECT_TRUE(par.follow(*dialog, dialog->mark, "#ok3"));
    ASSERT_EQ(ui.messages.size(), boxes + 1);
    EXPECT_EQ(ui.messages.back().text, kParServerProblem);
}

TEST_F(OwnPostsOnline, ThePolicyIsReadAndSet) {
    const std::string id = ownPost(0);
    ASSERT_TRUE(setParPolicy(client->requests(), ui, id, {true, "12", "384.000", 3}));
    EXPECT_EQ(db("SELECT ParType, Pars, BlockSize FROM Posts WHERE ID = " + id),
              (test::Rows{{"0", "12", "384000"}}));
    // Read back through the client as well, so writing and reading are shown to agree: "384.000"
    // went in and "384000" comes out.
    const ParPolicy read = readParPolicy(client->requests(), id);
    EXPECT_TRUE(read.par2);
    EXPECT_EQ(read.blocks, "12");
    EXPECT_EQ(read.blockSize, "384000");
    // A refused size sends nothing.
    const size_t sent = server.requestsTo("block=");
    EXPECT_FALSE(setParPolicy(client->requests(), ui, id, {true, "12", "325002", 3}));
    // Compared with the count from just before, because the accepted policy above already made
    // such a request.
    EXPECT_EQ(server.requestsTo("block="), sent);
    ASSERT_TRUE(setParPolicy(client->requests(), ui, id, {false, "12", "0", 0}));
    EXPECT_FALSE(readParPolicy(client->requests(), id).par2);
}

TEST_F(OwnPostsOnline, APublishedPostIsFoundInTheListAndInMyPZR) {
    // Brings the store up to date first, so that the second update has to fetch the new post.
    ASSERT_TRUE(update());
    Publisher publisher(client->requests(), ui, &client->profile());
    PostDraft d;
    d.title = "eigen spot van vandaag";
    d.scheme = 1;
    d.baseName = "Eigen.Spot";
    d.subcategory = 1;
    d.tag = "mijn;tag";
    d.groups = {db("SELECT MIN(ID) FROM Newsgroups").at(0).at(0)};
    // A successful submit leaves the new post's ID in d.editing, which the checks below rely on.
    ASSERT_EQ(publisher.submit(d, {}), PublishOutcome::Done);
    EXPECT_EQ(IniFile::load(client->profile().profileFile()).readString("PostSettings", "Tag", ""),
              "mijn;tag");
    EXPECT_EQ(lastPostTag(client->profile()), "mijn;tag");

    ASSERT_TRUE(update());
    // Only the beginning of the title, in lower case; the service stored it with a capital, as
    // "Eigen spot van vandaag".
    client->browser().setSearchText("eigen spot van");
    client->browser().searchLocal();
    // Refers to the browser's own rows, so it is read before show() puts another list there.
    const auto& found = client->browser().rows();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].ID, d.editing);
    EXPECT_EQ(found[0].Title, "Eigen spot van vandaag");

    ASSERT_TRUE(client->ownPosts().show());
    const auto& own = client->browser().rows();
    // Edit must be set too: the post has to be listed as one the member can change.
    EXPECT_NE(std::find_if(own.begin(), own.end(),
                           [&](const ListRow& r) { return r.ID == d.editing && r.Edit; }),
              own.end());
    // The form opens on it as the service has it.
    const auto draft = client->loadOwnPost(d.editing, publisher);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->title, "Eigen spot van vandaag");
    EXPECT_EQ(draft->baseName, "Eigen.Spot");
}

}  // namespace
