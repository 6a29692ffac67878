// Publishing a post, changing it, its description and track titles, and the form that
// reloads it; who may publish and whose posts wait for review.
#include <gtest/gtest.h>
#include <zlib.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "devserver/member_requests.h"
#include "devserver/sqlite_rows.h"
#include "support/devserver_process.h"

using namespace pzr;
using namespace pzr::test;

namespace {

// Sends the publishing form as various members and follows the result through the reply, the
// database, the packets, the edit form and the member's own list. An accepted form is answered
// with "1" and the post's ID, one held for a moderator with "0" and the ID; "C" means the member
// may not post, and DUPE and ERROR stand alone. The fixture builds one valid form that tests reuse
// or vary. Packets are read just after the request that should have made them, since only the last
// one is looked at.
const std::string kPost = "xml-post.php?";

struct DevServerPublishing : ::testing::Test {
    RunningDevServer server;
    std::vector<std::string> ids;  // four known newsgroups
    std::string groups;            // "|A|B|"

    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        for (const auto& row : query(server.db(), "SELECT ID FROM Newsgroups ORDER BY ID LIMIT 4"))
            ids.push_back(row[0]);
        // Four are needed because the refusal test indexes all of them to go one over the limit of
        // three groups. The ordinary form uses just the first two.
        ASSERT_EQ(ids.size(), 4u);
        groups = "|" + ids[0] + "|" + ids[1] + "|";
    }

    std::string one(const std::string& sql) const { return firstValue(server, sql); }
    std::string as(const std::string& member, const std::string& target) const {
        return memberReply(server, member, target);
    }

    // The form's fields in the order the client sends them; `title` and `extra` as sent.
    std::string fields(const std::string& title, const std::string& category = "c=0&sc=3") const {
        // The title goes in as given, so callers must percent-encode it themselves. The category
        // is passed as a complete "c=...&sc=..." pair. The tags leave out the "a" code, which the
        // server adds from sc: sc=3 gives "a3|b2|d5".
        return "t=" + title + "&g=" + groups + "&fstr=Film.2009.NL&ft=2&img=http%3A%2F%2Fimg%2F1&" +
               "tag=Extended&fn=45&l=https%3A%2F%2Flink%2F9&" + category + "&tags=b2|d5";
    }

    std::string add(const std::string& member, const std::string& title) const {
        return as(member, kPost + "m=add&" + fields(title));
    }
};

// The body of an ordinary packet.
std::string packetText(const RunningDevServer& server, const std::string& name) {
    auto r = server.staticGet("/3.8/dumps/" + name + ".gz");
    if (!r || r->status != 200) return "";
    // uncompress needs its output buffer up front and does not grow it. Twenty times the packed
    // size plus 4096 is the ceiling, so 1000 bytes get room for 24096; a text that unpacks to more
    // gives an empty string.
    std::string out(r->body.size() * 20 + 4096, '\0');
    // Goes in as the size of the buffer and comes back as the real length, to which the text is
    // then cut.
    uLongf size = out.size();
    // This call reads zlib data, not the gzip format, despite the ".gz" in the path.
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(r->body.data()), r->body.size()) != Z_OK)
        return "";
    out.resize(size);
    return out;
}

// The last packet of the stand-in: KIND, NAME, COUNT, FIRST_ID, LAST_ID.
std::vector<std::string> lastPacket(const RunningDevServer& server) {
    const std::vector<std::string> lines = server.controlLines("packets");
    // No packets gives an empty vector, so callers check the size or use at() before reading a
    // field.
    return lines.empty() ? std::vector<std::string>{} : split(lines.back(), '\t');
}

}  // namespace

