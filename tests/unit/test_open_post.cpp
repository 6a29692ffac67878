// Opening a post: its row, its static details through the cache, its comments.
#include <gtest/gtest.h>

#include <map>

#include "base/files.h"
#include "base/ini.h"
#include "details/open_post.h"
#include "port/activity.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/post_store.h"
#include "support/counting_details_view.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"

using namespace pzr;

namespace {

// Builds a details reply. The description carries a CR LF and an escaped tag, so a test can see
// that both reach the static details as sent; the tracks are numbered from 0 in document order.
std::string details(const std::string& ftype, int tracks = 0) {
    std::string xml =
        "<?xml version=\"1.0\"?><Spot><Post><Ann>a</Ann><Des>regel\r\ntwee &lt;b&gt;</Des>"
        "<Sig>s</Sig><Files>12</Files><FType>" +
        ftype + "</FType><FStart>1</FStart><Img>http://x/i.jpg</Img></Post><Tracks>";
    for (int i = 0; i < tracks; ++i) xml += "<T>Track " + std::to_string(i) + "</T>";
    return xml + "</Tracks></Spot>";
}

// An OpenPost on a real profile folder, store and cache, with the service, the window and the view
// replaced. The post is declared after what it refers to, so it is destroyed before the store, the
// tables and the profile.
struct OpenFixture {
    test::ProfileFolder folder;
    test::FakeUi ui;
    Activity activity;
    std::unique_ptr<Profile> profile;
    PostStore store;
    CacheTables tables;
    std::unique_ptr<OpenPost> post;
    std::vector<std::string> asked;              // the requests, path and query
    std::map<std::string, std::string> replies;  // by endpoint
    std::function<void()> whileWaiting;
    int pages = 0, rebuilt = 0, lookedUp = 0;
    test::CountingDetailsView view{pages};

    // The order matters: the profile must be written and selected before it is loaded, and loaded
    // before its data file names the store and the tables are pointed at it.
    OpenFixture() {
        folder.select("ida");
        folder.writeProfile("ida", "[Login]\nUsername=ida\n");
        profile = std::make_unique<Profile>(folder.dir.path());
        profile->load();
        store.connect(profile->dataFile(".pzrdb"));
        tables.setProfile(*profile);
        post = std::make_unique<OpenPost>(
            store, tables, *profile, ui, activity,
            [this](const std::string& url) {
                // Keeps what follows the last slash, so a slash inside a query would cut the
                // recorded request short.
                const std::string path = url.substr(url.rfind('/') + 1);
                asked.push_back(path);
                // Runs after the request is recorded but before its reply is handed back, which is
                // where a second opening could slip in.
                if (whileWaiting) whileWaiting();
                // An endpoint without a reply yields an empty string, which for xml-posts.php
                // means that the post is gone.
                return replies[path.substr(0, path.find('?'))];
            },
            OpenPost::Links{.lookUpNumber = [this](const std::string&) { ++lookedUp; },
                            .rebuildList = [this] { ++rebuilt; }});
        post->attachView(&view);
        // The default reply has no comments, just the stamp 700 that the next request must send as
        // lastcheck.
        replies["xml-dyn.php"] = "<Forum><Item Code=\"0\"><Stamp>700</Stamp></Item></Forum>";
    }
    void add(int64_t id, const std::string& fname = "f", const std::string& status = "1") {
        store.exec(
            {"INSERT INTO PZRPosts (ID, Status, Title, FName, Stamp, Updated) "
             "VALUES (?, ?, 't', ?, 1, 1)",
             {id, status, fname}});
    }
    // Opens and closes the table around the count, so that it is not left open for the opening
    // that follows.
    size_t trackRows() {
        tables.MP3Db.open();
        const size_t n = tables.MP3Db.rowCount();
        tables.MP3Db.close();
        return n;
    }
};

}  // namespace

