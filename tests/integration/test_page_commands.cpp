// The watchlist's copy on the service and the commands of the details page, against the
// stand-in: what each link asks, and what a reply the client did not expect leaves.
#include <gtest/gtest.h>

#include "base/md5.h"
#include "client/client.h"
#include "details/page_commands.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"
#include "devserver/sqlite_rows.h"

using namespace pzr;

namespace {

const std::string kHash = md5Hex("page command build");

struct Online : ::testing::Test {
    test::RunningDevServer server{{"--app-hash", kHash, "--posts", "60"}};
    test::ProfileFolder folder;
    test::FakeUi ui;
    std::unique_ptr<Client> client;
    int32_t post = 0;

    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        ::setenv("PZR_SERVICE_URL", server.url().c_str(), 1);
        folder.select("tester");
        folder.writeProfile("tester", "[Login]\nUsername=tester\nPassword=geheim\n"
                                      "[Config]\nDoNotRegister=1\n");
        client = std::make_unique<Client>(folder.dir.path(), ui, kHash);
        ASSERT_TRUE(client->start(false).storeConnected);
        // The newest post of the service, opened as a double click does.
        post = int32_t(std::stol(test::query(server.db(), "SELECT MAX(ID) FROM Posts").at(0).at(0)));
        client->openPost().DownloadPostInfo(post, false);
        ASSERT_EQ(client->openPost().CurrentPost().ID, post);
        server.control("reset");
        ui.notices.clear();
    }

