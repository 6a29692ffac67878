// The control interface: the request log and the forced replies tests use to play a
// misbehaving service.
#include <gtest/gtest.h>
#include <zlib.h>

#include <future>
#include <thread>

#include "support/devserver_process.h"

using namespace pzr;
using namespace pzr::test;
using namespace std::string_literals;

namespace {

// Runs a dev server process and checks how its control calls steer the ordinary replies. A test
// queues forced replies or clears state through `/__control/`, sends member requests that use
// those replies up in order, then compares the answers with the request log. The fixture is built
// anew for each test, so server, queue and log start fresh. Replies that an HTTP client would not
// hand over as they are go through a raw socket, and compressed ones are unpacked here, where
// anything but one complete gzip stream becomes "(not gzip)".
std::string gunzip(const std::string& data) {
    z_stream zs{};
    // Adding 16 makes zlib demand a gzip header and trailer; plain text or a bare zlib stream then
    // fails in inflate.
    inflateInit2(&zs, 16 + MAX_WBITS);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    // One inflate call must hold the whole output, so a text over 4096 bytes would also end as
    // "(not gzip)".
    std::string out(4096, '\0');
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    int rc = inflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? out : "(not gzip)";
}

struct DevServerControl : ::testing::Test {
    RunningDevServer server{{"--app-hash", kKnownHash}};
    // A fatal failure in SetUp skips the test body, so no test talks to port 0.
    void SetUp() override { ASSERT_NE(server.port(), 0); }
};

}  // namespace

TEST_F(DevServerControl, RequestLogShowsEveryRequestWithItsHeadersUntilReset) {
    server.get(kPing + "?n=1", "tester", "geheim", kKnownHash, kKnownHash);
    server.get(kPing + "?n=2", "tester", "fout", kKnownHash, "");
    server.get(kBase + "bestaat-niet.php", "demo", "demo", kKnownHash, kKnownHash);
    // Serves two checks: this call must stay out of the log, and the reply it queues must be gone
    // after the reset.
    server.control("next?body=X");

    const std::string sent = "\t" + kMachineId + "\t3.8.5 - " + kKnownHash + "\tgzip\tKeep-Alive";
    // A lone "3.8.5 - " arrives without its trailing space: header values are trimmed.
    std::vector<std::string> expected = {
        kPing + "?n=1\ttester" + sent + "\tOK",
        kPing + "?n=2\ttester\t" + kMachineId + "\t3.8.5 -\tgzip\tKeep-Alive\tUNAUTH",
        kBase + "bestaat-niet.php\tdemo" + sent + "\tNOTFOUND",
    };
    EXPECT_EQ(server.requestLog(), expected) << "control requests are not logged";

    EXPECT_EQ(server.control("reset"), "OK");
    EXPECT_TRUE(server.requestLog().empty());
    EXPECT_EQ(server.ping(), "OK") << "reset forgets the forced reply";
}

TEST_F(DevServerControl, ForcedRepliesAnswerTheNextRequestsInOrder) {
    struct Case {
        std::string query;
        int status;
        std::optional<std::string> body;  // nullopt: any short text
        bool gzip;
    } cases[] = {
        {"body=MSG%20hallo%00wereld+%25", 200, "MSG hallo\0wereld+%"s, false},
        {"status=500", 500, std::nullopt, false},
        {"status=503&body=BAN", 503, "BAN", false},
        {"gzip=1&body=UPD%20nieuwe%20versie", 200, "UPD nieuwe versie", true},
        {"gzip=1", 200, "OK", true},
        {"delay_ms=300&body=LATE", 200, "LATE", false},
        {"", 200, "OK", false},
    };
    // All seven replies are queued before the first is used, which is what proves their order. One
    // refused entry would shift the rest, hence the ASSERT.
    for (const Case& c : cases) ASSERT_EQ(server.control("next?" + c.query), "OK") << c.query;

    for (const Case& c : cases) {
        auto r = server.get(kPing, "tester", "geheim", kKnownHash, kKnownHash);
        ASSERT_TRUE(r) << c.query;
        EXPECT_EQ(r->status, c.status) << c.query;
        // An absent header reads as an empty string, so one comparison covers both cases.
        EXPECT_EQ(r->get_header_value("Content-Encoding"), c.gzip ? "gzip" : "") << c.query;
        std::string body = c.gzip ? gunzip(r->body) : r->body;
        if (c.body)
            EXPECT_EQ(body, *c.body) << c.query;
        else
            EXPECT_FALSE(body.empty()) << c.query;
    }
    EXPECT_EQ(server.ping(), "OK") << "the queue is used up";

    // A body too long for an address comes as the body of a POST.
    const std::string packet(20000, 'p');
    auto posted = server.client().Post("/__control/next?status=201", packet, "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->body, "OK");
    auto r = server.get(kPing, "tester", "geheim", kKnownHash, kKnownHash);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201);
    // Compared inside EXPECT_TRUE so that a failure prints the size, not two texts of 20000 bytes.
    EXPECT_TRUE(r->body == packet) << "size " << r->body.size();
}

