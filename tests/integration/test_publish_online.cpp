// Publishing against the stand-in: a post announced with its follow-ups, the service's
// refusals, and a post of one's own read back for the edit form.
#include <gtest/gtest.h>

#include "base/md5.h"
#include "client/client.h"
#include "devserver/sqlite_rows.h"
#include "publish/post_form.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"

using namespace pzr;

namespace {

const std::string kHash = md5Hex("publish build");

struct PublishOnline : ::testing::Test {
    test::RunningDevServer server{{"--app-hash", kHash, "--posts", "40"}};
    test::ProfileFolder folder;
    test::FakeUi ui;
    std::unique_ptr<Client> client;
    std::unique_ptr<Publisher> publisher;
    std::vector<std::string> status;

    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        ::setenv("PZR_SERVICE_URL", server.url().c_str(), 1);
        folder.select("tester");
        folder.writeProfile(
            "tester", "[Login]\nUsername=tester\nPassword=geheim\n[Config]\nDoNotRegister=1\n");
        client = std::make_unique<Client>(folder.dir.path(), ui, kHash);
        ASSERT_TRUE(client->start(false).storeConnected);
        publisher = std::make_unique<Publisher>(client->requests(), ui);
    }
    // A draft that passes the checks; each test changes only what it is about. The percent sign
    // and line break in the description must survive the trip, and the group is one the service
    // knows.
    PostDraft draft(const std::string& title) {
        PostDraft d;
        d.title = title;
        d.scheme = 1;
        d.baseName = "Mijn.Spot";
        d.files = 12;
        d.subcategory = 1;
        d.description = "Regel een\nmet 100% echte tekst";
        d.groups = {test::query(server.db(), "SELECT MIN(ID) FROM Newsgroups").at(0).at(0)};
        return d;
    }
    // The draft is passed by reference because a successful add writes the new post's ID into
    // `editing`, and a later submit of the same draft then changes that post. Only the status
    // callback is filled in.
    PublishOutcome submit(PostDraft& d) {
        return publisher->submit(d,
                                 {[this](const std::string& s) { status.push_back(s); }, {}, {}});
    }
    // The name goes into the SQL as it is, so pass plain column names only. A missing row makes
    // at(0) throw, which fails the test.
    std::string column(int32_t id, const std::string& name) {
        return test::query(server.db(),
                           "SELECT " + name + " FROM Posts WHERE ID = " + std::to_string(id))
            .at(0)
            .at(0);
    }
};

TEST_F(PublishOnline, APostGoesOutWithItsDescriptionAndTracks) {
    PostDraft d = draft("mijn eerste spot");
    ASSERT_EQ(submit(d), PublishOutcome::Done);
    EXPECT_TRUE(ui.noticed("succes", kPostAdded));
    ASSERT_GT(d.editing, 0);
    // The title was sent with a small first letter and is stored with a capital.
    EXPECT_EQ(column(d.editing, "Title"), "Mijn eerste spot");
    EXPECT_EQ(column(d.editing, "Description"), "Regel een\nmet 100% echte tekst");
    EXPECT_EQ(column(d.editing, "DetailsDone"), "1");

    // An audio post with its track list.
    PostDraft audio = draft("Album");
    audio.category = 1;
    audio.scheme = kTrackListScheme;
    audio.baseName.clear();
    // The playlist's "#" lines are skipped and the folder is cut from the path, so "C:\m\01
    // Een.mp3" becomes the track "01 Een.mp3".
    audio.tracks =
        readPlaylist("#EXTM3U\n#EXTINF:1,a\nC:\\m\\01 Een.mp3\n#EXTINF:1,b\n02 Twee.mp3\n");
    ASSERT_EQ(submit(audio), PublishOutcome::Done);
    EXPECT_EQ(test::query(server.db(), "SELECT Title FROM Tracks WHERE PostID = " +
                                           std::to_string(audio.editing) + " ORDER BY N"),
              (test::Rows{{"01 Een.mp3"}, {"02 Twee.mp3"}}));
    // The draft still says 12 files; the stored number comes from the two tracks.
    EXPECT_EQ(column(audio.editing, "Files"), "2");

    // The same title again is a duplicate: the form closes, nothing more is sent.
    PostDraft again = draft("Mijn eerste spot");
    EXPECT_EQ(submit(again), PublishOutcome::Closed);
    EXPECT_TRUE(ui.noticed("error", kDuplicatePost));
    EXPECT_EQ(again.editing, 0);
}

