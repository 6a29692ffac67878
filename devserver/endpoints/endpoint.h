#pragma once
#include <optional>
#include <string_view>

#include "base/text.h"

#include "database.h"
#include "reply.h"
#include "target.h"
#include "update_feed.h"

namespace pzr::dev {

// Everything an endpoint may look at. It runs only for a correctly signed request.
struct Call {
    const Target& target;
    const Member& member;
    Database& db;
    std::string_view host;  // Host header, for addresses that point back at us
    UpdateFeed& feed;
};

using EndpointFn = Reply (*)(const Call&);

struct Endpoint {
    std::string_view name;  // path after the base address, e.g. "ping.php"
    EndpointFn handler;
};

// A numeric parameter read leniently, as the service does: missing or unreadable is 0.
inline int64_t numberParam(const Call& call, std::string_view name) {
    const std::string* value = call.target.param(name);
    return value ? leadingInteger(*value) : 0;
}

// Whether the member posted the post; nullopt for a post the service does not have.
std::optional<bool> isPoster(const Call& call, int64_t postId);

// nullptr for an address the service does not have.
const Endpoint* findEndpoint(std::string_view name);

// One function per endpoint, each in its own file; routes.cpp lists them.
Reply ping(const Call& call);
Reply updateIndex(const Call& call);
Reply metaSearch(const Call& call);
Reply findPost(const Call& call);
Reply postDetails(const Call& call);
Reply postComments(const Call& call);
Reply watchlist(const Call& call);
Reply forumActions(const Call& call);
Reply myPosts(const Call& call);
Reply parEntries(const Call& call);
Reply mailBox(const Call& call);
Reply publish(const Call& call);

}  // namespace pzr::dev
