// The version document and the mirrors of the new build, with the faults a test can put
// into either.
#include <gtest/gtest.h>

#include <fstream>
#include <pugixml.hpp>

#include "support/devserver_process.h"

using namespace pzr;
using namespace pzr::test;

namespace {

// Runs the development server with a small current build and a larger new one, then acts as the
// updater: it fetches the version document, parses it into a Document and downloads from the
// mirror URLs found there. Control calls change the build, the name, the document or one mirror
// between two fetches, and what comes back is compared with bytes the tests generated themselves.
// A setting stays in the server until a later call replaces it, so the loops over faults depend on
// every round setting its own.
const std::string kDocument = "/autoupdater/init.php";

// The stream is a temporary, so the file is flushed and closed at the end of that statement,
// before its path reaches a server. Binary mode keeps line-break bytes inside the build unchanged.
std::string writeFile(const TempDir& dir, const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
}

// Every byte value, several times: a changed or cut copy cannot pass for the build.
std::string buildBytes(size_t size, unsigned seed) {
    std::string out(size, '\0');
    // Values stay within 0 to 250 and the pattern repeats after 251 bytes. Seed 1 starts 1, 132,
    // 12 (263 - 251) and seed 2 starts 2, 133, 13, so the two builds differ at every position they
    // share. Zero bytes occur, so a build must be handled with its length and not as a C string.
    for (size_t i = 0; i < size; ++i) out[i] = char((i * 131 + seed) % 251);
    return out;
}

// The version document as the updater reads it: its children by name.
struct Document {
    bool parsed = false;
    // Empty means the element is missing, which an empty text could not tell apart from an element
    // without content.
    std::optional<std::string> name, hash;
    // Stays -1 when the body does not parse or has no MirrorCount.
    int count = -1;
    std::vector<std::string> mirrors;  // Mirror0, Mirror1, ... as far as they go
};

Document parse(const std::string& body) {
    Document d;
    pugi::xml_document xml;
    // A failed load is turned into the null node, so half-read XML is not mistaken for a document.
    // The texts are copied into strings below because the nodes die with `xml` on return.
    const pugi::xml_node root =
        xml.load_string(body.c_str()) ? xml.document_element() : pugi::xml_node();
    if (!root) return d;
    d.parsed = true;
    if (auto n = root.child("AppName")) d.name = n.text().get();
    if (auto n = root.child("AppMD5")) d.hash = n.text().get();
    d.count = root.child("MirrorCount").text().as_int(-1);
    // Counts up until a number is missing: Mirror0, Mirror1 and Mirror3 would give two entries.
    // MirrorCount is not consulted, so a count that disagrees with the list stays visible to the
    // tests.
    for (int i = 0; auto n = root.child(("Mirror" + std::to_string(i)).c_str()); ++i)
        d.mirrors.push_back(n.text().get());
    return d;
}

// "http://HOST:PORT/PATH" split for a client.
std::pair<std::string, std::string> splitUrl(const std::string& url) {
    const size_t path = url.find('/', std::string("http://").size());
    return {url.substr(0, path), path == std::string::npos ? "/" : url.substr(path)};
}

// Uses a new client per call, because a mirror URL may name another host or port than the server
// under test. The result is empty when connecting fails or no answer comes within the read
// timeout, so callers that expect a fault must test it before use.
httplib::Result download(const std::string& url, int readTimeoutMs = 10000) {
    auto [host, path] = splitUrl(url);
    httplib::Client c(host);
    c.set_connection_timeout(std::chrono::seconds(2));
    c.set_read_timeout(std::chrono::milliseconds(readTimeoutMs));
    return c.Get(path);
}

// Members are initialised in the order written: the directory first, then the bytes, then the
// files made from both. Reordering them would use a member before it exists.
struct ReleaseFixture : ::testing::Test {
    TempDir files;
    const std::string current = buildBytes(5000, 1);
    // An odd size, so half of it is rounded down: 300001 / 2 is 150000, the length expected from
    // the mirror that stops halfway.
    const std::string next = buildBytes(300001, 2);
    const std::string currentFile = writeFile(files, "DERo3", current);
    const std::string nextFile = writeFile(files, "DERo3-nieuw", next);
};

using DevServerWithoutNewBuild = ReleaseFixture;

struct DevServerRelease : ReleaseFixture {
    // Built after the base class, so both files are on disk when the command line names them, and
    // destroyed before it, so the directory outlives the server.
    RunningDevServer server{{"--app-file", currentFile, "--new-build", nextFile}};
    // A fatal failure in SetUp skips the test body, so no test runs against port 0.
    void SetUp() override { ASSERT_NE(server.port(), 0); }