TEST_F(DevServerControl, TruncatedReplyAnnouncesItsFullLengthAndStopsHalfway) {
    ASSERT_EQ(server.control("next?truncate=1&body=0123456789ABCDEF"), "OK");
    std::string reply =
        rawExchange(server.port(), "GET " + kPing + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    auto split = reply.find("\r\n\r\n");
    ASSERT_NE(split, std::string::npos) << reply;
    // The searched part stops before the blank line, so the match needs another header after
    // Content-Length.
    EXPECT_NE(reply.substr(0, split).find("Content-Length: 16\r\n"), std::string::npos) << reply;
    // Half of the 16 announced bytes: 8 arrive, then the connection ends.
    EXPECT_EQ(reply.substr(split + 4), "01234567");
}

TEST_F(DevServerControl, DelayedReplyOutlastsAShorterReadTimeout) {
    ASSERT_EQ(server.control("next?delay_ms=300"), "OK");
    auto early = server.get(kPing, "tester", "geheim", kKnownHash, kKnownHash, 100);
    EXPECT_FALSE(early) << "answered before the delay was over";
    EXPECT_EQ(server.ping(), "OK");
}

TEST_F(DevServerControl, HangingRequestBlocksNoOneAndEndsWhenTheServerStops) {
    ASSERT_EQ(server.control("next?hang=1"), "OK");
    auto hanging = std::async(std::launch::async, [&] {
        // The 60 second timeout outlasts the rest of the test, so the request can't end by itself.
        // If an ASSERT leaves early, the future's destructor waits for this thread.
        return server.get(kPing, "tester", "geheim", kKnownHash, kKnownHash, 60000);
    });
    // Wait until the request has arrived (bounded), then use other connections.
    for (int i = 0; i < 500 && server.requestLog().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A request is logged on arrival, before it has an answer; the loop above relies on that.
    ASSERT_EQ(server.requestLog().size(), 1u);
    EXPECT_EQ(server.ping(), "OK");
    EXPECT_EQ(server.requestLog().size(), 2u);
    EXPECT_NE(hanging.wait_for(std::chrono::seconds(0)), std::future_status::ready);

    EXPECT_EQ(server.stop(), 0) << "stops cleanly on SIGTERM, also with a hanging request";
    // Ten seconds is well under the client's own 60, so being ready here means that the server's
    // end released it.
    EXPECT_EQ(hanging.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(DevServerControl, RequestLinesUpTo64KiBAreServedAlsoOnAKeptConnection) {
    auto c = server.client();
    c.set_keep_alive(true);
    // A full comment or description, every byte percent-encoded, and past the limit.
    const struct Case {
        size_t padding;
        int status;
    } cases[] = {{12000, 200}, {10, 200}, {65000, 200}, {70000, 414}, {10, 200}};
    // One client sends all five in turn; the short request after the 414 shows that a refusal
    // doesn't spoil what follows.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.padding);
        const std::string target = kPing + "?x=" + std::string(k.padding, 'a');
        // The password is signed over the full URL, so it has to be computed again for each
        // target.
        c.set_basic_auth("tester", requestPassword(server.url(target), "geheim", kKnownHash));
        auto r = c.Get(target, RunningDevServer::headers(kKnownHash));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, k.status);
        if (k.status == 200) EXPECT_EQ(r->body, "OK") << "signed over the whole target";
    }
    const auto log = server.requestLog();
    // Five were sent, but the one refused with 414 is not logged, so index 2 is the request with
    // 65000 bytes of padding.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2].substr(0, log[2].find('\t')), kPing + "?x=" + std::string(65000, 'a'));
}

TEST_F(DevServerControl, MalformedRequestsGetAnErrorAndChangeNothing) {
    const std::string end = "\r\n";
    const std::string rawRequests[] = {
        "\x00\xff\xfe garbage\r\n\r\n"s,
        "GET " + kPing + " HTTP/1.1\r\nHost: x\r\nAuthorization: Basic !!!!\r\n" + end,
        "GET " + kPing + " HTTP/1.1\r\nHost: x\r\nAuthorization: Basic bm9jb2xvbg==\r\n" + end,
        "GET " + kPing + " HTTP/1.1\r\nAuthorization: Basic OnRlc3Rlcg==\r\n" + end,
        "GET /%zz%0 HTTP/1.1\r\nHost: x\r\n" + end,
        "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: x\r\n" + end,
        "GET " + kPing + " HTTP/1.1\r\nHost x\r\nno colon here\r\n" + end,
        "GET " + kPing + " HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n" + end,
    };
    for (const std::string& raw : rawRequests) {
        std::string reply = rawExchange(server.port(), raw);
        EXPECT_TRUE(startsWith(reply, "HTTP/1.1 ")) << raw.substr(0, 60);
        // Pinging after each one ties a crash or a stuck server to the input that caused it.
        EXPECT_EQ(server.ping(), "OK") << raw.substr(0, 60);
    }

    for (const char* bad : {"next?status=abc", "next?status=42", "next?delay_ms=99999999",
                            "next?gzip=yes", "next?colour=red"}) {
        auto r = server.client().Get("/__control/"s + bad);
        ASSERT_TRUE(r) << bad;
        EXPECT_EQ(r->status, 400) << bad;
    }
    EXPECT_EQ(server.ping(), "OK") << "a refused control request queues nothing";
}
