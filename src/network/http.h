#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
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

// How much of a reply the client takes: bytes as received and after any decoding
// (gzip included), and the time the whole request may take besides the idle time-out.
struct ReplyLimit {
    size_t bytes = 1u << 20;
    int deadlineMs = 120000;
};

// One HTTP GET as every worker of the client makes it: gzip decoding, no redirects,
// an idle read time-out and an overall deadline, a size limit, the proxy set explicitly
// (none from the environment).
struct HttpGet {
    std::string url;
    std::string userAgent;
    std::string accept;      // Accept header; empty: none
    bool basicAuth = false;  // send Basic credentials with the first request
    std::string username, password;
    HttpProxy proxy;
    std::string saveTo;  // when set, the body goes to this file (whole or not at all)
    ReplyLimit limit;
    // When set, the request stops soon (within about a second) after it turns true; the
    // flag must outlive the request.
    const std::atomic<bool>* cancel = nullptr;
    // Told as bytes arrive (received, and the whole when the server said it; else 0), on
    // the thread that runs the request.
    std::function<void(size_t received, size_t total)> progress;
};

struct HttpResult {
    bool ok = false;
    long status = 0;      // HTTP status, 0 when no answer came
    std::string body;     // when not saved to a file
    std::string failure;  // why it failed, for logs and tests
    // The answer never came or came broken (refused, time-out, cut off, 5xx): worth
    // trying again later, unlike a definite answer such as 404 or a local failure.
    bool connectionFailed = false;
    bool tooLarge = false;  // the reply passed its limit: nothing of it is kept
};

HttpResult httpGet(const HttpGet& req);

// Idle read time-out of every request (20000 ms); tests may shorten it.
void setHttpReadTimeoutMs(int ms);
int httpReadTimeoutMs();

// Scales every request's deadline (tests shorten it); 1000 is as given.
void setHttpDeadlineScale(int perMille);

}  // namespace pzr
