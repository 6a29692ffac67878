// The stand-in checks every request password the way the service does.
#include <gtest/gtest.h>

#include <fstream>

#include "support/devserver_process.h"

using namespace pzr;
using namespace pzr::test;

namespace {

// Must equal the MD5 of exactly what SetUp writes to DERo3, so the two literals have to change
// together, including the final newline.
const std::string kFileHash = md5Hex("the bytes of a client build\n");
// Neither registered with the server nor sent as both signing hash and user agent hash, so it
// stays unknown throughout these tests.
const std::string kOtherHash = "ffeeddccbbaa99887766554433221100";

// Known hashes: one from --app-hash, one from --app-file.
struct DevServerRequestCheck : ::testing::Test {
    TempDir files;
    // Declared after files, so it is destroyed first and the directory with DERo3 outlives the
    // server. It is a pointer because the server can only be started once that file exists.
    std::unique_ptr<RunningDevServer> server;

    void SetUp() override {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the server is started. Binary mode keeps the newline a single byte on every platform,
        // otherwise the hash would differ from kFileHash.
        std::ofstream(files / "DERo3", std::ios::binary) << "the bytes of a client build\n";
        server = std::make_unique<RunningDevServer>(std::vector<std::string>{
            "--app-hash", kKnownHash, "--app-file", (files / "DERo3").string()});
        // A fatal failure here makes gtest skip the test body, so no test runs against a server
        // that has no port.
        ASSERT_NE(server->port(), 0);
    }

    // signHash goes into the password and userAgentHash into the headers. They are separate so
    // that a case can leave the second one empty or let the two disagree.
    std::string answer(const std::string& target, const std::string& user,
                       const std::string& password, const std::string& signHash,
                       const std::string& userAgentHash) {
        auto r = server->get(target, user, password, signHash, userAgentHash);
        // Only the non-fatal EXPECT macros can be used in a function that returns a value, hence
        // the explicit return of "". That matches none of the expected tokens, so the caller's
        // comparison fails as well.
        EXPECT_TRUE(r) << "no answer";
        if (!r) return "";
        // A refusal also arrives with status 200, so callers can tell OK from UNAUTH by the body
        // alone.
        EXPECT_EQ(r->status, 200) << "tokens are bodies of HTTP 200 answers";
        return r->body;
    }
};

}  // namespace

TEST_F(DevServerRequestCheck, AcceptsOnlyCorrectlySignedRequests) {
    struct Case {
        const char* what;
        std::string user, password, signHash, userAgentHash, expected;
    } cases[] = {
        {"test account, hash in the user agent", "tester", "geheim", kKnownHash, kKnownHash, "OK"},
        {"demo account, asynchronous (no hash in the user agent)", "demo", "demo", kKnownHash, "",
         "OK"},
        {"hash of the --app-file", "tester", "geheim", kFileHash, "", "OK"},
        {"wrong password", "tester", "geheimer", kKnownHash, kKnownHash, "UNAUTH"},
        {"unknown user", "niemand", "geheim", kKnownHash, kKnownHash, "UNAUTH"},
        {"unknown application hash", "tester", "geheim", kOtherHash, "", "UNAUTH"},
        {"user agent names a hash the signature does not use", "tester", "geheim", kOtherHash,
         kKnownHash, "UNAUTH"},
    };
    // All cases share one server. No case both signs with kOtherHash and names it in the user
    // agent, so none of them can teach the server that hash and spoil a later one.
    for (const Case& c : cases)
        EXPECT_EQ(answer(kPing, c.user, c.password, c.signHash, c.userAgentHash), c.expected)
            << c.what;

    // The headers name a known hash, which leaves the missing password as the only reason for the
    // refusal.
    auto unsigned_ = server->client().Get(kPing, RunningDevServer::headers(kKnownHash));
    ASSERT_TRUE(unsigned_);
    EXPECT_EQ(unsigned_->body, "UNAUTH") << "no Authorization header";
}

