// The online search and the number lookup against the stand-in service.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/md5.h"
#include "base/text.h"
#include "client/client.h"
#include "network/request_layer.h"
#include "support/devserver_process.h"
#include "support/fake_browse_view.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"
#include "support/store_checks.h"

using namespace pzr;
using Notice = std::pair<std::string, std::string>;

namespace {

const std::string kAppHash = md5Hex("searching client build");

// Runs a complete Client on a temporary profile folder, with a service that holds 300 posts. The
// client is the last member and so is destroyed first, before the interface, view and folder it
// was given.
struct SearchFixture : ::testing::Test {
    test::RunningDevServer server{{"--app-hash", kAppHash, "--posts", "300"}};
    test::ProfileFolder folder;
    test::FakeUi ui;
    test::FakeBrowseView view;
    std::unique_ptr<Client> client;

    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        for (const char* v : {"PZR_SERVICE_URL", "PZR_STATIC_URL"})
            ::setenv(v, server.url().c_str(), 1);
        std::filesystem::create_directories(folder.dir / "cache");
        folder.select("tester");
        folder.writeProfile("tester",
                            "[Login]\nUsername=tester\nPassword=geheim\n"
                            "[Config]\nDoNotRegister=1\n");
        client = std::make_unique<Client>(folder.dir.path(), ui, kAppHash);
        client->browser().attachView(view);
        // Fatal, because stored() reads the client's store and has no meaning without a
        // connection.
        ASSERT_TRUE(client->start(false).storeConnected);
    }

    // The box's online search, to its end.
    void searchOnline(const std::string& text) {
        view.search = text;
        client->startQuery(true);
        // startQuery(true) returns while the search is still under way, and it proceeds as events
        // are processed. After 5000 rounds the loop gives up without an error, so a test has to
        // notice a search that never ended by its own checks.
        for (int i = 0; i < 5000 && client->search().searchingOnline(); ++i) ui.processEvents();
    }
    std::vector<std::string> requests(const std::string& endpoint) {
        std::vector<std::string> out;
        // Matches anywhere in the log line, so a caller may pass a query string along with the
        // endpoint to count one particular request.
        for (const std::string& line : server.requestLog())
            if (line.find(endpoint) != std::string::npos) out.push_back(line);
        return out;
    }
    int64_t stored() { return test::postCount(client->store()); }
};

}  // namespace

