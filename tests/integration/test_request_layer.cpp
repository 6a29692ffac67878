#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>

#include "base/files.h"
#include "base/md5.h"
#include "network/request_layer.h"
#include "port/activity.h"
#include "profile/settings.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"

using namespace pzr;

namespace {

// The service is started with this hash and the layer is built with it, so what matters is that
// both get the same value; the hashed text itself is arbitrary.
const std::string kAppHash = md5Hex("a client build");

// A member signed in against a fresh stand-in service.
struct RequestFixture : ::testing::Test {
    test::RunningDevServer server{{"--app-hash", kAppHash}};
    test::FakeUi ui;
    PZR_Connection conn;
    Activity activity;
    // Declared last so that it is destroyed first, while ui, activity and conn still exist. Tests
    // change conn after the layer is built and expect the next request to use the new values, so
    // conn must outlive the layer.
    std::unique_ptr<RequestLayer> layer;

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // port.
        ASSERT_NE(server.port(), 0);
        ::setenv("PZR_SERVICE_URL", server.url().c_str(), 1);
        conn.Username = "tester";
        conn.Password = "geheim";
        layer = std::make_unique<RequestLayer>(ui, activity, conn, kAppHash, md5Hex("machine"));
        TConnThread::setReadTimeoutMs(20000);
    }
    // The time-out is static, so a short value set by one test would otherwise carry over into the
    // tests after it in the same process.
    void TearDown() override { TConnThread::setReadTimeoutMs(20000); }

    std::string ping() { return layer->GetData(server.base() + "ping.php"); }
    // The query holds one or more key=value settings joined by "&" and has to be sent before the
    // request that should meet them.
    void force(const std::string& query) { server.control("next?" + query); }
};

// Splits a log line at tabs. An empty field between two tabs is kept, but an empty one at the very
// end is lost: "a\t\tb" gives three fields and "a\t" gives one.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) out.push_back(f);
    return out;
}

}  // namespace

TEST_F(RequestFixture, SignedRequestsCarryTheirHeadersAndWrongPasswordsAreRefused) {
    EXPECT_EQ(ping(), "OK");
    conn.Password = "wrong";
    EXPECT_EQ(ping(), "UNAUTH");  // handled by the caller with FailAuth
    EXPECT_TRUE(ui.messages.empty());

    auto log = server.requestLog();
    ASSERT_EQ(log.size(), 2u);
    auto f = fields(log[0]);
    // Fatal, because the checks below index up to f[6] and would read past the end of a shorter
    // line.
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[0], "/3.8.5/free/ping.php");
    EXPECT_EQ(f[1], "tester");
    EXPECT_EQ(f[2], md5Hex("machine"));
    // A signed request carries the application hash after the version. The callback path sends the
    // same prefix without the hash, which the fetch test further down relies on.
    EXPECT_EQ(f[3], "3.8.5 - " + kAppHash);
    EXPECT_EQ(f[4], "gzip");
    EXPECT_EQ(f[5], "Keep-Alive");
    EXPECT_EQ(f[6], "OK");
    EXPECT_EQ(fields(log[1])[6], "UNAUTH");
}

TEST_F(RequestFixture, ReplyTokensAreHandledInOrder) {
    // The near misses matter as much as the hits. "BAN" counts only as the whole reply, so
    // "BANNED" and "BAN " come back unchanged, while "UPD" works alone or followed by its own
    // text. The byte E9 arrives as a UTF-8 "é", 1500 characters after "MSG " are cut to 1000, and
    // a zero byte inside a reply does not end it.
    struct Case {
        std::string body;
        std::string result;
        std::vector<std::pair<std::string, std::string>> notices;
        std::string message;  // empty: no box
    } cases[] = {
        {"MSG hallo", "ERROR", {{"error", "hallo"}}, "hallo"},
        {"MSG caf\xE9", "ERROR", {{"error", "café"}}, "café"},
        {"MSG " + std::string(1500, 'x'),
         "ERROR",
         {{"error", std::string(1000, 'x')}},
         std::string(1000, 'x')},
        {"BANNED", "BANNED", {}, ""},
        {"BAN", "ERROR", {{"error", kBanNotice}}, kBanText},
        {"BAN ", "BAN ", {}, ""},
        {"UPD", "ERROR", {{"succes", kUpdateNotice}}, ""},
        {"UPD Versie 3.9 staat klaar",
         "ERROR",
         {{"succes", kUpdateNotice}},
         "Versie 3.9 staat klaar"},
        {std::string("A\0B", 3), std::string("A\0B", 3), {}, ""},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        ui.notices.clear();
        // Queued for every case, because the update box needs an answer. Cases without such a box
        // leave it unused, and the clear at the end of the loop keeps it from answering a later
        // one.
        ui.answers.push_back(UiPort::Answer::Cancel);
        server.forceBody(c.body);
        EXPECT_EQ(layer->GetData(server.base() + "ping.php"), c.result) << c.body.substr(0, 20);
        EXPECT_EQ(ui.notices, c.notices) << c.body.substr(0, 20);
        // In this table a box goes with the result "ERROR" and with no other, so the expected
        // number of boxes follows from the result.
        const bool boxExpected = c.result == "ERROR";
        ASSERT_EQ(ui.messages.size(), boxExpected ? 1u : 0u) << c.body.substr(0, 20);
        if (boxExpected) {
            EXPECT_EQ(ui.messages[0].text, c.message);
        }
        ui.answers.clear();
    }
    EXPECT_TRUE(ui.opened.empty());  // every update box was cancelled
}

