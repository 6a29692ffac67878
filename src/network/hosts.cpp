/*
 * Resolves the service addresses from the environment, falling back to build settings, anew on
 * each call.
 */
#include "network/hosts.h"

#include <cstdlib>

#include "base/version.h"
#include "build_config.h"

namespace pzr {
namespace {

std::string host(const char* env, const char* builtIn) {
    std::string h = builtIn;
    // A variable that is set but empty counts as not set. Trailing slashes are then stripped from
    // either source, so callers can append "/..." without doubling it.
    if (const char* v = std::getenv(env); v && *v) h = v;
    while (!h.empty() && h.back() == '/') h.pop_back();
    return h;
}

}  // namespace

std::string serviceHost() {
    return host("PZR_SERVICE_URL", PZR_DEFAULT_SERVICE_URL);
}
std::string forumHost() {
    return host("PZR_FORUM_URL", PZR_DEFAULT_FORUM_URL);
}
std::string staticHost() {
    return host("PZR_STATIC_URL", PZR_DEFAULT_STATIC_URL);
}
std::string bannerHost() {
    return host("PZR_BANNER_URL", PZR_DEFAULT_BANNER_URL);
}
// Used as a full address, so a trailing "/" is kept here.
std::string sponsorPage() {
    const char* v = std::getenv("PZR_SPONSOR_URL");
    return v && *v ? v : PZR_DEFAULT_SPONSOR_URL;
}
std::string BaseURL() {
    return serviceHost() + "/" + kClientVersion + "/free/";
}

}  // namespace pzr
