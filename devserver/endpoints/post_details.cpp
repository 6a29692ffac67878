#include <ctime>
#include <string>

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

}  // namespace

// The static details of one post: texts, file naming and, for audio, the track list.
// Empty for a post the service does not have.
Reply postDetails(const Call& call) {
    const std::string* id = call.target.param("id");
    Statement post(call.db.handle(),
                   "SELECT ID, Poster, Cat, Description, Title FROM Posts WHERE ID = ?");
    post.bind(1, id ? leadingInteger(*id) : 0);
    if (!post.step()) return textReply("");
    const int64_t number = post.integer(0);
    const std::string poster = post.text(1);
    const bool audio = post.integer(2) == kAudioCategory;
    // A steady naming scheme per post: the six schemes, audio always with its tracks.
    const char* const schemes[] = {"1", "2", "3", "4", "6"};
    const std::string scheme = audio ? "5" : schemes[number % 5];
    const int64_t files = audio ? 8 + number % 7 : 10 + number % 40;

    std::string out(kXmlDeclaration);
    out += "<Spot><Post>";
    appendElement(out, "Ann", "Aangemeld door " + poster);
    appendElement(out, "Des", crlf(post.text(3)));
    appendElement(out, "Sig", "[i]Groeten van " + poster + "[/i]");
    appendElement(out, "Files", std::to_string(files));
    appendElement(out, "FType", scheme);
    appendElement(out, "FStart", number % 3 == 0 ? "0" : "1");
    appendElement(out, "Img", "");
    out += "</Post>";
    if (audio) {
        out += "<Tracks>";
        for (int64_t t = 1; t <= files; ++t)
            appendElement(out, "Track", "Nummer " + std::to_string(t) + " van " + post.text(4));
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
