#include <ctime>
#include <string>
#include <vector>

#include "base/text.h"
#include "comments.h"
#include "endpoints/endpoint.h"
#include "xml_writer.h"

namespace pzr::dev {
namespace {

constexpr int64_t kAudioCategory = 1;

// Line ends as the service stores them.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The file scheme and count of a post: as published, or for sample posts a steady choice
// per post (the six schemes, audio always with its tracks).
struct Files {
    std::string scheme;
    int64_t count = 0;
};

Files fileNaming(const Statement& post, int scheme, int files, int cat) {
    const int64_t number = post.integer(0);
    if (!post.isNull(scheme) && !post.isNull(files))
        return {std::to_string(post.integer(scheme)), post.integer(files)};
    if (post.integer(cat) == kAudioCategory) return {"5", 8 + number % 7};
    const char* const schemes[] = {"1", "2", "3", "4", "6"};
    return {schemes[number % 5], 10 + number % 40};
}

// The poster's post as the publishing form reloads it to change it.
Reply editForm(const Call& call) {
    Statement post(call.db.handle(),
                   "SELECT ID, Cat, SCat, Status, Tags, Tag, Title, FType, Files, Description, "
                   "COALESCE(Img, '') FROM Posts WHERE ID = ?");
    const int64_t id = numberParam(call, "id");
    post.bind(1, id);
    if (isPoster(call, id) != true || !post.step()) return textReply("ERROR");
    const Files files = fileNaming(post, 7, 8, 1);
    std::string tags = post.text(4);  // without its outer "|", as in the packets
    if (tags.size() >= 2 && tags.front() == '|' && tags.back() == '|')
        tags = tags.substr(1, tags.size() - 2);

    std::string out(kXmlDeclaration);
    out += "<Spot><Post>";
    appendElement(out, "PostID", std::to_string(post.integer(0)));
    appendElement(out, "Cat", std::to_string(post.integer(1)));
    appendElement(out, "SCat", std::to_string(post.integer(2)));
    appendElement(out, "Status", std::to_string(post.integer(3)));
    appendElement(out, "Tags", tags);
    appendElement(out, "Tag", post.text(5));
    appendElement(out, "Title", post.text(6));
    appendElement(out, "FType", files.scheme);
    appendElement(out, "Files", std::to_string(files.count));
    appendElement(out, "Des", crlf(post.text(9)));
    appendElement(out, "Img", post.text(10));
    out += "</Post></Spot>\n";
    return {200, std::move(out), "text/xml; charset=UTF-8"};
}

}  // namespace

// The static details of one post: texts, file naming and, for audio, the track list.
// Empty for a post the service does not have. With edit=true, the poster's form instead.
Reply postDetails(const Call& call) {
    const std::string* edit = call.target.param("edit");
    if (edit && *edit == "true") return editForm(call);
    Statement post(call.db.handle(),
                   "SELECT ID, Poster, Cat, Description, Title, FType, Files, COALESCE(Img, '') "
                   "FROM Posts WHERE ID = ?");
    post.bind(1, numberParam(call, "id"));
    if (!post.step()) return textReply("");
    const int64_t number = post.integer(0);
    const std::string poster = post.text(1);
    const Files files = fileNaming(post, 5, 6, 2);
    const bool published = !post.isNull(5);

    // Titles the poster sent; sample audio posts have generated ones.
    std::vector<std::string> tracks;
    Statement sent(call.db.handle(), "SELECT Title FROM Tracks WHERE PostID = ? ORDER BY N");
    sent.bind(1, number);
    while (sent.step()) tracks.push_back(sent.text(0));
    if (tracks.empty() && !published && post.integer(2) == kAudioCategory)
        for (int64_t t = 1; t <= files.count; ++t)
            tracks.push_back("Nummer " + std::to_string(t) + " van " + post.text(4));

    std::string out(kXmlDeclaration);
    out += "<Spot><Post>";
    appendElement(out, "Ann", "Aangemeld door " + poster);
    appendElement(out, "Des", crlf(post.text(3)));
    appendElement(out, "Sig", "[i]Groeten van " + poster + "[/i]");
    appendElement(out, "Files", std::to_string(files.count));
    appendElement(out, "FType", files.scheme);
    appendElement(out, "FStart", number % 3 == 0 ? "0" : "1");
    appendElement(out, "Img", post.text(7));
    out += "</Post>";
    if (!tracks.empty()) {
        out += "<Tracks>";
        for (const std::string& t : tracks) appendElement(out, "Track", t);
        out += "</Tracks>";
    }
    out += "</Spot>\n";
    return {200, std::move(out), "text/xml; charset=UTF-8"};
}

}  // namespace pzr::dev

namespace pzr::dev {

// The comments and state of a post since `lastcheck`, as a delta the client merges.
Reply postComments(const Call& call) {
    const std::string* id = call.target.param("id");
    const std::string* lastCheck = call.target.param("lastcheck");
    const std::string body = commentDelta(
        call.db, id ? leadingInteger(*id) : 0, lastCheck ? leadingInteger(*lastCheck) : 0,
        "http://" + std::string(call.host), int64_t(std::time(nullptr)));
    return {200, body, "text/xml; charset=UTF-8"};
}

}  // namespace pzr::dev