    // A failed request gives an empty Document (not parsed, count -1, no mirrors), which the
    // callers' expectations then reject.
    Document document() const {
        auto r = server.client().Get(kDocument);
        return r && r->status == 200 ? parse(r->body) : Document{};
    }
    std::string update(const std::string& query) const { return server.control("update?" + query); }
};

}  // namespace

TEST_F(DevServerWithoutNewBuild, TheClientInUseIsCurrentUntilABuildIsPosted) {
    // A name without a build: the document carries that name but the hash of the current file, so
    // a client comparing hashes finds itself up to date.
    RunningDevServer server{{"--app-file", currentFile, "--new-build-name", "DERo3 3.8.6"}};
    ASSERT_NE(server.port(), 0);
    auto document = [&] { return parse(server.client().Get(kDocument)->body); };

    Document d = document();
    EXPECT_EQ(d.name, "DERo3 3.8.6");
    EXPECT_EQ(d.hash, md5Hex(current));
    EXPECT_EQ(d.count, 0);
    EXPECT_TRUE(d.mirrors.empty());
    EXPECT_EQ(server.client().Get("/autoupdater/mirror/0/DERo3")->status, 404);

    // Even without a build, this document tells the client it is out of date.
    EXPECT_EQ(server.control("update?document=zero"), "OK");
    d = document();
    EXPECT_EQ(d.count, 0);
    // Comes before the inequality, which a missing hash would also satisfy, and before the
    // dereference for the length.
    ASSERT_TRUE(d.hash);
    EXPECT_NE(d.hash, md5Hex(current));
    EXPECT_EQ(d.hash->size(), 32u);

    // The request body is the new build, and document=ok in the same call ends the "zero" document
    // set above.
    auto posted = server.client().Post("/__control/update?document=ok&name=DERo3%204.0", next,
                                       "application/octet-stream");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->body, "OK");
    d = document();
    EXPECT_EQ(d.name, "DERo3 4.0");
    EXPECT_EQ(d.hash, md5Hex(next));
    EXPECT_EQ(d.count, 3);
    ASSERT_EQ(d.mirrors.size(), 3u);
    // Compared inside EXPECT_TRUE, so a mismatch does not print 300001 bytes of binary.
    EXPECT_TRUE(download(d.mirrors[2])->body == next);

    EXPECT_EQ(server.control("update?reset=1"), "OK");
    d = document();
    EXPECT_EQ(d.name, "DERo3 3.8.6") << "reset goes back to the command line";
    EXPECT_EQ(d.hash, md5Hex(current));
    EXPECT_TRUE(d.mirrors.empty());
}