TEST(OpenPost, SecondOpeningReadsTheCacheAndAsksOnlyForComments) {
    OpenFixture f;
    f.add(5);
    f.replies["xml-posts.php"] = details("1");
    f.post->open(5, false);
    f.post->open(5, false);
    // Two openings make three requests: the details are asked once, and the second request for
    // comments sends the stamp from the first reply.
    EXPECT_EQ(f.asked,
              (std::vector<std::string>{"xml-posts.php?&id=5", "xml-dyn.php?id=5&lastcheck=0",
                                        "xml-dyn.php?id=5&lastcheck=700"}));
    EXPECT_EQ(f.pages, 2);
    f.replies["xml-dyn.php"] = "ERROR";  // no comments: the page still shows
    f.post->open(5, false);
    EXPECT_EQ(f.pages, 3);
    EXPECT_TRUE(f.post->forum().comments.empty());
    EXPECT_EQ(f.post->CurrentStatic().Des, "regel\r\ntwee <b>");  // as sent; the page escapes
    EXPECT_EQ(f.post->CurrentStatic().Files, "12");
    EXPECT_FALSE(f.activity.postBusy);
}

TEST(OpenPost, AudioTracksAreCachedInOrderAndReplacedWhenForced) {
    OpenFixture f;
    f.add(6);
    // Twelve tracks reveal an order by text: 0, 1, 10, 11, 2 and so on would put "Track 9" at
    // index 11 and "Track 8" at index 10.
    f.replies["xml-posts.php"] = details("5", 12);
    f.post->open(6, false);
    ASSERT_EQ(f.post->TrackTitles().size(), 12u);
    EXPECT_EQ(f.post->TrackTitles()[11], "Track 11");
    EXPECT_EQ(f.trackRows(), 12u);
    f.post->open(6, false);  // from the cache, in the same order
    EXPECT_EQ(f.post->TrackTitles()[10], "Track 10");

    f.replies["xml-posts.php"] = details("5", 3);
    f.post->open(6, true);
    EXPECT_EQ(f.post->TrackTitles().size(), 3u);
    // Appending instead of replacing would leave 15 rows.
    EXPECT_EQ(f.trackRows(), 3u);
    EXPECT_EQ(f.asked.back(), "xml-dyn.php?id=6&lastcheck=700&forced=true");
}

TEST(OpenPost, OpeningsThatShowNoPage) {
    OpenFixture f;
    f.add(7, "na");
    f.add(8);
    f.replies["xml-posts.php"] = details("1");
    // "na": fetched, not shown
    EXPECT_EQ(f.post->open(7, false), OpenPost::Opening::NoPage);
    EXPECT_EQ(f.pages, 0);
    // Details and comments are both asked for, although the file name "na" keeps the page from
    // being shown.
    EXPECT_EQ(f.asked.size(), 2u);

    // An empty reply says that the post is gone and has the list rebuilt; "ERROR" is a failure
    // that leaves the list alone, so the count of rebuilds stays at 1.
    f.replies["xml-posts.php"] = "";
    EXPECT_EQ(f.post->open(8, false), OpenPost::Opening::Gone);
    EXPECT_EQ(f.rebuilt, 1);
    f.replies["xml-posts.php"] = "ERROR";
    EXPECT_EQ(f.post->open(8, false), OpenPost::Opening::Failed);
    EXPECT_EQ(f.pages, 0);
    // Two requests for post 7 and one for each failed opening of post 8. The second of those shows
    // that the first cached nothing.
    EXPECT_EQ(f.asked.size(), 4u);  // no comments asked after either

    // Replies that are not the details document: no page, no cache row, and a notice.
    for (const char* reply : {"niet xml", "<html><body>storing</body></html>", "<Root/>"}) {
        f.replies["xml-posts.php"] = reply;
        f.ui.notices.clear();
        f.post->open(8, false);
        EXPECT_EQ(f.pages, 0) << reply;
        ASSERT_EQ(f.ui.notices.size(), 1u) << reply;
        EXPECT_EQ(f.ui.notices[0].second, kUnreadableDetails);
    }
    f.tables.StaticPostsDb.open();
    // A row left by one of the bad replies would be taken for the details at the next opening.
    EXPECT_FALSE(f.tables.StaticPostsDb.findRow("ID", "8").has_value());
    f.tables.StaticPostsDb.close();
    f.asked.clear();

    f.post->open(99, false);  // not in the store, nor found by the lookup
    // The lookup here just counts its calls and adds no post, so the opening ends before a request
    // is made.
    EXPECT_EQ(f.lookedUp, 1);
    EXPECT_TRUE(f.asked.empty());
    EXPECT_EQ(f.post->CurrentPost().ID, 8);  // nothing of 99 mixed in
    EXPECT_FALSE(f.activity.postBusy);
}