TEST_F(DevServerPublishing, ANewPostShowsInTheNextPacketAndInTheEditForm) {
    // The packet from before the post is kept for two uses: the new name must be higher, and the
    // index is asked for what came after it.
    const std::vector<std::string> before = lastPacket(server);
    ASSERT_EQ(before.size(), 5u);
    // The title has blanks at both ends, a Latin-1 "é" and characters special to XML. It must come
    // back trimmed, in UTF-8 and escaped.
    const std::string reply = add("tester", "%20Caf%E9%20%3Cb%3E%20%26%20co%20");
    ASSERT_EQ(reply.substr(0, 1), "1") << reply;
    const std::string id = reply.substr(1);
    ASSERT_EQ(one("SELECT MAX(ID) FROM Posts"), id);

    const std::vector<std::string> packet = lastPacket(server);
    ASSERT_EQ(packet.size(), 5u);
    EXPECT_EQ(packet[0], "ordinary");
    // Names are compared as numbers; as text, "9" would come after "10".
    EXPECT_GT(std::stoll(packet[1]), std::stoll(before[1]));
    // Count, first ID and last ID in one string: for post 57 this is "15757".
    EXPECT_EQ(packet[2] + packet[3] + packet[4], "1" + id + id);
    const std::string index = as("tester", "xml.php?lc=" + before[1]);
    EXPECT_NE(index.find("<Chunks>" + packet[1] + "</Chunks>"), std::string::npos) << index;
    const std::string text = packetText(server, packet[1]);
    for (const std::string& part :
         {"<PostID>" + id + "</PostID>", std::string("<Status>1</Status>"),
          std::string("<Title>Café &lt;b&gt; &amp; co</Title>"), std::string("<Poster>tester"),
          std::string("<FName>Film.2009.NL</FName>"), "<Groups>" + groups + "</Groups>",
          std::string("<Cat>0</Cat><SCat>3</SCat>"), std::string("<Tags>a3|b2|d5</Tags>"),
          std::string("<Tag>Extended</Tag>"), std::string("<Link>https://link/9</Link>")})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    // The comparison on Stamp yields 1 when the post was stamped within the last minute.
    // DetailsDone stays 0 until the later form sections are sent.
    EXPECT_EQ(query(server.db(),
                    "SELECT FType, Files, Img, DetailsDone, Stamp > strftime('%s', "
                    "'now') - 60 FROM "
                    "Posts WHERE ID = " +
                        id),
              (Rows{{"2", "45", "http://img/1", "0", "1"}}));

    EXPECT_EQ(as("demo", "xml-posts.php?edit=true&id=" + id), "ERROR");
    pugi::xml_document form;
    ASSERT_TRUE(form.load_string(as("tester", "xml-posts.php?edit=true&id=" + id).c_str()));
    const pugi::xml_node post = form.document_element().first_child();
    // Names and texts are joined in document order, so an element that is missing, added or moved
    // fails the comparison as well. Des is empty because no description has been sent yet.
    std::string seen;
    for (const pugi::xml_node child : post.children())
        seen += std::string(child.name()) + "=" + child.text().get() + ";";
    EXPECT_EQ(seen, "PostID=" + id +
                        ";Cat=0;SCat=3;Status=1;Tags=a3|b2|d5;Tag=Extended;Title=Café <b> & co;"
                        "FType=2;Files=45;Des=;Img=http://img/1;");
}

TEST_F(DevServerPublishing, DupesRightsAndReview) {
    const std::string restricted = one("SELECT Name FROM Members WHERE MayPost = 0");
    const std::string moderated = one("SELECT Name FROM Members WHERE Moderated = 1");
    ASSERT_FALSE(restricted.empty() || moderated.empty());

    ASSERT_EQ(add("tester", "Eerste").substr(0, 1), "1");
    // Titles are compared without regard to case and, as the next line shows, after trimming, but
    // only among the member's own posts.
    EXPECT_EQ(add("tester", "EERSTE"), "DUPE");
    EXPECT_EQ(add("tester", "%20eerste"), "DUPE");
    EXPECT_EQ(add("demo", "Eerste").substr(0, 1), "1") << "another member's title";

    EXPECT_EQ(add(restricted, "Zonder%20recht").substr(0, 1), "C");
    const std::string held = add(moderated, "Ter%20controle");
    // The ID is looked up after the form was sent, so a held post is stored as well; only its
    // status of 0 sets it apart.
    EXPECT_EQ(held, "0" + one("SELECT MAX(ID) FROM Posts"));
    EXPECT_EQ(one("SELECT Status FROM Posts WHERE ID = " + held.substr(1)), "0");

    // The control call switches both flags.
    EXPECT_EQ(server.control("member?name=" + restricted + "&post=1"), "OK");
    // The same title was refused above for lack of the right. Its acceptance now, instead of a
    // DUPE, shows that the refused form left no post behind.
    EXPECT_EQ(add(restricted, "Zonder%20recht").substr(0, 1), "1");
    EXPECT_EQ(server.control("member?name=" + moderated + "&moderated=0"), "OK");
    const std::string direct = add(moderated, "Nu%20direct");
    // Only new posts go through directly. The one held earlier keeps waiting after the flag is
    // switched off, as the list shows with Mod 0 for it and 1 for this one.
    EXPECT_EQ(direct.substr(0, 1), "1");
    // The member's own list says which post still waits for a moderator.
    const std::string own = as(moderated, "xml-mypzr.php");
    EXPECT_NE(
        own.find("<Post ID=\"" + held.substr(1) + "\"><Title>Ter controle</Title><Mod>0</Mod>"),
        std::string::npos)
        << own;
    EXPECT_NE(
        own.find("<Post ID=\"" + direct.substr(1) + "\"><Title>Nu direct</Title><Mod>1</Mod>"),
        std::string::npos);
    // The name is found despite the capitals, or the next form would have been accepted. With both
    // flags set the answer is "C" and not "0": the right to post is checked ahead of the review.
    EXPECT_EQ(server.control("member?name=TESTER&post=0&moderated=1"), "OK");
    EXPECT_EQ(add("tester", "Nog%20een").substr(0, 1), "C");
    EXPECT_NE(server.control("member?name=niemand&post=0"), "OK");
    EXPECT_NE(server.control("member?name=tester&post=2"), "OK");
}

