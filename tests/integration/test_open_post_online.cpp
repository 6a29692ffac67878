// Opening posts against the stand-in service: its static details and track lists.
#include <gtest/gtest.h>

#include "base/md5.h"
#include "client/client.h"
#include "details/open_post.h"
#include "network/reply_limits.h"
#include "store/cache_tables.h"
#include "support/counting_details_view.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"

using namespace pzr;

namespace {

// A member's client core against the stand-in service.
struct OnlineClient {
    const std::string hash = md5Hex("opening client build");
    test::RunningDevServer server{{"--app-hash", hash, "--posts", "60"}};
    test::ProfileFolder folder;
    test::FakeUi ui;
    Client client{[this] {
                      ::setenv("PZR_SERVICE_URL", server.url().c_str(), 1);
                      folder.select("tester");
                      folder.writeProfile("tester",
                                          "[Login]\nUsername=tester\nPassword=geheim\n"
                                          "[Config]\nDoNotRegister=1\n");
                      return folder.dir.path();
                  }(),
                  ui, hash};
};

}  // namespace

TEST(OpenPostOnline, DetailsAndTracksComeFromTheService) {
    OnlineClient online;
    auto& [hash, server, folder, ui, client] = online;
    ASSERT_NE(server.port(), 0);
    ASSERT_TRUE(client.start(false).storeConnected);
    OpenPost post(client.store(), client.tables(), client.profile(), ui, client.activity(),
                  [&](const std::string& url) { return client.requests().GetData(url); },
                  {.lookUpNumber = [&](const std::string& n) { client.search().lookUpNumber(n); }});
    int pages = 0;
    test::CountingDetailsView view{pages};
    post.attachView(&view);

    bool sawAudio = false, sawOther = false;
    for (int32_t id = 200001; id < 200100 && !(sawAudio && sawOther); ++id) {
        post.open(id, false);
        if (post.CurrentPost().ID != id) continue;  // no such post on the service
        const Rec_Static& s = post.CurrentStatic();
        EXPECT_NE(s.Des.find("\r\n"), std::string::npos) << id;  // line ends as sent
        if (s.FType == "5") {
            sawAudio = true;
            EXPECT_EQ(post.TrackTitles().size(), size_t(leadingInteger(s.Files))) << id;
        } else {
            sawOther = true;
            EXPECT_TRUE(post.TrackTitles().empty());
        }
    }
    EXPECT_TRUE(sawAudio);
    EXPECT_TRUE(sawOther);
    EXPECT_GT(pages, 1);
}

// Replies far larger than the service ever sends, or floods of tiny elements, for the
// details and the comments: a failed request with a notice, nothing cached, and the next
// opening as good as ever.
TEST(OpenPostOnline, OversizedRepliesAreRefusedAndNothingOfThemIsKept) {
    OnlineClient online;
    auto& [hash, server, folder, ui, client] = online;
    ASSERT_NE(server.port(), 0);
    ASSERT_TRUE(client.start(false).storeConnected);
    OpenPost& post = client.openPost();
    int pages = 0;
    test::CountingDetailsView view{pages};
    post.attachView(&view);
    const int32_t id = 200001;
    auto cachedDetails = [&] {
        CacheTable& t = client.tables().StaticPostsDb;
        t.open();
        const bool found = t.findRow("ID", std::to_string(id)).has_value();
        t.close();
        return found;
    };
    const std::string details =
        "<Root><Post><Des>" + std::string(2 << 20, 'x') + "</Des><Files>1</Files></Post></Root>";
    for (const char* options : {"&gzip=1", ""}) {
        ui.notices.clear();
        server.forceBody(details, std::string("match=/3.8.5/free/xml-posts.php") + options);
        post.open(id, false);
        EXPECT_EQ(pages, 0) << options;
        EXPECT_FALSE(cachedDetails());
        ASSERT_FALSE(ui.notices.empty());
        EXPECT_EQ(ui.notices.back(),
                  (std::pair<std::string, std::string>{"error", kReplyTooLargeNotice}));
    }

    // The comments: a bomb and a flood change nothing; the page still shows.
    post.open(id, false);
    ASSERT_EQ(pages, 1);
    const size_t comments = post.forum().comments.size();
    std::string flood = "<Forum>";
    for (int i = 0; i < 100001; ++i) flood += "<Item Code=\"1\"/>";
    const std::string bomb = "<Forum>" + std::string(5 << 20, ' ') + "</Forum>";
    for (const auto& [body, options] : {std::pair{bomb, "&gzip=1"}, std::pair{flood, ""}}) {
        server.forceBody(body, std::string("match=/3.8.5/free/xml-dyn.php") + options);
        post.open(id, false);
    }
    EXPECT_EQ(ui.notices.back().second, kReplyTooLargeNotice);
    EXPECT_EQ(post.forum().comments.size(), comments);  // the flood: the cached ones
    post.open(id, false);
    EXPECT_EQ(post.forum().comments.size(), comments);  // nothing of either was kept
    EXPECT_EQ(pages, 4);
    EXPECT_TRUE(cachedDetails());
}
