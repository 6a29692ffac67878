#include "base/codec.h"
#include "base/text.h"
#include "endpoints/endpoint.h"
#include "xml_writer.h"

namespace pzr::dev {
namespace {

// Enough for any title search a member means; the newest first.
constexpr int64_t kMaxSearchResults = 500;

// The client sends its texts in Windows-1252; the database holds UTF-8.
std::string queryText(const std::string* value) {
    return value ? cp1252ToUtf8(*value) : std::string();
}

}  // namespace

// The online title search over the whole database: one <Post ID="..."> per match.
Reply metaSearch(const Call& call) {
    const std::string text = trim(queryText(call.target.param("sq")));
    if (text.size() < 3) return textReply("MSG Zoekterm moet minimaal 3 tekens bevatten.");
    Statement posts(call.db.handle(), std::string(kPostColumns) +
                                          "WHERE Title LIKE ? ESCAPE '\\' "
                                          "ORDER BY Updated DESC, ID DESC LIMIT ?");
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    posts.bind(1, pattern + "%").bind(2, kMaxSearchResults);
    std::string out(kXmlDeclaration);
    out += "<Posts>\n";
    while (posts.step()) {
        out += "<Post ID=\"" + std::to_string(posts.integer(0)) + "\">";
        appendPostChildren(out, posts, false);
        out += "</Post>\n";
    }
    out += "</Posts>\n";
    return {200, std::move(out), "text/xml; charset=UTF-8"};
}

// One post by number, its number in "PostID"; empty when there is no such post.
Reply findPost(const Call& call) {
    const std::string* id = call.target.param("id");
    Statement post(call.db.handle(), std::string(kPostColumns) + "WHERE ID = ?");
    post.bind(1, id ? leadingInteger(*id) : 0);
    if (!post.step()) return textReply("");
    std::string out(kXmlDeclaration);
    out += "<Post>";
    appendPostChildren(out, post, true);
    out += "</Post>\n";
    return {200, std::move(out), "text/xml; charset=UTF-8"};
}

}  // namespace pzr::dev