TEST_F(DevServerPublishing, AFormOutOfRangeIsRefused) {
    const std::string title = "t=Goed&";
    const std::string rest = "fstr=F&ft=2&fn=4&l=&c=1&sc=3&tags=b1";
    const std::string g = "g=" + groups + "&";
    const std::string longTitle = "t=" + std::string(129, 'x') + "&";
    // A case changes one thing and keeps the other fields valid, so the refusal can be put down to
    // it. Several sit one past a limit: 129 characters, 251 files, entry 36, four groups. The form
    // accepted at the end has no img or tag and an empty link, so leaving those out is not what
    // gets these refused.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no title", "t=%20%20&" + g + rest},
        {"title of 129", longTitle + g + rest},
        {"no groups", title + "g=||&" + rest},
        {"unknown group", title + "g=|99998|&" + rest},
        {"four groups",
         title + "g=|" + ids[0] + "|" + ids[1] + "|" + ids[2] + "|" + ids[3] + "|&" + rest},
        {"group twice", title + "g=|" + ids[0] + "|" + ids[0] + "|&" + rest},
        {"group without bars", title + "g=" + ids[0] + "&" + rest},
        {"scheme 7", title + g + "fstr=F&ft=7&fn=4&l=&c=1&sc=3&tags="},
        {"no file name", title + g + "fstr=&ft=2&fn=4&l=&c=1&sc=3&tags="},
        {"no files", title + g + "fstr=F&ft=2&fn=0&l=&c=1&sc=3&tags="},
        {"251 files", title + g + "fstr=F&ft=2&fn=251&l=&c=1&sc=3&tags="},
        {"category 4", title + g + "fstr=F&ft=2&fn=4&l=&c=4&sc=3&tags="},
        {"entry 36", title + g + "fstr=F&ft=2&fn=4&l=&c=1&sc=36&tags="},
        {"code a", title + g + "fstr=F&ft=2&fn=4&l=&c=1&sc=3&tags=a1"},
        {"code d36", title + g + "fstr=F&ft=2&fn=4&l=&c=1&sc=3&tags=d36"},
        {"empty code", title + g + "fstr=F&ft=2&fn=4&l=&c=1&sc=3&tags=b1||c2"},
        {"tag of 51", title + g + "tag=" + std::string(51, 't') + "&" + rest},
        {"link of 256",
         title + g + "fstr=F&ft=2&fn=4&l=" + std::string(256, 'l') + "&c=1&sc=3&tags="},
        {"negative", title + g + "fstr=F&ft=2&fn=-4&l=&c=1&sc=3&tags="},
        {"no tags", title + g + "fstr=F&ft=2&fn=4&l=&c=1&sc=3"},
    };
    const std::string count = one("SELECT COUNT(*) FROM Posts");
    // The name "query" hides the database function of that name inside this loop.
    for (const auto& [what, query] : cases)
        EXPECT_EQ(as("tester", kPost + "m=add&" + query), "ERROR") << what;
    EXPECT_EQ(one("SELECT COUNT(*) FROM Posts"), count);
    // The edges themselves pass: audio without a file name, 250 files, 3 groups, 128.
    EXPECT_EQ(
        as("tester", kPost + "m=add&t=" + std::string(128, 'x') + "&g=|" + ids[0] + "|" + ids[1] +
                         "|" + ids[2] + "|&" + "fstr=&ft=5&fn=250&l=&c=1&sc=35&tags=b0|c35|d1")
            .substr(0, 1),
        "1");
}