    Watchlist& watchlist() { return client->watchlist(); }
    void run(const std::string& address) { client->pageCommands().run(address); }
    size_t requestsTo(const std::string& part) {
        size_t n = 0;
        for (const std::string& line : server.requestLog()) n += line.find(part) != std::string::npos;
        return n;
    }
    bool noticed(const std::string& kind, const std::string& text) {
        for (const auto& [k, m] : ui.notices)
            if (k == kind && m.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(Online, WatchlistTravelsToTheServiceAndBackAndNothingIsLostOnBadReplies) {
    const std::string mine = "|" + std::to_string(post) + "*2|999999*4|";
    client->profile().settings().Dllist = mine;
    ASSERT_TRUE(watchlist().save(client->requests()));
    EXPECT_TRUE(noticed("wlist", "Watchlist succesvol op de server opgeslagen."));

    // Loaded back: the unknown post is looked up on the service.
    watchlist().clear();
    ASSERT_TRUE(watchlist().load(client->requests()));
    EXPECT_EQ(watchlist().text(), mine);
    EXPECT_EQ(requestsTo("xml-findpost.php?id=999999"), 1u);
    EXPECT_EQ(requestsTo("xml-findpost.php?id=" + std::to_string(post)), 0u) << "stored already";

    struct Case {
        const char* reply;
        bool upload;
        const char* kind;
        const char* notice;
    } cases[] = {
        {"NEE", true, "error", "Er ging iets mis tijdens het opslaan. Watchlist NIET opgeslagen."},
        {"<html>storing</html>", false, "error", "onleesbaar"},
        {"|12*1|13*9|", false, "error", "onleesbaar"},
        {"|", false, "error", "Er is geen watchlist informatie aangetroffen op de server."},
        {"", false, "error", "Er is geen watchlist informatie aangetroffen op de server."},
    };
    for (const Case& c : cases) {
        ui.notices.clear();
        server.forceBody(c.reply);
        c.upload ? watchlist().save(client->requests()) : watchlist().load(client->requests());
        EXPECT_TRUE(noticed(c.kind, c.notice)) << c.reply;
        EXPECT_EQ(watchlist().text(), mine) << c.reply;
    }

    // A refused login is handled as such; the list stays.
    server.forceBody("UNAUTH");
    EXPECT_FALSE(watchlist().load(client->requests()));
    EXPECT_EQ(watchlist().text(), mine);

    // A damaged local list is not sent; cancel sends nothing.
    server.control("reset");
    client->profile().settings().Dllist = "|12*1|x&y=1|";
    EXPECT_FALSE(watchlist().save(client->requests()));
    client->profile().settings().Dllist = mine;
    server.control("reset");
    ui.answers.push_back(UiPort::Answer::Cancel);
    EXPECT_FALSE(watchlist().save(client->requests()));
    EXPECT_EQ(requestsTo("xml-wlist.php"), 0u);
}

TEST_F(Online, LinksRunTheirCommandsAndNothingElse) {
    std::vector<std::string> seen;
    PageFeatures& f = client->pageCommands().features;
    f.commentEditor = [&](const std::string& c) { seen.push_back("editor " + c); };
    f.receivedKudos = [&](int k, const std::string& id) {
        seen.push_back("kudos " + std::to_string(k) + " " + id);
    };
    f.showOwnPosts = [&] { seen.push_back("own posts"); };
    int recomposed = 0;
    client->pageCommands().recompose = [&] { ++recomposed; };

    run("#");
    EXPECT_TRUE(ui.notices.empty() && seen.empty() && watchlist().text().empty());

    run("#reply15");
    run("#replyabc");
    EXPECT_EQ(seen, (std::vector<std::string>{"editor reply15", "editor replyabc"}));

    run("#dllist");
    EXPECT_TRUE(watchlist().contains(post));
    run("#add12");
    run("#movetofolder3" + std::to_string(post) + "|12");
    EXPECT_EQ(watchlist().text(), "|" + std::to_string(post) + "*3|12*3|");

    run("#setforumfilter2");
    EXPECT_EQ(client->openPost().ForumFilter, 2);
    EXPECT_EQ(client->openPost().ForumPage, 0);
    run("#showtab3");
    EXPECT_EQ(client->openPost().ForumPage, 3);
    EXPECT_EQ(recomposed, 2);

    // The received kudos come before the own posts.
    seen.clear();
    server.forceBody("KUDOS12");
    run("#mypzr-update" + std::to_string(post));
    EXPECT_EQ(seen, (std::vector<std::string>{"kudos 12 " + std::to_string(post), "own posts"}));

    server.forceBody("TIMEOUT");
    run("#delete1234");
    EXPECT_TRUE(noticed("error", "langer dan een uur geleden"));
    EXPECT_EQ(requestsTo("xml-forum.php?m=delete&messid=1234"), 1u);

    // Taking the open post out of the watchlist closes its page; another post does not.
    int hidden = 0;
    client->hideDetails = [&] { ++hidden; };
    run("#movetofolder512");
    EXPECT_EQ(hidden, 0);
    run("#movetofolder5" + std::to_string(post));
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(client->openPost().CurrentPost().ID, 0);
    EXPECT_EQ(watchlist().text(), "||");

    // Features that come later say so.
    ui.notices.clear();
    client->pageCommands().features = {};
    run("#forumpost");
    EXPECT_TRUE(noticed("warn", "Reageren komt in een volgende versie van PZR."));
}

TEST_F(Online, WebLinksOpenOutsideOnceThePageHasLoaded) {
    client->activity().pageLoading = true;
    run("http://example.org/a#b");
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_TRUE(noticed("warn", kPageStillLoading));

    client->activity().pageLoading = false;
    run("http://example.org/a");
    run("https://example.org/veilig");
    EXPECT_EQ(ui.opened, (std::vector<std::string>{"http://example.org/a", "https://example.org/veilig"}));
}

TEST(PageCommandText, HintsAndCommandsOfAddresses) {
    const std::pair<const char*, const char*> hints[] = {
        {"file:///p/cache/post.html#reply15", " Reageer op dit bericht .."},
        {"#autotagBlu-ray", " Een automatisch tag-filter aanmaken op tag \"Blu-ray\" .."},
        {"#infoJan%20Smit", " Bekijk het profiel van gebruiker \"Jan%20Smit\" .."},
        {"#post 4711", " Open spot # 4711 .."},
        {"#x", " (deze optie is op dit moment niet beschikbaar)"},
        {"#xy", " #xy"},
        {"http://example.org/", " http://example.org/"},
        {"", " "},
    };
    for (const auto& [address, hint] : hints) EXPECT_EQ(commandHint(address), hint) << address;

    EXPECT_EQ(commandOf("a#  dllist  "), "dllist");
    EXPECT_EQ(commandOf("#" + std::string(150, 'a')).size(), 100u);
    EXPECT_EQ(commandOf("http://example.org/"), "http://example.org/");
}
