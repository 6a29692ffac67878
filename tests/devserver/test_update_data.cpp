// The update data: the index, the packets, the ratings file, the control calls that
// change posts and the faults a test can put into a packet.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <pugixml.hpp>
#include <set>

#include "sqlite_rows.h"
#include "support/devserver_process.h"

using namespace pzr;
using namespace pzr::test;

namespace {

constexpr int64_t kNow = 1700000000;
// Works out to 1700000000 - 604800 = 1699395200. A post updated exactly then still belongs in an
// ordinary packet, as the comparison is a strict "less than".
constexpr int64_t kBigBefore = kNow - 7 * 86400;  // older posts go into big packets
// The order matters: whole element lists are compared with it, and the tests read PostID, Stamp
// and Updated as positions 0, 6 and 10.
const std::vector<std::string> kPostElements = {"PostID",  "Status", "FName",  "Title", "Poster",
                                                "Link",    "Stamp",  "Groups", "Cat",   "SCat",
                                                "Updated", "Rating", "Tags",   "Tag"};
// The columns run parallel to kPostElements, with ID sent as PostID, so one index serves both. The
// text ends in a space because callers append their own WHERE and ORDER BY.
const std::string kPostColumns =
    "SELECT ID, Status, FName, Title, Poster, Link, Stamp, Groups, Cat, SCat, Updated, Rating, "
    "Tags, Tag FROM Posts ";

bool hasGzipHeader(const std::string& data) {
    // The casts are needed where char is signed: 0x8b would otherwise be negative and never match.
    return data.size() > 2 && uint8_t(data[0]) == 0x1f && uint8_t(data[1]) == 0x8b;
}

bool hasZlibHeader(const std::string& data) {
    // The low four bits of the first byte hold the compression method, and the two bytes read as
    // one big-endian number must divide by 31. For 0x78 0x9c that is 30876 = 31 * 996. A gzip file
    // starts with 0x1f, whose low bits are 15, so no data passes both header checks.
    return data.size() > 2 && (uint8_t(data[0]) & 0x0f) == Z_DEFLATED &&
           (uint8_t(data[0]) * 256 + uint8_t(data[1])) % 31 == 0;
}

// Inflates as the client does (either header); nullopt unless the stream is complete.
std::optional<std::string> inflateBody(const std::string& data) {
    z_stream zs{};
    // 47 is 15 + 32: the largest window, plus zlib's own detection of a gzip or zlib header. That
    // lets one function read both kinds of packet.
    if (inflateInit2(&zs, 47) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    std::string out;
    char buf[65536];
    int rc = Z_OK;
    // Each round fills the buffer once. The loop goes on while zlib reports Z_OK and ends at the
    // end of the stream or at an error.
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
        // Input used up with room left in the buffer means nothing more will come. rc is still
        // Z_OK here, so the check after the loop turns this into nullopt. With a completely filled
        // buffer there may be output waiting, so that case goes round again.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;  // cut off
    }
    // Comes before the check of rc so that zlib's memory is released for broken streams too.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

// What one index says, sorted by the Code of its items. The counts are kept beside the values so
// that a test can tell an empty list from an item that was not sent at all.
struct Index {
    std::map<int, int> itemsPerCode;
    std::vector<std::pair<std::string, std::string>> groups;
    // -1 stays in place when the index has no item with Code 5.
    int64_t online = -1, total = -1;
    std::vector<int64_t> chunks, bigChunks;
};

std::vector<int64_t> names(const std::string& joined) {
    std::vector<int64_t> out;
    // "5|9" gives 5 and 9. An index without news carries an empty text, which is caught here
    // because stoll throws on text without digits.
    if (!joined.empty())
        for (const std::string& n : split(joined, '|')) out.push_back(std::stoll(n));
    return out;
}

// Items read by position and children by name, as the client reads them.
Index parseIndex(const std::string& body) {
    Index idx;
    pugi::xml_document doc;
    // Non-fatal because the function returns a value. If parsing fails, the reading goes on with
    // whatever the document holds, and the start of the body is shown in the message.
    EXPECT_TRUE(doc.load_string(body.c_str())) << body.substr(0, 200);
    EXPECT_TRUE(startsWith(body, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    for (pugi::xml_node item : doc.document_element().children()) {
        const int code = item.attribute("Code").as_int();
        ++idx.itemsPerCode[code];
        if (code == 4)
            idx.groups.emplace_back(item.child_value("GroupID"), item.child_value("Name"));
        if (code == 5) {
            idx.online = std::stoll(item.child_value("N"));
            idx.total = std::stoll(item.child_value("T"));
        }
        if (code == 7) idx.chunks = names(item.child_value("Chunks"));
        if (code == 8) idx.bigChunks = names(item.child_value("BigChunks"));
    }
    return idx;
}

Index fetchIndex(const RunningDevServer& server, const std::string& query) {
    // An empty query leaves out the question mark as well, so a request without any lc can be
    // tested.
    auto r = server.signedGet(kBase + "xml.php" + (query.empty() ? "" : "?" + query));
    if (!r || r->status != 200) {
        ADD_FAILURE() << "no index for " << query;
        // The empty Index has online at -1 and no lists, after the failure has already been
        // recorded.
        return {};
    }
    return parseIndex(r->body);
}

// Ordinary and big packets live in separate directories and a name is only found in its own, so
// callers must know which kind they ask for.
std::string packetPath(int64_t name, bool big) {
    return (big ? "/3.8/bigdumps/" : "/3.8/dumps/") + std::to_string(name) + ".gz";
}

// The compressed body of a static file, "" when it is not answered with 200.
std::string fetchStatic(const RunningDevServer& server, const std::string& path) {
    auto r = server.staticGet(path);
    // An empty body has neither header and does not inflate, so a file that is not served fails in
    // fetchPacket without a separate check.
    if (!r || r->status != 200) return "";
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/octet-stream") << path;
    return r->body;
}

// A post of a packet: its child elements in document order.
using PostXml = std::vector<std::pair<std::string, std::string>>;

std::vector<PostXml> parsePacket(const std::string& xml) {
    std::vector<PostXml> posts;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str())) << xml.substr(0, 200);
    EXPECT_TRUE(startsWith(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    for (pugi::xml_node post : doc.document_element().children()) {
        // The reference stays valid because nothing is added to posts until this one is filled.
        // Elements are kept as a list and not a map, so that their order and any repeats remain
        // visible.
        auto& children = posts.emplace_back();
        for (pugi::xml_node c : post.children()) children.emplace_back(c.name(), c.text().get());
    }
    return posts;
}

std::vector<std::string> elementNames(const PostXml& post) {
    std::vector<std::string> out;
    for (const auto& [name, text] : post) out.push_back(name);
    return out;
}

// The posts of a packet, checking the header kind: gzip for big, zlib for ordinary.
std::vector<PostXml> fetchPacket(const RunningDevServer& server, int64_t name, bool big) {
    const std::string body = fetchStatic(server, packetPath(name, big));
    EXPECT_TRUE(big ? hasGzipHeader(body) : hasZlibHeader(body)) << name;
    auto xml = inflateBody(body);
    // Recorded as a failure and returned as no posts, so a walk over many packets can report the
    // others too.
    if (!xml) {
        ADD_FAILURE() << "packet " << name << " does not inflate";
        return {};
    }
    return parsePacket(*xml);
}

// One packet as the control listing describes it: its kind, its name, the number of posts and the
// IDs of its first and last post. The equality compares every field, so comparing two listings
// also shows a packet whose contents changed under the same name.
struct Listed {
    bool big = false;
    int64_t name = 0, count = 0, firstId = 0, lastId = 0;
    bool operator==(const Listed&) const = default;
};

// gtest uses this to print packets in failure messages.
std::ostream& operator<<(std::ostream& os, const Listed& p) {
    return os << (p.big ? "big " : "ordinary ") << p.name << " " << p.count << " " << p.firstId
              << ".." << p.lastId;
}

std::vector<Listed> listedPackets(const RunningDevServer& server) {
    std::vector<Listed> out;
    for (const std::string& line : server.controlLines("packets")) {
        auto f = split(line, '\t');
        // A line that does not have the five expected fields is reported and skipped, which keeps
        // the conversions below from running on missing text.
        if (f.size() != 5 || (f[0] != "big" && f[0] != "ordinary")) {
            ADD_FAILURE() << "packet line " << line;
            continue;
        }
        // The order of the listing is kept. Tests rely on it being oldest first, with front() a
        // big packet and back() the newest ordinary one.
        out.push_back({f[0] == "big", std::stoll(f[1]), std::stoll(f[2]), std::stoll(f[3]),
                       std::stoll(f[4])});
    }
    return out;
}

// Fetches every packet the index for lc=0 names and checks that the posts are cut as
// they should be; the packet of each post.
std::map<int64_t, Listed> walkAllPackets(const RunningDevServer& server) {
    const Index idx = fetchIndex(server, "lc=0");
    std::map<int64_t, Listed> packetOf;
    std::vector<Listed> seen;
    // Shared by both calls of walk, so the first ordinary packet is checked against the last big
    // one. Each packet covers the Updated values above the previous name up to and including its
    // own.
    int64_t previous = INT64_MIN;
    // The lambda returns nothing, which is what allows ASSERT_EQ inside it. Such a failure leaves
    // only the lambda, not the surrounding function.
    auto walk = [&](const std::vector<int64_t>& list, bool big) {
        for (int64_t name : list) {
            EXPECT_GT(name, previous) << "names rise, big ones first";
            const auto posts = fetchPacket(server, name, big);
            Listed p{big, name, int64_t(posts.size()), 0, 0};
            int64_t lastUpdated = INT64_MIN;
            std::vector<int64_t> ids;
            for (const PostXml& post : posts) {
                // Checked before the fields are read by position, as the indexes 0 and 10 below
                // are only right for the full list of elements.
                ASSERT_EQ(elementNames(post), kPostElements) << name;
                const int64_t id = std::stoll(post[0].second);
                const int64_t updated = std::stoll(post[10].second);
                EXPECT_GT(updated, previous) << id << " belongs in an older packet";
                EXPECT_GE(updated, lastUpdated) << id << ": ordered by Updated";
                // Compares two booleans, so it fails both for an old post in an ordinary packet
                // and for a recent one in a big packet.
                EXPECT_EQ(updated < kBigBefore, big) << id << " Updated " << updated;
                lastUpdated = updated;
                ids.push_back(id);
            }
            // Posts are ordered by Updated, so the last value read is the newest. A packet without
            // posts fails here too, because lastUpdated is then still the lowest possible value.
            EXPECT_EQ(lastUpdated, name) << "a packet is named after its newest Updated";
            if (!ids.empty()) p.firstId = ids.front(), p.lastId = ids.back();
            // emplace refuses an ID that is already in the map, which exposes a post that is
            // published in two packets.
            for (int64_t id : ids) EXPECT_TRUE(packetOf.emplace(id, p).second) << id << " twice";
            seen.push_back(p);
            previous = name;
        }
    };
    // The big list has to go first, since previous only rises if the packets are walked from old
    // to new.
    walk(idx.bigChunks, true);
    walk(idx.chunks, false);
    // The two lists are built independently, one from the downloaded files and one from the
    // control call, and must agree in order, counts and IDs.
    EXPECT_EQ(seen, listedPackets(server)) << "the control listing tells the same";
    return packetOf;
}

// Read straight from the database file, as a measure that does not depend on the server's answers.
std::set<int64_t> allPostIds(const std::filesystem::path& db) {
    std::set<int64_t> ids;
    for (const auto& row : query(db, "SELECT ID FROM Posts")) ids.insert(std::stoll(row[0]));
    return ids;
}

// 2500 posts over five weeks: two big packets and eight ordinary ones.
struct DevServerUpdate : ::testing::Test {
    // gtest builds a new fixture for each test, so each one starts its own server and may change
    // posts without disturbing the others. The fixed seed and clock give every test the same
    // starting data.
    RunningDevServer server{{"--app-hash", kKnownHash, "--posts", "2500", "--seed", "5", "--now",
                             std::to_string(kNow)}};
    void SetUp() override { ASSERT_NE(server.port(), 0); }
};

}  // namespace

TEST_F(DevServerUpdate, IndexForLcZeroNamesAllGroupsAndEveryPostOnceCutAtTheSevenDayLine) {
    const Index idx = fetchIndex(server, "lc=0");
    // Comparing the whole map also rules out items with any other Code. There is one item with
    // Code 4 for each newsgroup and exactly one of each of the others.
    EXPECT_EQ(idx.itemsPerCode,
              (std::map<int, int>{{4, int(idx.groups.size())}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}));
    std::vector<std::pair<std::string, std::string>> groups;
    for (const auto& row : query(server.db(), "SELECT ID, Name FROM Newsgroups ORDER BY ID"))
        groups.emplace_back(row[0], row[1]);
    EXPECT_EQ(idx.groups, groups);
    EXPECT_EQ(idx.total, std::stoll(query(server.db(), "SELECT COUNT(*) FROM Members")[0][0]));
    EXPECT_TRUE(idx.online > 0 && idx.online <= idx.total) << idx.online;
    // With fewer than two packets of a kind, the walk below would not test a cut within that kind.
    EXPECT_GE(idx.bigChunks.size(), 2u);
    EXPECT_GE(idx.chunks.size(), 2u);

    const auto packetOf = walkAllPackets(server);
    std::set<int64_t> walked;
    for (const auto& [id, packet] : packetOf) walked.insert(id);
    // walkAllPackets already fails on a post seen twice, so equal sets here mean that each post is
    // published exactly once.
    EXPECT_EQ(walked, allPostIds(server.db()));
    // The sizes of 1000 and 100 hold for this data. A run of equal Updated values may exceed them,
    // which the cut test at the end covers.
    for (const Listed& p : listedPackets(server)) EXPECT_LE(p.count, p.big ? 1000 : 100) << p;
}

TEST_F(DevServerUpdate, PacketCarriesEachRowAsStoredWithTagsWithoutOuterBars) {
    // The first packet is the oldest, so every row with Updated up to its name belongs to it. That
    // is why the query below needs no lower bound.
    const Listed big = listedPackets(server).front();
    ASSERT_TRUE(big.big);
    const auto posts = fetchPacket(server, big.name, true);
    const Rows rows =
        query(server.db(), kPostColumns + "WHERE Updated <= " + std::to_string(big.name) +
                               " ORDER BY Updated, ID");
    ASSERT_EQ(posts.size(), rows.size());
    for (size_t i = 0; i < posts.size(); ++i) {
        ASSERT_EQ(elementNames(posts[i]), kPostElements);
        for (size_t c = 0; c < kPostElements.size(); ++c) {
            const std::string& sent = posts[i][c].second;
            // Stored as "|a0|b3|" and sent as "a0|b3". Putting the bars back must give the stored
            // text exactly, so a bar too many or too few shows up.
            if (kPostElements[c] == "Tags") {
                EXPECT_FALSE(startsWith(sent, "|") || sent.ends_with("|")) << sent;
                EXPECT_EQ("|" + sent + "|", rows[i][c]);
            } else {
                EXPECT_EQ(sent, rows[i][c]) << rows[i][0] << " " << kPostElements[c];
            }
        }
    }
}

TEST_F(DevServerUpdate, UpdatedPostMovesAloneIntoANewPacketWithItsTitleEscaped) {
    const auto before = listedPackets(server);
    // The second packet of this data set is still a big one, so the post moves from a big packet
    // to an ordinary one.
    const int64_t id = before[1].firstId;  // from a big packet
    const std::string title = "Kat & <Muis> \"zegt\" 'hallo'";
    // The percent-encoded title decodes to the text in title, with every character that XML has to
    // escape.
    auto moved = server.controlLines("update-post?id=" + std::to_string(id) +
                                     "&title=Kat%20%26%20%3CMuis%3E%20%22zegt%22%20%27hallo%27"
                                     "&status=-2&rating=77");
    // The post gets an Updated one second after the newest packet, and the reply names the single
    // packet this creates.
    ASSERT_EQ(moved, std::vector<std::string>{std::to_string(before.back().name + 1)});
    const int64_t name = before.back().name + 1;

    // The raw XML is kept because the parser undoes the escapes, and a check on the parsed title
    // could not tell how they were written.
    const std::string xml = *inflateBody(fetchStatic(server, packetPath(name, false)));
    EXPECT_NE(xml.find("<Title>Kat &amp; &lt;Muis&gt; &quot;zegt&quot; &apos;hallo&apos;</Title>"),
              std::string::npos)
        << xml;
    const auto posts = parsePacket(xml);
    ASSERT_EQ(posts.size(), 1u);
    const std::map<std::string, std::string> post(posts[0].begin(), posts[0].end());
    EXPECT_EQ(post.at("PostID"), std::to_string(id));
    EXPECT_EQ(post.at("Title"), title);
    EXPECT_EQ(post.at("Status"), "-2");
    EXPECT_EQ(post.at("Rating"), "77");
    EXPECT_EQ(post.at("Updated"), std::to_string(name));
    // Only Updated moves. The post keeps its old Stamp although it now sits in an ordinary packet.
    EXPECT_LT(std::stoll(post.at("Stamp")), kBigBefore) << "Stamp stays";

    // The walk proves that the old packet no longer carries the post, since it fails on any ID met
    // twice.
    const auto packetOf = walkAllPackets(server);
    EXPECT_EQ(packetOf.at(id).name, name) << "and nowhere else";
    EXPECT_EQ(packetOf.size(), allPostIds(server.db()).size());

    auto unknown = server.client().Get("/__control/update-post?id=1&title=x");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    // The listing is read again after the refused call, so a packet created in spite of the 404
    // would be noticed.
    EXPECT_EQ(listedPackets(server).back().name, name) << "an unknown post changes nothing";
}

TEST_F(DevServerUpdate, AddedPostsAndGroupsAreListedFromTheLastPacketOnAndOldPacketsStay) {
    const auto before = listedPackets(server);
    // The name of the last packet is what a client that has everything sends as lc.
    const std::string newest = std::to_string(before.back().name);
    const int64_t maxId = std::stoll(query(server.db(), "SELECT MAX(ID) FROM Posts")[0][0]);
    Index idx = fetchIndex(server, "lc=" + newest);
    EXPECT_TRUE(idx.chunks.empty() && idx.bigChunks.empty() && idx.groups.empty());
    // The items with Code 7 and 8 must still be there, each with an empty list.
    EXPECT_EQ(idx.itemsPerCode[7] + idx.itemsPerCode[8], 2) << "empty lists, not missing ones";

    // 150 posts are cut into a packet of 100 and one of 50.
    const auto first = server.controlLines("add-posts?count=150");
    ASSERT_EQ(first.size(), 2u);
    const auto second = server.controlLines("add-posts?count=10");
    ASSERT_EQ(second.size(), 1u) << "not merged into the packet of 50";
    // Added between the second and third batch on purpose: whoever has the second batch must still
    // be told of the group, and whoever has the third must not.
    ASSERT_EQ(server.control("add-group?id=99&name=alt.binaries.nieuw"), "OK");
    const auto third = server.controlLines("add-posts?count=1");
    ASSERT_EQ(third.size(), 1u);
    auto asNames = [](const std::vector<std::string>& lines) {
        std::vector<int64_t> out;
        for (const auto& l : lines) out.push_back(std::stoll(l));
        return out;
    };

    // For each lc, the packets that must still be listed and whether group 99 is among the news.
    // Each row starts from a later packet than the one before, so the expected list gets shorter.
    struct Case {
        std::string lc;
        std::vector<std::string> chunks;
        bool listsNewGroup;
    } cases[] = {
        {newest, {first[0], first[1], second[0], third[0]}, true},
        {first[1], {second[0], third[0]}, true},
        {second[0], {third[0]}, true},
        {third[0], {}, false},
    };
    const std::vector<std::pair<std::string, std::string>> newGroup = {
        {"99", "alt.binaries.nieuw"}};
    for (const Case& c : cases) {
        idx = fetchIndex(server, "lc=" + c.lc);
        EXPECT_EQ(idx.chunks, asNames(c.chunks)) << c.lc;
        EXPECT_TRUE(idx.bigChunks.empty()) << c.lc;
        EXPECT_EQ(idx.groups, c.listsNewGroup ? newGroup : decltype(newGroup){}) << c.lc;
    }

    auto after = listedPackets(server);
    // Four packets were made in all: two from the first batch and one from each of the others.
    ASSERT_EQ(after.size(), before.size() + 4);
    // Compares counts and first and last IDs as well as names, so a post slipped into an earlier
    // packet would be seen.
    EXPECT_EQ(std::vector<Listed>(after.begin(), after.begin() + before.size()), before)
        << "published packets keep their contents";
    EXPECT_EQ(after[before.size()].count, 100);
    EXPECT_EQ(after[before.size() + 1].count, 50);
    const auto fresh = fetchPacket(server, std::stoll(second[0]), false);
    ASSERT_EQ(fresh.size(), 10u);
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(fresh[i][6].second, fresh[i][10].second) << "Stamp = Updated";
        // The added posts continue second by second after the previous batch. If that ended at N,
        // these ten carry N + 1 to N + 10, and N + 10 is also the name of their packet.
        EXPECT_EQ(std::stoll(fresh[i][10].second), std::stoll(first[1]) + 1 + int64_t(i));
        // New posts get IDs above all earlier ones, which keeps IDs rising with time.
        EXPECT_GT(std::stoll(fresh[i][0].second), maxId);
    }

    // The cut depends on the database alone: another start on it lists the same.
    ASSERT_EQ(server.stop(), 0);
    // Started without a seed, a number of posts or a clock, so the listing can only come from the
    // file.
    RunningDevServer again({"--db", server.db().string()});
    ASSERT_NE(again.port(), 0);
    EXPECT_EQ(listedPackets(again), after);
}

TEST_F(DevServerUpdate, LcIsReadLenientlyAndTheIndexIsSigned) {
    const Index all = fetchIndex(server, "lc=0");
    const auto firstBig = std::to_string(all.bigChunks.front());
    // With lc set to the first big packet, that one is left out and the later ones remain.
    const std::vector<int64_t> laterBig(all.bigChunks.begin() + 1, all.bigChunks.end());
    struct Case {
        std::string query;
        bool groups;
        std::vector<int64_t> chunks, bigChunks;
    } cases[] = {
        {"", true, all.chunks, all.bigChunks},
        {"lc=", true, all.chunks, all.bigChunks},
        {"lc=abc", true, all.chunks, all.bigChunks},
        {"lc=-5", true, all.chunks, all.bigChunks},
        {"lc=-99999999999999999999999", true, all.chunks, all.bigChunks},
        {"lc=" + firstBig, false, all.chunks, laterBig},
        {"lc=99999999999999999999999", false, {}, {}},
    };
    // Missing, empty, non-numeric and negative values all count as a client that has nothing. A
    // positive number with too many digits counts as later than every packet, so nothing is
    // listed, and it must not fall back to the full index.
    for (const Case& c : cases) {
        const Index idx = fetchIndex(server, c.query);
        EXPECT_EQ(!idx.groups.empty(), c.groups) << c.query;
        EXPECT_EQ(idx.chunks, c.chunks) << c.query;
        EXPECT_EQ(idx.bigChunks, c.bigChunks) << c.query;
        // The item with the member counts is sent even when there are no groups or packets to
        // list. at() throws if it is absent.
        EXPECT_EQ(idx.itemsPerCode.at(5), 1) << c.query;
    }

    auto unsigned_ = server.client().Get(kBase + "xml.php?lc=0");
    ASSERT_TRUE(unsigned_);
    EXPECT_EQ(unsigned_->body, "UNAUTH");
}

TEST_F(DevServerUpdate, RatingsFileHoldsTheMostRecentlyUpdatedPosts) {
    // A lambda because the file is fetched twice, before and after the change of a rating. The
    // text has the form "123-45*124-7", an ID and a rating per entry, with no star at the end.
    auto ratings = [&] {
        const std::string body = fetchStatic(server, "/3.8/ratings.pzr.gz");
        EXPECT_TRUE(hasGzipHeader(body));
        std::map<int64_t, int64_t> out;
        const std::string text = inflateBody(body).value_or("");
        EXPECT_FALSE(text.empty() || text.ends_with("*"));
        for (const std::string& entry : split(text, '*')) {
            const auto dash = entry.find('-');
            EXPECT_NE(dash, std::string::npos) << entry;
            out[std::stoll(entry.substr(0, dash))] = std::stoll(entry.substr(dash + 1));
        }
        return out;
    };
    std::map<int64_t, int64_t> expected;
    // The data holds 2500 posts, so the limit of 2000 really leaves some out. When Updated is
    // equal the higher ID wins, which decides who is in when the limit falls within such a run.
    for (const auto& row : query(
             server.db(), "SELECT ID, Rating FROM Posts ORDER BY Updated DESC, ID DESC LIMIT 2000"))
        expected[std::stoll(row[0])] = std::stoll(row[1]);
    EXPECT_EQ(ratings(), expected);

    const auto before = listedPackets(server);
    // The last post of the newest packet is sure to be among the most recent ones, so its new
    // rating must appear in the file.
    const int64_t id = before.back().lastId;
    EXPECT_EQ(server.control("set-rating?id=" + std::to_string(id) + "&rating=777"), "OK");
    expected[id] = 777;
    EXPECT_EQ(ratings(), expected);
    // Setting a rating leaves Updated as it was, so the packets keep their names and contents.
    EXPECT_EQ(listedPackets(server), before) << "a rating alone publishes nothing";

    auto unknown = server.client().Get("/__control/set-rating?id=1&rating=5");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

TEST_F(DevServerUpdate, PacketFaultsHitOnlyTheRequestTheyMatchOnce) {
    const auto listed = listedPackets(server);
    const std::string ordinary = packetPath(listed.back().name, false);
    const std::string big = packetPath(listed.front().name, true);
    const std::string ratings = "/3.8/ratings.pzr.gz";

    // What the damaged file should look like: cut in half, valid compression around text that is
    // not XML, or one element left out of one post.
    enum Expect { Truncated, NotXml, Missing };
    // child and at are the element and the post, counted from 1, that the answer should lack, and
    // only Missing uses them. The last case leaves both out of its query, so it checks the
    // defaults: Title in the third post.
    struct Case {
        std::string query, target;
        Expect expect;
        std::string child;
        size_t at;
    } cases[] = {
        {"packet=truncate&match=/3.8/dumps/", ordinary, Truncated, "", 0},
        {"packet=truncate&match=/3.8/ratings", ratings, Truncated, "", 0},
        {"packet=notxml&match=/3.8/dumps/", ordinary, NotXml, "", 0},
        {"packet=notxml&match=/3.8/bigdumps/", big, NotXml, "", 0},
        {"packet=missing-child&child=Status&at=2&match=/3.8/dumps/", ordinary, Missing, "Status",
         2},
        {"packet=missing-child&match=/3.8/bigdumps/", big, Missing, "Title", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const std::string intact = fetchStatic(server, c.target);
        // A file whose path does not contain the match text, so that it must come through
        // untouched while the fault is waiting.
        const std::string other = c.target == ordinary ? big : ordinary;
        const std::string otherIntact = fetchStatic(server, other);
        ASSERT_EQ(server.control("next?" + c.query), "OK");

        // These requests come before the target on purpose. They must neither be damaged nor use
        // up the fault, which has to be there still for the next fetch.
        EXPECT_EQ(server.ping(), "OK") << "a request that does not match passes";
        EXPECT_TRUE(fetchStatic(server, other) == otherIntact);

        auto r = server.staticGet(c.target);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        // The length fits the damaged body, so the transfer itself succeeds and only the contents
        // are wrong.
        EXPECT_EQ(r->get_header_value("Content-Length"), std::to_string(r->body.size()));
        // The replaced contents are packed in the same format as the intact file, so only the
        // intended fault differs and not the header.
        EXPECT_EQ(hasGzipHeader(r->body), hasGzipHeader(intact)) << "the file's own header";
        switch (c.expect) {
            case Truncated:
                // Half of the compressed bytes, rounded down. The header is still intact, but the
                // stream never reaches its end, so inflating it must fail.
                EXPECT_TRUE(r->body == intact.substr(0, intact.size() / 2));
                EXPECT_FALSE(inflateBody(r->body));
                break;
            case NotXml:
                EXPECT_EQ(inflateBody(r->body), "dit is geen XML");
                break;
            case Missing: {
                const auto posts = parsePacket(inflateBody(r->body).value_or(""));
                const auto whole = parsePacket(inflateBody(intact).value_or(""));
                ASSERT_EQ(posts.size(), whole.size());
                // All posts are compared and not just the damaged one, so an element missing
                // elsewhere fails too. With at = 2 the element is taken out of the expected post
                // at index 1.
                for (size_t i = 0; i < posts.size(); ++i) {
                    auto expected = whole[i];
                    if (i + 1 == c.at)
                        std::erase_if(expected, [&](const auto& e) { return e.first == c.child; });
                    EXPECT_EQ(posts[i], expected) << "post " << i + 1;
                }
                break;
            }
        }
        // The fault works once, so the next fetch of the same file must give the original bytes
        // again.
        EXPECT_TRUE(fetchStatic(server, c.target) == intact) << "used up";
    }

    // A forced reply without `match` still takes the next request of any kind.
    ASSERT_EQ(server.control("next?body=BAN"), "OK");
    auto forced = server.staticGet(ordinary);
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->body, "BAN");
    // Each call has one mistake: an unknown kind of fault, a child without a fault to go with it,
    // a position of 0 where counting starts at 1, and an element that posts do not have.
    for (const char* bad : {"next?packet=zip", "next?child=Title", "next?packet=missing-child&at=0",
                            "next?packet=missing-child&child=Beschrijving"}) {
        auto r = server.client().Get(std::string("/__control/") + bad);
        ASSERT_TRUE(r) << bad;
        EXPECT_EQ(r->status, 400) << bad;
    }
}

TEST_F(DevServerUpdate, StaticFilesNeedNoSignatureAndOtherNamesAreNotFound) {
    const auto listed = listedPackets(server);
    const std::string ordinary = std::to_string(listed.back().name);
    const std::string big = std::to_string(listed.front().name);
    // A file is found only under its exact name and in the directory of its kind. The cases change
    // one thing at a time, such as a leading zero or a plus sign, which a lenient number parser
    // would accept as the same packet.
    struct Case {
        std::string path;
        bool found;
    } cases[] = {
        {"/3.8/dumps/" + ordinary + ".gz", true},
        {"/3.8/bigdumps/" + big + ".gz", true},
        {"/3.8/ratings.pzr.gz", true},
        {"/3.8/bigdumps/" + ordinary + ".gz", false},
        {"/3.8/dumps/" + big + ".gz", false},
        {"/3.8/dumps/" + std::to_string(listed.back().name - 1) + ".gz", false},
        {"/3.8/dumps/0" + ordinary + ".gz", false},
        {"/3.8/dumps/+" + ordinary + ".gz", false},
        {"/3.8/dumps/" + ordinary, false},
        {"/3.8/dumps/" + ordinary + ".zip", false},
        {"/3.8/dumps/abc.gz", false},
        {"/3.8/dumps/-1.gz", false},
        {"/3.8/dumps/99999999999999999999999.gz", false},
        {"/3.8/ratings.pzr", false},
    };
    // Clears the log, so the comparison below sees only the requests made by the loop.
    ASSERT_EQ(server.control("reset"), "OK");
    std::vector<std::string> verdicts;
    for (const Case& c : cases) {
        auto r = server.staticGet(c.path);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.found ? 200 : 404) << c.path;
        // One log line per request, with tab-separated fields and the verdict last. The empty
        // second field goes with requests that carry no user name.
        verdicts.push_back(c.path + "\t\t*/*\t3.8.5\tgzip\tKeep-Alive\t" +
                           (c.found ? "STATIC" : "NOTFOUND"));
    }
    // Compares the whole log, so the requests that found nothing must be recorded as well, and in
    // the order they were made.
    EXPECT_EQ(server.requestLog(), verdicts);

    // A wrong signature does not matter either.
    auto c = server.client();
    // "fout" is not a signature at all. The same request to a signed address would be refused.
    c.set_basic_auth("tester", "fout");
    auto r = c.Get("/3.8/dumps/" + ordinary + ".gz");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_TRUE(hasZlibHeader(r->body));
}

// Built by hand: runs of equal Updated values and posts right at the seven-day line.
TEST(DevServerUpdateCut, EqualUpdatedValuesShareAPacketAndTheLineIsExact) {
    TempDir dir;
    const auto file = dir / "cut.db";
    Process seed(PZR_DEVSERVER, {"--db", file.string(), "--posts", "2000", "--seed", "9", "--now",
                                 std::to_string(kNow), "--accounts"});
    // Reads the account list to its end and ignores it. The program is run here only to create the
    // database.
    while (seed.readLine()) {
    }
    ASSERT_EQ(seed.wait(), 0);
    const std::string line = std::to_string(kBigBefore);
    const std::string bigRun = std::to_string(kBigBefore - 20 * 86400);
    const std::string ordinaryRun = std::to_string(kNow - 3600);
    // The 1200 lowest IDs share one old value and the 150 highest one recent value, both more than
    // a packet normally holds. The posts at offsets 1500 and 1501 lie outside both runs, and get
    // the exact time of the line and one second earlier. No server has the file open during these
    // changes.
    ASSERT_TRUE(execute(
        file, "UPDATE Posts SET Updated = " + bigRun +
                  " WHERE ID IN (SELECT ID FROM Posts ORDER BY ID LIMIT 1200);"
                  "UPDATE Posts SET Updated = " +
                  ordinaryRun +
                  " WHERE ID IN (SELECT ID FROM Posts ORDER BY ID DESC LIMIT 150);"
                  "UPDATE Posts SET Updated = " +
                  line +
                  " WHERE ID = (SELECT ID FROM Posts ORDER BY ID LIMIT 1 OFFSET 1500);"
                  "UPDATE Posts SET Updated = " +
                  line +
                  " - 1 WHERE ID = (SELECT ID FROM Posts ORDER BY ID LIMIT 1 OFFSET 1501);"));
    // Takes the first post with that value. If a seeded post happens to share it, either will do,
    // since equal values go into the same packet.
    const auto idAt = [&](const std::string& updated) {
        return std::stoll(query(file, "SELECT ID FROM Posts WHERE Updated = " + updated)[0][0]);
    };
    const int64_t atLine = idAt(line), justBefore = idAt(std::to_string(kBigBefore - 1));

    RunningDevServer server({"--app-hash", kKnownHash, "--db", file.string()});
    ASSERT_NE(server.port(), 0);
    // The walk also checks the cut itself: a run split over two packets would give its second part
    // an Updated that is not above the previous name.
    const auto packetOf = walkAllPackets(server);
    EXPECT_EQ(packetOf.size(), 2000u);
    // 1699395200 itself goes into an ordinary packet and 1699395199 into a big one.
    EXPECT_FALSE(packetOf.at(atLine).big) << "Updated at the line is not older";
    EXPECT_TRUE(packetOf.at(justBefore).big);

    std::map<int64_t, int64_t> oversized;
    for (const Listed& p : listedPackets(server))
        if (p.count > (p.big ? 1000 : 100)) oversized[p.name] = p.count;
    // Only the two runs may go over the normal size, so packets are not allowed to grow for any
    // other reason.
    EXPECT_EQ(oversized.size(), 2u);
    // A name that is missing from the map gives 0 and fails. The check is "at least" because
    // earlier posts may share the packet that the run ends.
    EXPECT_GE(oversized[std::stoll(bigRun)], 1200);
    EXPECT_GE(oversized[std::stoll(ordinaryRun)], 150);
}
