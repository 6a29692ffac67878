#include <array>

#include "endpoints/endpoint.h"

namespace pzr::dev {
namespace {

// Adding an endpoint: write its function in its own file and add one row here.
constexpr std::array kEndpoints = {
    Endpoint{"ping.php", ping},
    Endpoint{"xml.php", updateIndex},
    Endpoint{"xml-meta.php", metaSearch},
    Endpoint{"xml-findpost.php", findPost},
    Endpoint{"xml-posts.php", postDetails},
    Endpoint{"xml-dyn.php", postComments},
    Endpoint{"xml-wlist.php", watchlist},
    Endpoint{"xml-forum.php", forumActions},
    Endpoint{"xml-mypzr.php", myPosts},
    Endpoint{"xml-par.php", parEntries},
    Endpoint{"xml-mail.php", mailBox},
    Endpoint{"xml-post.php", publish},
};

}  // namespace

const Endpoint* findEndpoint(std::string_view name) {
    for (const Endpoint& e : kEndpoints)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace pzr::dev
