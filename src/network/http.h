#pragma once
#include <string>

namespace pzr {

struct PZR_Connection;

struct HttpProxy {
    std::string server;  // empty: no proxy
    int port = 0;
    bool auth = false;  // send the proxy credentials
    std::string username, password;
};

// The one place the account's proxy settings become request settings.
HttpProxy proxyOf(const PZR_Connection& connection);

// One HTTP GET as every worker of the client makes it: gzip decoding, no redirects,
// an idle read time-out, the proxy set explicitly (none from the environment).
struct HttpGet {
    std::string url;
    std::string userAgent;
    std::string accept;      // Accept header; empty: none
    bool basicAuth = false;  // send Basic credentials with the first request
    std::string username, password;
    HttpProxy proxy;
    std::string saveTo;  // when set, the body goes to this file (whole or not at all)
};

struct HttpResult {
    bool ok = false;
    long status = 0;      // HTTP status, 0 when no answer came
    std::string body;     // when not saved to a file
    std::string failure;  // why it failed, for logs and tests
    // The answer never came or came broken (refused, time-out, cut off, 5xx): worth
    // trying again later, unlike a definite answer such as 404 or a local failure.
    bool connectionFailed = false;
};

HttpResult httpGet(const HttpGet& req);

// Idle read time-out of every request (20000 ms); tests may shorten it.
void setHttpReadTimeoutMs(int ms);
int httpReadTimeoutMs();

// In-memory replies larger than this fail, so a hostile server cannot exhaust memory;
// downloads saved to a file are not limited.
constexpr size_t kMaxReplyBytes = 256u << 20;

}  // namespace pzr
