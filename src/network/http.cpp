/*
 * Performs one blocking HTTP or HTTPS GET with libcurl and reports the outcome in an HttpResult.
 * httpGet sets the options, lets onBody take the decoded data and onProgress watch limits,
 * time-outs and cancelling, and then works out the result. The two callbacks can only stop a
 * transfer by their return value, so they leave the reason in the Transfer, which httpGet reads
 * afterwards. The time-out settings are process-wide atomics, since requests may run on several
 * threads at once.
 */
#include "network/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

#include "profile/settings.h"

namespace pzr {
namespace {

std::atomic<int> gReadTimeoutMs{20000};
// Factor on each request's deadline in thousandths; 1000 leaves it unchanged.
std::atomic<int> gDeadlinePerMille{1000};

// curl_global_init must have finished before a handle is made, and requests can start on several
// threads together; call_once makes the others wait.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

// Per-transfer bookkeeping shared with libcurl's callbacks.
struct Transfer {
    std::string* body = nullptr;
    FILE* file = nullptr;  // when saving to a file
    size_t maxBytes = 0;
    size_t written = 0;  // decoded bytes taken
    bool writeFailed = false;
    bool tooLarge = false;
    // -1 differs from any real count, so the first onProgress call counts as progress even with 0
    // bytes received.
    curl_off_t lastBytes = -1;
    Clock::time_point lastProgress = Clock::now();
    Clock::time_point deadline;
    bool timedOut = false;
    const std::atomic<bool>* cancel = nullptr;
    bool cancelled = false;
    const std::function<void(size_t, size_t)>* progress = nullptr;
};

size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* tr = static_cast<Transfer*>(user);
    const size_t len = size * n;
    // Checked before the data is taken, so the body never grows past the limit; a reply of exactly
    // maxBytes still passes. This counts decoded bytes, which stops a small gzip reply that
    // unpacks to a huge one.
    if (tr->written + len > tr->maxBytes) {
        tr->tooLarge = true;
        return 0;  // makes libcurl stop with an error
    }
    tr->written += len;
    if (tr->file) {
        if (std::fwrite(data, 1, len, tr->file) != len) {
            tr->writeFailed = true;
            return 0;  // makes libcurl stop with an error
        }
        return len;
    }
    tr->body->append(data, len);
    return len;
}

// libcurl has no idle read time-out: stop when nothing arrived for the time-out, and
// when the whole request outlasts its deadline (a server trickling a byte at a time).
// The bytes received count against the limit before any decoding.
int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* tr = static_cast<Transfer*>(user);
    const auto now = Clock::now();
    if (dlnow > 0 && size_t(dlnow) > tr->maxBytes) {
        tr->tooLarge = true;
        return 1;
    }
    if (now > tr->deadline) {
        tr->timedOut = true;
        return 1;
    }
    if (tr->cancel && tr->cancel->load()) {
        tr->cancelled = true;
        return 1;
    }
    // Only a changed byte count restarts the idle clock and calls the caller's progress function,
    // so a stalled transfer gets no repeated reports.
    if (dlnow != tr->lastBytes) {
        tr->lastBytes = dlnow;
        tr->lastProgress = now;
        if (tr->progress && *tr->progress)
            (*tr->progress)(size_t(std::max<curl_off_t>(dlnow, 0)),
                            size_t(std::max<curl_off_t>(dltotal, 0)));
        return 0;
    }
    if (now - tr->lastProgress > std::chrono::milliseconds(gReadTimeoutMs.load())) {
        tr->timedOut = true;
        return 1;
    }
    return 0;
}

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

void setHttpDeadlineScale(int perMille) {
    gDeadlinePerMille = perMille;
}

// Reaches running transfers too, because onProgress loads the value on each call; their connect
// time-out was fixed when httpGet set it.
void setHttpReadTimeoutMs(int ms) {
    gReadTimeoutMs = ms;
}
int httpReadTimeoutMs() {
    return gReadTimeoutMs;
}