TEST_F(DevServerRequestCheck, LearnsAHashOnlyFromARequestThatProvesIt) {
    const std::string learned = "0123456789abcdef0123456789abcdef";
    // The steps depend on their order, as they run against one server and every one signs with the
    // same hash. The first, third and last send an identical request, and only the signed request
    // in between turns its answer from UNAUTH into OK.
    struct Step {
        const char* what;
        std::string password, userAgentHash, expected;
    } steps[] = {
        {"asynchronous request with an unknown hash", "geheim", "", "UNAUTH"},
        {"wrong password, hash in the user agent", "verkeerd", learned, "UNAUTH"},
        {"still unknown after a failed request", "geheim", "", "UNAUTH"},
        {"signed request naming its hash", "geheim", learned, "OK"},
        {"asynchronous request after the hash was learned", "geheim", "", "OK"},
    };
    for (const Step& s : steps)
        EXPECT_EQ(answer(kPing, "tester", s.password, learned, s.userAgentHash), s.expected)
            << s.what;
}

TEST_F(DevServerRequestCheck, SignsTheRawTargetAndTheWindows1252BytesOfThePassword) {
    // The full address as requested, percent-encoding untouched.
    const std::string target = kPing + "?q=caf%E9%20%26%20th%C3%A9e";
    // The query mixes %E9, one byte for é in Windows-1252, with %C3%A9, the two UTF-8 bytes of the
    // same letter. A server that decoded and encoded the address again could hardly reproduce both
    // spellings.
    EXPECT_EQ(answer(target, "tester", "geheim", kKnownHash, kKnownHash), "OK");
    auto c = server->client();
    // The password is computed over the decoded query, while the request below still asks for the
    // encoded target. Only the signed text differs from the accepted request above.
    c.set_basic_auth(
        "tester", requestPassword(server->url(kPing + "?q=caf\xe9 & thée"), "geheim", kKnownHash));
    auto decoded = c.Get(target, RunningDevServer::headers(kKnownHash));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->body, "UNAUTH") << "signed over the decoded address";

    // A seeded member whose password leaves ASCII.
    Process accounts(PZR_DEVSERVER, {"--db", server->db().string(), "--accounts"});
    std::string user, password;
    while (auto line = accounts.readLine()) {
        auto fields = split(*line, '\t');
        // The conversion changes the bytes only when the password holds something outside ASCII,
        // so the first account that differs is the one needed.
        if (fields.size() >= 2 && utf8ToCp1252(fields[1]) != fields[1]) {
            user = fields[0];
            password = fields[1];
            break;
        }
    }
    // Fatal, because with an empty name the UNAUTH check further down would pass without testing
    // the encoding.
    ASSERT_FALSE(user.empty()) << "the sample members include a non-ASCII password";
    EXPECT_EQ(answer(kPing, user, password, kKnownHash, kKnownHash), "OK");

    // Puts the password together by hand, from the constant, address, member password and hash in
    // upper case, but with the member password left in UTF-8. The same account was accepted just
    // above, so the refusal comes down to the encoding.
    c.set_basic_auth(user, md5Hex(upperAscii(PZR_REQUEST_CONSTANT + server->url(kPing) + password +
                                             kKnownHash)));
    auto utf8Signed = c.Get(kPing, RunningDevServer::headers(kKnownHash));
    ASSERT_TRUE(utf8Signed);
    EXPECT_EQ(utf8Signed->body, "UNAUTH") << "signed over the UTF-8 bytes";
}

TEST(DevServerWebPages, ServiceHostPagesNeedNoSignature) {
    RunningDevServer server;
    ASSERT_NE(server.port(), 0);
    struct Case {
        const char* path;
        int status;
    } cases[] = {{"/3.8.5/free/about.html", 200},
                 {"/regels.html", 200},
                 {"/chat/", 200},
                 {"/upd", 200},
                 {"/sponsor.html", 200},
                 {"/disclaimer.html", 200},
                 {"/3.8.5/free/nope.html", 404}};
    // Each page is fetched with a plain client that sets no user name or password. The last path
    // lies in the same directory as a page that exists, so the 404 shows that unknown names there
    // are not answered with some default page.
    for (const auto& c : cases) {
        auto r = server.client().Get(c.path);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path;
    }
    auto about = server.client().Get("/3.8.5/free/about.html");
    EXPECT_NE(about->body.find("#open\""), std::string::npos);  // opens in the user's browser
    EXPECT_EQ(about->get_header_value("Content-Type"), "text/html; charset=utf-8");
}