TEST_F(SearchFixture, OnlineSearchStoresWhatTheServiceFindsAndListsIt) {
    // The spaces around the word test the trimming: the request and the notice carry "the", and
    // the heading shows it in capitals.
    searchOnline(" the ");
    ASSERT_FALSE(client->search().searchingOnline());
    const int64_t n = stored();
    // Without this a search that stored nothing could still satisfy the comparisons that use n.
    ASSERT_GT(n, 0);
    EXPECT_EQ(ui.notices,
              (std::vector<Notice>{{"succes", "Er zijn " + std::to_string(n) +
                                                  " metasearch spots voor \"the\" ontvangen."}}));
    EXPECT_FALSE(ui.loadingVisible);
    EXPECT_EQ(view.header, "Gevonden resultaten voor \"THE\"");
    ASSERT_FALSE(view.rows.empty());
    for (const auto& r : view.rows) EXPECT_NE(lowerAscii(r.Title).find("the"), std::string::npos);
    const auto sent = requests("xml-meta.php");
    ASSERT_EQ(sent.size(), 1u);
    // The tab ends the address field of the log line, so this also fails when anything follows
    // "the" in the query.
    EXPECT_NE(sent[0].find("xml-meta.php?sq=the\t"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("\t3.8.5 -\t"), std::string::npos);  // no application hash
    EXPECT_EQ(test::integrityCheck(client->store()), "ok");
}

TEST_F(SearchFixture, RefusedSearchesSendNothing) {
    // Two characters are too few. The request count at the end of the test covers this search as
    // well, since the log is not emptied in between.
    searchOnline("ab");
    EXPECT_EQ(ui.notices, (std::vector<Notice>{{"error", kSearchTooShortNotice}}));

    ui.notices.clear();
    // Holds back the first reply so that the second startQuery() surely finds a search in
    // progress.
    server.control("next?match=/3.8.5/free/xml-meta.php&delay_ms=300");
    view.search = "river";
    client->startQuery(true);
    client->startQuery(true);  // while the first waits
    EXPECT_EQ(ui.notices, (std::vector<Notice>{{"warn", kOnlineSearchBusyNotice}}));
    for (int i = 0; i < 5000 && client->search().searchingOnline(); ++i) ui.processEvents();
    EXPECT_EQ(requests("xml-meta.php").size(), 1u);
}

TEST_F(SearchFixture, RepliesWithoutPostsStoreNothing) {
    std::string flood = "<Posts>";
    // At four bytes each the elements come to about 800 KB, far below the 9 MB case in the table.
    // This reply is therefore refused for its number of elements and not for its size, which is
    // why the two cases expect different notices.
    for (int i = 0; i < 200001; ++i) flood += "<a/>";
    // The field rebuilt tells whether the list is built again. Only a readable document without
    // posts does that; after a refusal or failure the list stays as it was.
    struct Case {
        std::string body;
        const char* query;
        std::vector<Notice> notices;
        bool rebuilt;
    } cases[] = {
        {"<?xml version=\"1.0\"?><Posts></Posts>", "", {}, true},
        {"MSG Te veel zoekopdrachten.", "", {{"error", "Te veel zoekopdrachten."}}, false},
        {"<Posts><Post ID=\"1\">", "", {{"error", kOnlineSearchUnreadableNotice}}, false},
        {"", "status=500", {{"error", kOnlineSearchFailedNotice}}, false},
        // Far more than a search ever answers, sent small, and a flood of elements.
        {"UNAUTH", "", {{"error", kFailAuthNotice}}, false},
        {"<Posts>" + std::string(9 << 20, ' ') + "</Posts>",
         "gzip=1",
         {{"error", kOnlineSearchFailedNotice}},
         false},
        {flood + "</Posts>", "", {{"error", kOnlineSearchUnreadableNotice}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 60));
        ui.notices.clear();
        ui.messages.clear();
        // Emptied before each search, so a heading afterwards proves that the list was rebuilt in
        // this round.
        view.header.clear();
        server.forceBody(c.body, c.query);
        searchOnline("river");
        EXPECT_EQ(ui.notices, c.notices);
        EXPECT_EQ(stored(), 0);
        EXPECT_FALSE(ui.loadingVisible);
        EXPECT_EQ(!view.header.empty(), c.rebuilt);
        // Only a message from the service opens a box as well; the other failures are told by a
        // notice alone.
        EXPECT_EQ(ui.messages.size(), c.body.starts_with("MSG") ? 1u : 0u);
    }
}

TEST_F(SearchFixture, NumberNotStoredIsFetchedOnceAndListed) {
    view.search = "200005";
    // A number lookup is complete when startQuery(false) returns, so the results are checked
    // without processing events first.
    client->startQuery(false);
    ASSERT_EQ(view.ids(), std::vector<int32_t>{200005});
    EXPECT_EQ(view.header, "Gevonden resultaat voor PZR ID #200005 (filters genegeerd)");
    client->startQuery(false);  // stored now: nothing asked
    EXPECT_EQ(requests("xml-findpost.php").size(), 1u);
    EXPECT_EQ(stored(), 1);

    view.search = "999999";  // the service does not know it either
    client->startQuery(false);
    EXPECT_EQ(view.ids(), std::vector<int32_t>{});
    // Searching for the full query counts this number alone, apart from the earlier lookup of
    // 200005.
    EXPECT_EQ(requests("xml-findpost.php?id=999999").size(), 1u);
    EXPECT_EQ(stored(), 1);

    // A refused login and a reply that is no post document are said, not "no such post".
    const std::pair<const char*, const char*> failures[] = {
        {"UNAUTH", kFailAuthNotice},
        {"Warning: mysql_connect(): Too many connections", kNumberLookupUnreadableNotice},
        {"<Post><PostID>200006", kNumberLookupUnreadableNotice},
    };
    for (const auto& [body, notice] : failures) {
        SCOPED_TRACE(body);
        ui.notices.clear();
        server.forceBody(body, "match=/3.8.5/free/xml-findpost.php");
        // The same number serves every round: a failed lookup stores nothing, so the client has to
        // ask the service again each time.
        view.search = "200006";
        client->startQuery(false);
        EXPECT_EQ(ui.notices, (std::vector<Notice>{{"error", notice}}));
        EXPECT_EQ(stored(), 1);
    }
}