TEST_F(DevServerRelease, TheDocumentAnswersPlainAndCorrectlySignedRequestsOnly) {
    struct Case {
        const char* what;
        // Separate from an empty password, because it selects the plain client instead of the
        // signing one.
        std::optional<std::string> password;  // nullopt: unsigned
        std::string signHash;
        bool served;
        const char* verdict;
    } cases[] = {
        {"unsigned, as the updater asks", std::nullopt, "", true, "STATIC"},
        {"signed, as the version check asks", "geheim", md5Hex(current), true, "OK"},
        {"signed with a wrong password", "fout", md5Hex(current), false, "UNAUTH"},
        {"signed for an unknown build", "geheim", std::string(32, 'a'), false, "UNAUTH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the request log, so the single entry expected below belongs to this case.
        ASSERT_EQ(server.control("reset"), "OK");
        auto r = c.password ? server.get(kDocument, "tester", *c.password, c.signHash, "")
                            : server.client().Get(kDocument);
        ASSERT_TRUE(r);
        // A refusal has status 200 as well; only the body "UNAUTH" tells it from a served
        // document.
        EXPECT_EQ(r->status, 200);
        if (c.served) {
            EXPECT_EQ(parse(r->body).hash, md5Hex(next));
        } else {
            EXPECT_EQ(r->body, "UNAUTH");
        }
        const auto log = server.requestLog();
        ASSERT_EQ(log.size(), 1u);
        // The verdict is the last field of a log line. Including the tab compares the whole field
        // and not just its ending.
        EXPECT_TRUE(log[0].ends_with(std::string("\t") + c.verdict)) << log[0];
    }

    // The mirrors are addressed through the Host header, which stays text in the document.
    const std::string raw =
        rawExchange(server.port(),
                    "GET " + kDocument + " HTTP/1.1\r\nHost: a<b&c\r\nConnection: close\r\n\r\n");
    // Skips the four bytes that end the headers. Parsing undoes the XML escaping, so the host
    // comes back literally; an unescaped "<" or "&" would have broken the document.
    const Document hostile = parse(raw.substr(raw.find("\r\n\r\n") + 4));
    ASSERT_EQ(hostile.mirrors.size(), 3u);
    EXPECT_EQ(hostile.mirrors[0], "http://a<b&c/autoupdater/mirror/0/DERo3");
}

TEST_F(DevServerRelease, EveryMirrorServesExactlyTheNewBuildAndNothingElseIsAMirror) {
    const Document d = document();
    EXPECT_EQ(d.name, "DERo3 3.9.0");
    EXPECT_EQ(d.hash, md5Hex(next));
    EXPECT_EQ(d.count, 3);
    ASSERT_EQ(d.mirrors.size(), 3u);
    for (const std::string& url : d.mirrors) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(startsWith(url, server.url("/autoupdater/mirror/")));
        auto r = download(url);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/octet-stream");
        EXPECT_TRUE(r->body == next) << "size " << r->body.size();
    }
    // Near misses of a valid address: one past the last index, an index with an extra zero,
    // another file name, a negative index, no index, and an extra path segment after the document.
    for (const char* path : {"/autoupdater/mirror/3/DERo3", "/autoupdater/mirror/00/DERo3",
                             "/autoupdater/mirror/0/DERo3.exe", "/autoupdater/mirror/-1/DERo3",
                             "/autoupdater/mirror/", "/autoupdater/init.php/x"}) {
        auto r = server.client().Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
    }
}

TEST_F(DevServerRelease, EachMirrorFaultSpoilsOnlyItsOwnMirror) {
    // What a client experiences, which decides below how the mirror is fetched and what counts as
    // a pass.
    enum Outcome { Served, NoConnection, NotFound, OtherBytes, HalfThenClosed, NoAnswer };
    const struct Case {
        const char* fault;
        Outcome outcome;
    } cases[] = {
        {"unreachable", NoConnection}, {"404", NotFound},  {"wrong", OtherBytes},
        {"short", HalfThenClosed},     {"hang", NoAnswer}, {"ok", Served},
    };
    // The fault goes to the middle mirror, so a neighbour on either side can show that it is
    // untouched. "ok" comes last and proves that a fault can be taken back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(update("mirror=1&fault=" + std::string(c.fault)), "OK");
        const Document d = document();
        ASSERT_EQ(d.mirrors.size(), 3u);
        EXPECT_EQ(d.count, 3);
        EXPECT_TRUE(download(d.mirrors[0])->body == next) << "another mirror is spoiled";
        EXPECT_TRUE(download(d.mirrors[2])->body == next) << "another mirror is spoiled";

        const std::string& url = d.mirrors[1];
        // Compares two booleans: the unreachable mirror must be listed under port 1, and every
        // other fault must leave the listed URL on the server itself.
        EXPECT_EQ(startsWith(url, "http://127.0.0.1:1/"), c.outcome == NoConnection) << url;
        if (c.outcome == HalfThenClosed) {
            // Read from the socket, because the HTTP client reports a body shorter than its
            // Content-Length as a failed request and would not hand over the half that came.
            const std::string raw = rawExchange(
                server.port(), "GET " + splitUrl(url).second + " HTTP/1.1\r\nHost: x\r\n\r\n");
            const size_t head = raw.find("\r\n\r\n");
            ASSERT_NE(head, std::string::npos);
            // The header promises all 300001 bytes while 150000 follow. The closing line break
            // keeps a longer number from matching.
            EXPECT_NE(raw.find("Content-Length: " + std::to_string(next.size()) + "\r\n"),
                      std::string::npos);
            EXPECT_TRUE(raw.substr(head + 4) == next.substr(0, next.size() / 2));
            continue;
        }
        // Half a second is enough to see that a mirror stays silent; the other faults get the
        // normal ten seconds.
        auto r = download(url, c.outcome == NoAnswer ? 500 : 10000);
        if (c.outcome == NoConnection || c.outcome == NoAnswer) {
            EXPECT_FALSE(r);
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.outcome == NotFound ? 404 : 200);
        if (c.outcome == Served) {
            EXPECT_TRUE(r->body == next);
        }
        if (c.outcome == OtherBytes) {
            // Same length, other content: a size check would accept this download, and only the
            // hash exposes it.
            EXPECT_EQ(r->body.size(), next.size());
            EXPECT_NE(md5Hex(r->body), md5Hex(next));
        }
    }
}