TEST(OpenPost, ASecondOpeningWhileOneWaitsIsIgnored) {
    OpenFixture f;
    f.add(5);
    f.add(6);
    f.replies["xml-posts.php"] = details("1");
    // The hook runs during both requests of post 5. Were either nested opening let through, asked
    // would grow beyond two and the current post could become 6.
    f.whileWaiting = [&] { f.post->open(6, false); };
    f.post->open(5, false);
    EXPECT_EQ(f.post->CurrentPost().ID, 5);
    EXPECT_EQ(f.asked.size(), 2u);
}

TEST(OpenPost, ChangedDetailsReopenOnceAndStateUpdatesTheStatus) {
    OpenFixture f;
    f.add(5, "f", "1");
    f.replies["xml-posts.php"] = details("1");
    // The service keeps saying the details changed, and that the post is now removed.
    f.replies["xml-dyn.php"] =
        "<Forum><Item Code=\"4\"><Views>9</Views><Status>-2</Status><Reason>dubbel</Reason>"
        "</Item><Item Code=\"7\"/></Forum>";
    f.post->open(5, false);
    // The changed details cause one more round, with forced=true, and the same answer in that
    // round does not start a third. Since the replies carry no stamp, lastcheck stays 0.
    EXPECT_EQ(f.asked, (std::vector<std::string>{
                           "xml-posts.php?&id=5", "xml-dyn.php?id=5&lastcheck=0",
                           "xml-posts.php?&id=5", "xml-dyn.php?id=5&lastcheck=0&forced=true"}));
    // The page is counted once, after the second round, not once per round.
    EXPECT_EQ(f.pages, 1);
    EXPECT_EQ(f.post->CurrentPost().Status, "-2");
    EXPECT_EQ(f.post->CurrentStatic().Reason, "dubbel");
    EXPECT_EQ(f.post->CurrentStatic().Views, "9");
}

TEST(OpenPost, MakePostWritesThePageAndThePostersCounts) {
    OpenFixture f;
    std::filesystem::create_directories(f.folder.dir / "cache");
    // Composing reads its templates from the cache folder of the profile's program folder, so the
    // shipped ones are copied there.
    for (const char* t : {"post-header.dat", "a-header.dat"})
        std::filesystem::copy_file(std::filesystem::path(PZR_DIST_DIR) / "cache" / t,
                                   f.folder.dir / "cache" / t);
    // The poster is "IDA" while the user is "ida": the counts below are written just when the two
    // are matched without regard to case.
    f.store.exec(
        {"INSERT INTO PZRPosts (ID, Status, Title, Poster, FName, Stamp, Updated) "
         "VALUES (5, '1', 'Mijn &amp; titel', 'IDA', 'f', 1, 1)",
         {}});
    f.replies["xml-posts.php"] = details("1");
    f.replies["xml-dyn.php"] =
        "<Forum><Item Code=\"1\"><MessID>7</MessID><Stamp>100</Stamp><Body>[b]mooi[/b]</Body>"
        "<Author>jan</Author><Edit>0</Edit><Reply>0</Reply></Item></Forum>";
    ASSERT_EQ(f.post->open(5, false), OpenPost::Opening::Shown);
    ASSERT_TRUE(f.post->composePage().has_value());
    const std::string page = readFile(f.folder.dir / "cache" / "post.html").value_or("");
    EXPECT_NE(page.find("Mijn & titel"), std::string::npos);
    EXPECT_NE(page.find("<b>mooi</b>"), std::string::npos);
    EXPECT_NE(page.find("<b>#1</b>"), std::string::npos);
    for (const char* placeholder : {"<!-- TITLE", "<!-- DESC", "<!-- BODYSCRIPT", "$CACHE"})
        EXPECT_EQ(page.find(placeholder), std::string::npos) << placeholder;
    const IniFile counts = IniFile::load(f.profile->dataFile(".mypzr"));
    // The default of -1 tells a missing key from a count of zero; the 1 is the single comment in
    // the reply.
    EXPECT_EQ(counts.readInteger("5", "Forum", -1), 1);

    std::filesystem::remove(f.folder.dir / "cache" / "post-header.dat");
    EXPECT_FALSE(f.post->composePage().has_value());  // no template: no page
}
