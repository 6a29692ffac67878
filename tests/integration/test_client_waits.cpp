#include <gtest/gtest.h>

#include <filesystem>

#include "base/clock.h"
#include "base/ini.h"
#include "base/md5.h"
#include "browse/headless_view.h"
#include "client/client.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"
#include "support/store_checks.h"

using namespace pzr;

namespace {

const std::string kAppHash = md5Hex("waiting client build");
constexpr int64_t kOldPost = 1;

bool hasPost(PostStore& store, int64_t id) {
    Query q = store.query({"SELECT COUNT(*) AS n FROM PZRPosts WHERE ID = ?", {id}});
    return q.next() && q.integer("n") == 1;
}

}  // namespace

// A blocking request runs a nested event loop. While the update's index request waits,
// the member closes the window, the list is rebuilt and two more commands come in: the
// commands are refused, clean-up waits for another day, and the update still ends whole.
TEST(ClientWhileARequestWaits, CloseRebuildAndMoreCommandsAreSafe) {
    test::RunningDevServer server{{"--app-hash", kAppHash, "--posts", "300"}};
    ASSERT_NE(server.port(), 0);
    for (const char* v : {"PZR_SERVICE_URL", "PZR_STATIC_URL"})
        ::setenv(v, server.url().c_str(), 1);
    test::ProfileFolder f;
    std::filesystem::create_directories(f.dir / "cache");
    f.select("tester");
    f.writeProfile("tester",
                   "[Login]\nUsername=tester\nPassword=geheim\n[Config]\nDoNotRegister=1\n");
    test::FakeUi ui;
    Client client(f.dir.path(), ui, kAppHash);
    HeadlessBrowseView view;
    client.browser().attachView(view);
    ASSERT_TRUE(client.start(false).storeConnected);
    // A post clean-up removes (90 days old) and a watchlist to be saved.
    client.store().exec(
        {"INSERT INTO PZRPosts (ID, Title, Updated, Stamp) VALUES (?, ?, ?, ?)",
         {kOldPost, std::string("oud"), localNowAsUnix() - 90 * 86400, int64_t(1)}});
    client.profile().settings().Dllist = "|9|";
    server.control("next?match=/3.8.5/free/xml.php&delay_ms=400");

    bool acted = false, finished = false;
    ui.onProcessEvents = [&] {
        if (acted || !client.activity().requestBusy) return;
        acted = true;
        client.shutDown({});             // the window closes
        client.browser().rebuildList();  // a list rebuild comes in
        client.optimise();               // and two commands
        client.startUpdate();
    };
    const Subscription following = client.update().finished.listen([&] { finished = true; });
    client.startUpdate();
    for (int i = 0; i < 20000 && !finished; ++i) ui.processEvents();

    ASSERT_TRUE(acted);
    EXPECT_TRUE(finished);
    const std::pair<std::string, std::string> busy{"warn", kUpdateBusyNotice};
    EXPECT_EQ(std::count(ui.notices.begin(), ui.notices.end(), busy), 2);
    EXPECT_TRUE(hasPost(client.store(), kOldPost));  // no clean-up under a running update
    EXPECT_EQ(test::postCount(client.store()), 301);
    EXPECT_FALSE(client.store().inTransaction());
    EXPECT_EQ(IniFile::load(f.profileFile("tester")).readString("Login", "Dllist", ""), "|9|");

    client.shutDown({});  // with the update done, clean-up runs
    EXPECT_FALSE(hasPost(client.store(), kOldPost));
    EXPECT_EQ(test::integrityCheck(client.store()), "ok");
}