TEST_F(RequestFixture, UpdateBoxOkOpensTheUpdatePage) {
    ui.answers.push_back(UiPort::Answer::Ok);
    server.forceBody("UPD");
    EXPECT_EQ(ping(), "ERROR");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].buttons, UiPort::Buttons::OkCancel);
    EXPECT_EQ(ui.opened, std::vector<std::string>{server.url() + "/upd"});
}

TEST_F(RequestFixture, TransportFailuresEndInTheConnectionDialog) {
    // Short enough that the 2000 ms delay and the hanging reply both run into it. With the usual
    // 20000 ms the delayed reply would arrive in time and count as a success.
    TConnThread::setReadTimeoutMs(400);
    for (const std::string fault :
         {"status=500", "status=404", "delay_ms=2000", "hang=1", "truncate=1"}) {
        ui.messages.clear();
        ui.notices.clear();
        force(fault);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ping(), "ERROR") << fault;
        // Loose enough for a slow machine, yet half of the usual 20000 ms, so a request that
        // ignored the short time-out and hung would be noticed.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << fault;
        ASSERT_EQ(ui.messages.size(), 1u) << fault;
        EXPECT_EQ(ui.messages[0].text, kConnectionProblemText);
        EXPECT_EQ(
            ui.notices,
            (std::vector<std::pair<std::string, std::string>>{{"error", kNoConnectionNotice}}));
    }
    server.control("reset");
    EXPECT_EQ(ping(), "OK");  // the next request is fine again
}

TEST_F(RequestFixture, CompressedRepliesArriveDecoded) {
    server.forceBody(std::string(5000, 'z'), "gzip=1");
    EXPECT_EQ(ping(), std::string(5000, 'z'));
}

TEST_F(RequestFixture, ASecondRequestWhileOneWaitsGetsErrorAndSendsNothing) {
    force("delay_ms=300");
    std::string nested;
    // The waiting request keeps running the event loop, so this hook calls the layer again from
    // inside the first GetData. The 300 ms delay gives it time to run, and the check for an empty
    // string limits it to one nested call, since that call leaves "ERROR" behind.
    ui.onProcessEvents = [&] {
        if (nested.empty()) nested = layer->GetData(server.base() + "ping.php?second=1");
    };
    EXPECT_EQ(ping(), "OK");
    EXPECT_EQ(nested, "ERROR");
    EXPECT_EQ(server.requestLog().size(), 1u);
}

// A refused login of any request (a page command while an update runs) says so and gives
// the controls back, but the update's list lock stays with the update.
TEST_F(RequestFixture, ARefusedLoginLeavesTheListLockToItsHolder) {
    // Takes the list lock as a running update would, so the check after FailAuth() can tell
    // whether the lock was released by someone who does not hold it.
    BusyFlag update(activity.listBusy);
    conn.Password = "wrong";
    // GetData only reports the refusal; the notice comes from the separate FailAuth() call below,
    // which is the caller's job.
    ASSERT_EQ(ping(), "UNAUTH");
    layer->FailAuth();
    EXPECT_TRUE(activity.listBusy);
    ASSERT_FALSE(ui.notices.empty());
    EXPECT_EQ(ui.notices.back().second, kFailAuthNotice);
}

TEST_F(RequestFixture, BadProxySettingsFailCleanly) {
    TConnThread::setReadTimeoutMs(1000);
    // Two host names that cannot be used, a port above 65535, a negative port, and a valid port
    // where no proxy is expected to listen. Each has to end as an ordinary failed request with
    // exactly one message box.
    struct Case {
        const char* server;
        int port;
    } cases[] = {{"::::", 8080},
                 {"proxy.invalid host", 8080},
                 {"127.0.0.1", 99999},
                 {"127.0.0.1", -1},
                 {"127.0.0.1", 1}};
    for (const auto& c : cases) {
        ui.messages.clear();
        conn.Server = c.server;
        conn.Port = c.port;
        EXPECT_EQ(ping(), "ERROR") << c.server << ":" << c.port;
        EXPECT_EQ(ui.messages.size(), 1u);
    }
}