TEST_F(DevServerRelease, MalformedDocumentsBreakOnlyWhatTheyName) {
    const std::string hash = md5Hex(next);
    const struct Case {
        const char* document;
        bool parsed;
        std::optional<std::string> name, hash;
        // The number the document claims, kept apart from the mirrors it lists: "count" claims 4
        // and lists 3.
        int count;
        size_t mirrors;
    } cases[] = {
        {"notxml", false, std::nullopt, std::nullopt, -1, 0},
        {"nohash", true, "DERo3 3.9.0", std::nullopt, 3, 3},
        {"upperhash", true, "DERo3 3.9.0", upperAscii(hash), 3, 3},
        {"noname", true, std::nullopt, hash, 3, 3},
        {"count", true, "DERo3 3.9.0", hash, 4, 3},
        {"zero", true, "DERo3 3.9.0", hash, 0, 0},
        {"ok", true, "DERo3 3.9.0", hash, 3, 3},
    };
    // Upper case changes only the letters a to f. A hash made of digits alone would make the
    // "upperhash" case equal to the normal one and prove nothing.
    ASSERT_NE(upperAscii(hash), hash) << "pick other bytes: this hash has no letters";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        ASSERT_EQ(update("document=" + std::string(c.document)), "OK");
        auto r = server.client().Get(kDocument);
        ASSERT_TRUE(r);
        // Even the body that is not XML arrives with status 200, so a client has to notice the
        // damage by parsing.
        EXPECT_EQ(r->status, 200);
        const Document d = parse(r->body);
        EXPECT_EQ(d.parsed, c.parsed) << r->body;
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.hash, c.hash);
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(d.mirrors.size(), c.mirrors);
    }
}

TEST_F(DevServerRelease, BadControlCallsAreRefusedAndChangeNothing) {
    const std::string empty = writeFile(files, "leeg", "");
    // Gives the server a setting that differs from its defaults, so a refused call that resets or
    // overwrites something can be noticed.
    ASSERT_EQ(update("mirror=0&fault=404"), "OK");
    const std::string before = server.client().Get(kDocument)->body;

    // Some queries join a valid document=zero to a bad part. Had the good half been applied before
    // the refusal, the document compared below would have lost its mirrors.
    for (const std::string& query : std::vector<std::string>{
             "", "reset=2", "mirror=3&fault=ok", "mirror=0", "fault=ok", "mirror=0&fault=slow",
             "document=bad", "document=zero&colour=red", "file=" + (files / "nergens").string(),
             "file=" + empty + "&document=zero", "name=&document=zero"}) {
        auto r = server.client().Get("/__control/update?" + query);
        ASSERT_TRUE(r) << query;
        EXPECT_EQ(r->status, 400) << query;
    }
    auto both = server.client().Post("/__control/update?file=" + currentFile, "x", "text/plain");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->status, 400) << "a file and a posted build at once";

    EXPECT_EQ(server.client().Get(kDocument)->body, before);
    // The document does not show a 404 fault, since the URL stays the same, so the mirror itself
    // is asked as well.
    EXPECT_EQ(server.client().Get("/autoupdater/mirror/0/DERo3")->status, 404);

    // A correct call still works after all the refusals. The download uses mirror 1 because mirror
    // 0 was given a fault above.
    ASSERT_EQ(update("file=" + currentFile + "&name=Terug"), "OK");
    const Document d = document();
    EXPECT_EQ(d.name, "Terug");
    EXPECT_EQ(d.hash, md5Hex(current));
    EXPECT_TRUE(download(d.mirrors[1])->body == current);
}