HttpResult httpGet(const HttpGet& req) {
    HttpResult res;
    initCurlOnce();
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        res.failure = "curl_easy_init";
        return res;
    }
    CURL* c = curl.get();
    Transfer tr;
    tr.body = &res.body;
    tr.maxBytes = req.limit.bytes;
    tr.cancel = req.cancel;
    tr.progress = &req.progress;
    // Widened to 64 bits before multiplying, so the product does not overflow an int. A deadline
    // of 5000 ms at 100 per mille becomes 500 ms.
    tr.deadline = Clock::now() + std::chrono::milliseconds(int64_t(req.limit.deadlineMs) *
                                                           gDeadlinePerMille.load() / 1000);

    // libcurl keeps just the pointer to this list, so it has to live until the transfer is over.
    std::unique_ptr<curl_slist, SlistFree> headers;
    auto add = [&](const std::string& h) {
        headers.reset(curl_slist_append(headers.release(), h.c_str()));
    };
    add("Connection: Keep-Alive");
    if (!req.accept.empty()) add("Accept: " + req.accept);

    // curl_easy_setopt is variadic and converts nothing: each value needs the exact type libcurl
    // expects, hence the 1L and the casts to long and curl_off_t.
    auto set = [&](CURLoption o, auto v) { return curl_easy_setopt(c, o, v) == CURLE_OK; };
    // The chain stops at the first refused option, and the request is then not sent. Redirects are
    // not followed, so a 3xx ends as a failure below. NOSIGNAL keeps libcurl from using signals,
    // which is needed on worker threads, and without NOPROGRESS set to 0 onProgress would not be
    // called at all.
    bool ok = set(CURLOPT_URL, req.url.c_str()) && set(CURLOPT_PROTOCOLS_STR, "http,https") &&
              set(CURLOPT_HTTPGET, 1L) && set(CURLOPT_NOSIGNAL, 1L) &&
              set(CURLOPT_FOLLOWLOCATION, 0L) && set(CURLOPT_ACCEPT_ENCODING, "gzip") &&
              set(CURLOPT_HTTPHEADER, headers.get()) &&
              set(CURLOPT_USERAGENT, req.userAgent.c_str()) &&
              set(CURLOPT_CONNECTTIMEOUT_MS, long(gReadTimeoutMs.load())) &&
              set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(req.limit.bytes)) &&
              set(CURLOPT_WRITEFUNCTION, onBody) && set(CURLOPT_WRITEDATA, &tr) &&
              set(CURLOPT_NOPROGRESS, 0L) && set(CURLOPT_XFERINFOFUNCTION, onProgress) &&
              set(CURLOPT_XFERINFODATA, &tr) &&
              // Set explicitly, so a proxy from the environment never leaks in.
              set(CURLOPT_PROXY, req.proxy.server.c_str());
    if (ok && req.basicAuth)
        ok = set(CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC)) &&
             set(CURLOPT_USERNAME, req.username.c_str()) &&
             set(CURLOPT_PASSWORD, req.password.c_str());
    if (ok && !req.proxy.server.empty()) {
        // A port outside 1..65535 fails the request here, before any connection is tried.
        ok = req.proxy.port > 0 && req.proxy.port < 65536 &&
             set(CURLOPT_PROXYPORT, long(req.proxy.port));
        if (ok && req.proxy.auth)
            ok = set(CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC)) &&
                 set(CURLOPT_PROXYUSERNAME, req.proxy.username.c_str()) &&
                 set(CURLOPT_PROXYPASSWORD, req.proxy.password.c_str());
    }
    if (!ok) {
        res.failure = "invalid request settings";
        return res;
    }

    // Downloads go to a temporary file that replaces the target only when complete.
    std::string partFile;
    if (!req.saveTo.empty()) {
        partFile = req.saveTo + ".part";
        // O_TRUNC discards what an earlier broken download left behind. Once fdopen succeeds the
        // FILE owns the descriptor; if it fails the descriptor is closed by hand.
        int fd = ::open(partFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        tr.file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (!tr.file) {
            if (fd >= 0) ::close(fd);
            res.failure = "cannot write " + partFile;
            return res;
        }
    }

    const CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &res.status);
    res.ok = rc == CURLE_OK && res.status >= 200 && res.status < 300;
    // Comes after res.ok is worked out. A 200 whose body broke off thus reports status 0, which
    // also makes it count as a failed connection below.
    if (rc != CURLE_OK) res.status = 0;  // a broken answer counts as no answer
    if (tr.file) {
        // The data is flushed and synced before the rename, so the target name does not come to
        // point at a half-written file. fclose stands first in its condition so that the file is
        // closed even when the flush failed.
        bool saved = std::fflush(tr.file) == 0 && ::fsync(::fileno(tr.file)) == 0;
        saved = std::fclose(tr.file) == 0 && saved && !tr.writeFailed;
        res.ok = res.ok && saved && std::rename(partFile.c_str(), req.saveTo.c_str()) == 0;
        if (!res.ok) std::remove(partFile.c_str());
    }
    // libcurl refuses such a reply by its announced length, so neither callback had the chance to
    // set the flag.
    if (rc == CURLE_FILESIZE_EXCEEDED) tr.tooLarge = true;  // told by Content-Length
    if (!res.ok) {
        res.tooLarge = tr.tooLarge;
        // A 404 is an answer from the server and leaves this false; a 503, or no answer at all,
        // sets it. Local write errors and oversized replies say nothing about the connection.
        res.connectionFailed =
            !tr.writeFailed && !tr.tooLarge && (res.status == 0 || res.status >= 500);
        // The flags are tested before `rc`, because for a stop by a callback libcurl only knows a
        // general abort or write error.
        if (tr.cancelled)
            res.failure = "cancelled";
        else if (tr.timedOut)
            res.failure = "read time-out";
        else if (tr.tooLarge)
            res.failure = "reply too large";
        else if (tr.writeFailed)
            res.failure = "cannot write " + req.saveTo;
        else if (rc != CURLE_OK)
            res.failure = curl_easy_strerror(rc);
        else
            res.failure = "HTTP status " + std::to_string(res.status);
        // Part of a reply, or the page of an error status, does not reach the caller as data.
        res.body.clear();
    }
    return res;
}

// The values go in by position, so their order must match HttpProxy.
HttpProxy proxyOf(const PZR_Connection& c) {
    return HttpProxy{c.Server, c.Port, c.AuthReq, c.ProxyUsername, c.ProxyPassword};
}

}  // namespace pzr