TEST_F(RequestFixture, FetchRepliesLaterOnTheUserInterfaceThread) {
    // The service learns the application hash from a signed request first.
    ASSERT_EQ(ping(), "OK");
    struct Seen {
        bool done = false;
        RequestLayer::Reply reply;
        std::thread::id thread;
    };
    auto fetch = [&](const std::string& query) {
        // Shared between the test and the callback, so a reply that comes after the loop has given
        // up still writes to living memory.
        auto seen = std::make_shared<Seen>();
        layer->fetch(server.base() + "ping.php?" + query, [seen](RequestLayer::Reply r) {
            *seen = {true, std::move(r), std::this_thread::get_id()};
        });
        EXPECT_FALSE(seen->done);  // never answered on the spot
        // The callback runs only while events are processed here. The upper limit turns a reply
        // that never comes into a failed check instead of an endless loop.
        for (int i = 0; i < 5000 && !seen->done; ++i) ui.processEvents();
        return seen;
    };
    ui.events.clear();
    auto ok = fetch("async=1");
    EXPECT_EQ(ok->thread, std::this_thread::get_id());
    EXPECT_EQ(ok->reply, "OK");
    EXPECT_FALSE(activity.requestBusy);
    EXPECT_TRUE(ui.events.empty());  // no loading window, nothing blocked
    // The agent is "3.8.5 - " on the wire; the service trims the trailing space.
    EXPECT_EQ(fields(server.requestLog().back())[3], "3.8.5 -");

    force("status=500");
    // A failed fetch gives an empty optional, not the text "ERROR", so the caller can tell a
    // failure from a reply.
    EXPECT_EQ(fetch("async=2")->reply, std::nullopt);
    EXPECT_TRUE(ui.messages.empty());  // the feature reports it its own way
}

TEST_F(RequestFixture, AReplyAfterTheLayerIsGoneIsDropped) {
    force("delay_ms=300");
    bool called = false;
    layer->fetch(server.base() + "ping.php", [&](RequestLayer::Reply) { called = true; });
    // Destroys the layer while the delayed reply is still on its way; the callback must not run
    // after this.
    layer.reset();
    // Waits up to about one second for the request to show up in the log, so the test does not
    // pass merely because nothing was sent.
    for (int i = 0; i < 200 && server.requestLog().empty(); ++i) {
        ui.processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Outlasts the 300 ms delay, and the event rounds after it would deliver a callback that had
    // been queued by mistake.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < 100; ++i) ui.processEvents();
    EXPECT_FALSE(called);
}

TEST_F(RequestFixture, SaveToWritesWholeFilesOnly) {
    test::TempDir dir;
    const std::string url = server.base() + "ping.php";
    auto download = [&](const std::filesystem::path& target) {
        auto w = layer->makeWorker(url, layer->requestPassword(url));
        w->AppHash = kAppHash;
        w->SaveTo = target.string();
        // Runs the worker on this thread instead of starting a new one, so its State is final when
        // the call returns.
        w->run();
        return int(w->State);
    };
    server.forceBody(std::string(10000, 'p'));
    EXPECT_EQ(download(dir / "ok.bin"), TConnThread::kDone);
    EXPECT_EQ(readFile(dir / "ok.bin"), std::string(10000, 'p'));

    server.forceBody(std::string(10000, 'p'), "truncate=1");
    EXPECT_EQ(download(dir / "cut.bin"), TConnThread::kFailed);
    // A plain file stands where the next target needs a folder, so the target cannot be created
    // and the worker has to fail.
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(download(dir / "file" / "below.bin"), TConnThread::kFailed);
    EXPECT_FALSE(std::filesystem::exists(dir / "cut.bin"));
    EXPECT_FALSE(std::filesystem::exists(dir / "cut.bin.part"));
}

TEST_F(RequestFixture, ProxyCredentialsGoToTheProxyOnlyWhenAsked) {
    // A stand-in proxy that answers everything itself and notes what it was sent.
    httplib::Server proxy;
    // The proxy's handlers run on threads of the HTTP library, so they need the lock. The checks
    // at the end read the list without it, after the server has stopped and its thread was joined.
    std::mutex m;
    std::vector<std::pair<std::string, std::string>> seen;  // target, Proxy-Authorization
    proxy.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m);
        seen.emplace_back(req.target, req.get_header_value("Proxy-Authorization"));
        res.set_content("OK", "text/plain");
    });
    const int port = proxy.bind_to_any_port("127.0.0.1");
    std::thread t([&] { proxy.listen_after_bind(); });

    conn.Server = "127.0.0.1";
    conn.Port = port;
    conn.ProxyUsername = "proxyuser";
    // The colon is deliberate: Basic credentials are split at the first colon, so a password may
    // contain one and has to arrive whole.
    conn.ProxyPassword = "proxy:pass";
    for (bool authReq : {false, true}) {
        conn.AuthReq = authReq;
        EXPECT_EQ(ping(), "OK");
    }
    // Stop and join come before the fatal check, because leaving the function with a joinable
    // std::thread would end the whole program.
    proxy.stop();
    t.join();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, server.base() + "ping.php");  // the whole address, to the proxy
    EXPECT_TRUE(seen[0].second.empty());
    EXPECT_TRUE(seen[1].second == "Basic cHJveHl1c2VyOnByb3h5OnBhc3M=");
    EXPECT_TRUE(server.requestLog().empty());  // nothing went past the proxy
}
