// Opening posts against the stand-in service: its static details and track lists.
#include <gtest/gtest.h>

#include "base/md5.h"
#include "client/client.h"
#include "details/open_post.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"

using namespace pzr;

TEST(OpenPostOnline, DetailsAndTracksComeFromTheService) {
    const std::string hash = md5Hex("opening client build");
    test::RunningDevServer server{{"--app-hash", hash, "--posts", "60"}};
    ASSERT_NE(server.port(), 0);
    ::setenv("PZR_SERVICE_URL", server.url().c_str(), 1);
    test::ProfileFolder folder;
    folder.select("tester");
    folder.writeProfile("tester", "[Login]\nUsername=tester\nPassword=geheim\n"
                                  "[Config]\nDoNotRegister=1\n");
    test::FakeUi ui;
    Client client(folder.dir.path(), ui, hash);
    ASSERT_TRUE(client.start(false).storeConnected);
    OpenPost post(client.store(), client.tables(), client.profile(), ui, client.activity(),
                  [&](const std::string& url) { return client.requests().GetData(url); });
    post.lookUpNumber = [&](const std::string& n) { client.search().lookUpNumber(n); };
    int pages = 0;
    post.showPage = [&] { ++pages; };

    bool sawAudio = false, sawOther = false;
    for (int32_t id = 200001; id < 200100 && !(sawAudio && sawOther); ++id) {
        post.DownloadPostInfo(id, false);
        if (post.CurrentPost().ID != id) continue;  // no such post on the service
        const Rec_Static& s = post.CurrentStatic();
        EXPECT_NE(s.Des.find("\r\n"), std::string::npos) << id;  // line ends as sent
        if (s.FType == "5") {
            sawAudio = true;
            EXPECT_EQ(post.TrackTitles().size(), size_t(S2I(s.Files))) << id;
        } else {
            sawOther = true;
            EXPECT_TRUE(post.TrackTitles().empty());
        }
    }
    EXPECT_TRUE(sawAudio);
    EXPECT_TRUE(sawOther);
    EXPECT_GT(pages, 1);
}