TEST_F(DevServerPublishing, OnlyThePosterChangesThePostItsDescriptionAndTracks) {
    const std::string id = add("tester", "Origineel").substr(1);
    const std::string upd = kPost + "m=upd&id=" + id + "&";
    const std::string before = lastPacket(server).at(1);

    EXPECT_EQ(as("demo", upd + fields("Gekaapt")), "ERROR");
    EXPECT_EQ(as("demo", upd + "section=1&d=Gekaapt"), "ERROR");
    EXPECT_EQ(as("demo", kPost + "m=mp3&s=" + id + "&str=Gekaapt"), "ERROR");
    // Title and description are joined, so one comparison shows that the title is unchanged and
    // the description still empty.
    EXPECT_EQ(one("SELECT Title || Description FROM Posts WHERE ID = " + id), "Origineel");

    // An update answers with the same ID. The "a" code follows the new sc of 7 and replaces the
    // old a3, while b2 and d5 stay.
    EXPECT_EQ(as("tester", upd + fields("Nieuwe%20titel", "c=2&sc=7")), "1" + id);
    EXPECT_EQ(query(server.db(), "SELECT Title, Cat, SCat, Tags FROM Posts WHERE ID = " + id),
              (Rows{{"Nieuwe titel", "2", "7", "|a7|b2|d5|"}}));
    // A change is announced like a new post, in a newer packet holding this post alone.
    const std::vector<std::string> packet = lastPacket(server);
    EXPECT_GT(std::stoll(packet.at(1)), std::stoll(before));
    EXPECT_EQ(packet.at(2) + packet.at(3), "1" + id);

    // Up to 4000 characters as sent: "é" percent-encoded, a CR LF counting two.
    const std::string e = encodeEveryByte("\xE9");
    std::string description;
    // 3998 leaves room for the edge: one more "é" and the line break make 4001, refused; the line
    // break alone makes 4000, accepted.
    for (int i = 0; i < 3998; ++i) description += e;
    EXPECT_EQ(as("tester", upd + "section=1&d=" + description + e + "%0D%0A"), "ERROR");
    EXPECT_EQ(as("tester", upd + "section=1&d=" + description + "%0D%0A"), "OK");
    // Searched in the raw reply, because an XML parser turns CR LF into a single LF and would hide
    // the difference.
    EXPECT_NE(as("tester", "xml-posts.php?id=" + id).find("\xC3\xA9\r\n</Des>"), std::string::npos)
        << "a line break comes back as it was sent";
    // Replaces the description with one without a line break, so that the length check after
    // parsing below comes out exactly.
    EXPECT_EQ(as("tester", upd + "section=1&d=" + description + e), "OK");
    EXPECT_EQ(as("tester", upd + "section=2"), "OK");
    EXPECT_EQ(one("SELECT DetailsDone FROM Posts WHERE ID = " + id), "1");

    std::string tracks;
    for (int t = 1; t <= 51; ++t)
        tracks += (t > 1 ? "|PZR|" : "") + std::string("Nummer%20") + std::to_string(t);
    EXPECT_EQ(as("tester", kPost + "m=mp3&s=" + id + "&str=" + tracks), "ERROR");
    EXPECT_EQ(as("tester", kPost + "m=mp3&s=" + id + "&str=Een|PZR|Tw%E9e%20%26|PZR|Drie"), "OK");

    pugi::xml_document details;
    ASSERT_TRUE(details.load_string(as("tester", "xml-posts.php?id=" + id).c_str()));
    const pugi::xml_node root = details.document_element();
    // With 3999 characters of two bytes each in UTF-8 the size is 7998 bytes.
    std::string des = root.first_child().child_value("Des");
    EXPECT_EQ(des.size(), 3999u * 2);
    EXPECT_EQ(des.substr(0, 4), "éé");
    std::string titles;
    // The titles are in the root's second child. Finding exactly three, in the order sent, also
    // shows that nothing of the refused list of 51 was kept.
    for (const pugi::xml_node t : root.first_child().next_sibling().children())
        titles += std::string(t.text().get()) + ";";
    EXPECT_EQ(titles, "Een;Twée &;Drie;");
}