TEST_F(PublishOnline, RefusalsAndFailuresKeepTheFormAndSendNoFollowUps) {
    // Checks that stop before any request.
    PostDraft four = draft("Vier groepen");
    // One group more than the three allowed. The refusal is told through the status callback and
    // not as a notice.
    four.groups = {"1", "2", "3", "4"};
    EXPECT_EQ(submit(four), PublishOutcome::Refused);
    EXPECT_EQ(status.back(), " Je mag maximaal 3 nieuwsgroepen selecteren.");
    PostDraft link = draft("Met link");
    link.description = "zie www.voorbeeld.nl";
    EXPECT_EQ(submit(link), PublishOutcome::Refused);
    EXPECT_EQ(server.requestsTo("xml-post.php"), 0u);

    struct Case {
        const char* reply;
        PublishOutcome outcome;
        const char* notice;
    };
    // A null notice means that none is checked. "1abc" starts like a post ID but is not a number,
    // so it must not be taken for one.
    const Case cases[] = {
        {"ERROR", PublishOutcome::Failed, nullptr},
        {"RROR", PublishOutcome::Failed, kPostReplyUnreadable},
        {"1abc", PublishOutcome::Failed, kPostReplyUnreadable},
        {"CNORIGHTS", PublishOutcome::Closed, kNoPostingRights},
    };
    for (const Case& c : cases) {
        ui.notices.clear();
        server.forceBody(c.reply, "match=" + test::kBase + "xml-post.php");
        PostDraft d = draft("Geweigerd");
        EXPECT_EQ(submit(d), c.outcome) << c.reply;
        if (c.notice) {
            EXPECT_TRUE(ui.noticed("error", c.notice)) << c.reply;
        }
        EXPECT_EQ(d.editing, 0) << c.reply;
        // Follow-up requests carry "section=". Without a valid ID from the add there is no post
        // they could belong to.
        EXPECT_EQ(server.requestsTo("section="), 0u) << c.reply;
    }
    EXPECT_EQ(server.requestsTo("RROR"), 0u);

    // A follow-up that fails is told; the next try changes the post already made.
    server.forceBody("ERROR", "match=" + test::kBase + "xml-post.php%3Fm%3Dupd");
    // In the match above, %3F and %3D stand for "?" and "=", so the forced error meets only the
    // m=upd requests. The add itself succeeds, which is why `editing` is set although the outcome
    // is Failed.
    PostDraft d = draft("Halverwege");
    EXPECT_EQ(submit(d), PublishOutcome::Failed);
    EXPECT_TRUE(ui.noticed("error", kPostPartsFailed));
    ASSERT_GT(d.editing, 0);
    const size_t adds = server.requestsTo("m=add");
    EXPECT_EQ(submit(d), PublishOutcome::Done);
    // The draft kept the ID from the first try, so the second submit sends no new add and the
    // title exists once in the database.
    EXPECT_EQ(server.requestsTo("m=add"), adds);
    EXPECT_EQ(test::query(server.db(), "SELECT COUNT(*) FROM Posts WHERE Title = 'Halverwege'")
                  .at(0)
                  .at(0),
              "1");
}

TEST_F(PublishOnline, AModeratedMemberIsToldItWaitsForAModerator) {
    // The member is set to moderated after the login; the post is still accepted, but with another
    // notice and stored with Status 0.
    server.control("member?name=tester&moderated=1");
    PostDraft d = draft("Ter beoordeling");
    ASSERT_EQ(submit(d), PublishOutcome::Done);
    EXPECT_TRUE(ui.noticed("succes", kPostToModerator));
    EXPECT_EQ(column(d.editing, "Status"), "0");
}

TEST_F(PublishOnline, AnOwnPostReadsBackForTheEditForm) {
    PostDraft d = draft("Terug te lezen");
    d.webLink = "voorbeeld.nl/info?a=1&b=2";
    d.image = "img.invalid/plaatje.jpg";
    d.tag = "eigen";
    d.ticks = {{{2}, {}, {}}};
    ASSERT_EQ(submit(d), PublishOutcome::Done);
    // The row carries only the ID, link, file name and groups. The title, description and ticks
    // checked below are not in it, so they have to come from the load.
    ListRow row;
    row.ID = d.editing;
    row.Link = column(d.editing, "Link");
    row.FName = column(d.editing, "FName");
    row.Groups = column(d.editing, "Groups");
    const auto loaded = publisher->load(row);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->editing, d.editing);
    EXPECT_EQ(loaded->title, "Terug te lezen");
    EXPECT_EQ(loaded->webLink, "http://voorbeeld.nl/info?a=1&b=2");
    EXPECT_EQ(loaded->image, "http://img.invalid/plaatje.jpg");
    EXPECT_EQ(loaded->subcategory, 1);
    EXPECT_EQ(loaded->ticks[0], std::vector<int>{2});
    EXPECT_EQ(loaded->scheme, 1);
    EXPECT_EQ(loaded->files, 12);
    EXPECT_EQ(loaded->tag, "eigen");
    EXPECT_EQ(loaded->groups, d.groups);
    EXPECT_NE(loaded->description.find("100% echte"), std::string::npos);

    // Another member's post: no form.
    ListRow other;
    // Only the ID is filled in, so the refusal has to follow from who posted it and not from
    // anything in the row.
    other.ID = std::stoi(
        test::query(server.db(), "SELECT MIN(ID) FROM Posts WHERE Poster <> 'tester'").at(0).at(0));
    EXPECT_FALSE(publisher->load(other));
}

}  // namespace
