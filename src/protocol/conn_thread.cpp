/*
 * Carries out one HTTP GET per TConnThread with libcurl, either into Data or into a file. run()
 * does the whole transfer on the calling thread and leaves its outcome in State, Data and failure;
 * start() runs it on a detached thread and then posts the completion callback. libcurl's callbacks
 * share a Transfer record with run(), where they note why they stopped a transfer, so that the
 * failure text can name the real cause. The read time-out is one process-wide value.
 */
#include "protocol/conn_thread.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "core/ui_port.h"

namespace pzr {
namespace {

// Shared by all transfers. A running one sees a change at its next progress call, but its connect
// time-out was fixed at setup.
std::atomic<int> gReadTimeoutMs{20000};

// Several transfer threads may get here at once; call_once lets one of them initialise libcurl
// while the others wait.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

// Per-transfer bookkeeping shared with libcurl's callbacks.
struct Transfer {
    TConnThread* t = nullptr;
    FILE* file = nullptr;  // when saving to a file
    // The flags are set by the callbacks and read after the transfer, when libcurl's own code
    // tells only that a callback stopped it.
    bool writeFailed = false;
    bool tooLarge = false;
    // No real byte count is -1, so the first progress call always counts as progress and starts
    // the idle clock.
    curl_off_t lastBytes = -1;
    Clock::time_point lastProgress = Clock::now();
    bool timedOut = false;
};

// Returning a count other than len makes libcurl end the transfer with a write error.
size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* tr = static_cast<Transfer*>(user);
    const size_t len = size * n;
    if (tr->file) {
        if (std::fwrite(data, 1, len, tr->file) != len) {
            tr->writeFailed = true;
            return 0;  // makes libcurl stop with an error
        }
        return len;
    }
    // Tested before appending, so Data never grows past the limit. libcurl has already unpacked
    // gzip here, so the limit applies to the unpacked size.
    if (tr->t->Data.size() + len > TConnThread::kMaxReplyBytes) {
        tr->tooLarge = true;
        return 0;
    }
    tr->t->Data.append(data, len);
    return len;
}

// libcurl has no idle read time-out: stop when nothing arrived for the time-out.
int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* tr = static_cast<Transfer*>(user);
    const auto now = Clock::now();
    // Any change in the byte count restarts the clock, so a slow but steady download may last far
    // longer than the time-out. At 20000 ms only a pause of more than 20 seconds ends it.
    if (dlnow != tr->lastBytes) {
        tr->lastBytes = dlnow;
        tr->lastProgress = now;
        return 0;
    }
    if (now - tr->lastProgress > std::chrono::milliseconds(gReadTimeoutMs.load())) {
        tr->timedOut = true;
        // A value other than 0 makes libcurl abort the transfer.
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

void TConnThread::setReadTimeoutMs(int ms) {
    gReadTimeoutMs = ms;
}
int TConnThread::readTimeoutMs() {
    return gReadTimeoutMs;
}

// Blocks until the transfer ends. Results of an earlier run are cleared first, and each way out
// sets State last, after failure and Data have their final values.
void TConnThread::run() {
    State = kRunning;
    Data.clear();
    failure.clear();
    initCurlOnce();

    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        failure = "curl_easy_init";
        State = kFailed;
        return;
    }
    CURL* c = curl.get();
    Transfer tr;
    tr.t = this;

    // libcopies are not made of a header list: libcurl keeps the pointer, so this owner has to
    // live until the transfer is over.
    std::unique_ptr<curl_slist, SlistFree> headers;
    auto add = [&](const std::string& h) {
        // The append returns the head of the list, which is why ownership is released and taken up
        // again each time.
        headers.reset(curl_slist_append(headers.release(), h.c_str()));
    };
    add("Connection: Keep-Alive");
    add("Accept: " + Accept);

    const std::string agent = "3.8.5 - " + AppHash;
    // The chain stops at the first option libcurl refuses, so no request goes out half configured.
    // Redirects are not followed: a 3xx reply fails the status test below.
    bool ok =
        curl_easy_setopt(c, CURLOPT_URL, URL.c_str()) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip") == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str()) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC)) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_USERNAME, Username.c_str()) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_PASSWORD, AuthPassword.c_str()) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(gReadTimeoutMs.load())) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &tr) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &tr) == CURLE_OK &&
        // Set explicitly, so a proxy from the environment never leaks in.
        curl_easy_setopt(c, CURLOPT_PROXY, ProxyServer.c_str()) == CURLE_OK;
    if (ok && !ProxyServer.empty()) {
        // The range is tested only when a proxy is set; without one a port of 0 is fine.
        ok = ProxyPort > 0 && ProxyPort < 65536 &&
             curl_easy_setopt(c, CURLOPT_PROXYPORT, long(ProxyPort)) == CURLE_OK;
        if (ok && ProxyAuth)
            ok = curl_easy_setopt(c, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC)) == CURLE_OK &&
                 curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, ProxyUsername.c_str()) == CURLE_OK &&
                 curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, ProxyPassword.c_str()) == CURLE_OK;
    }
    if (!ok) {
        failure = "invalid request settings";
        State = kFailed;
        return;
    }

    // Downloads go to a temporary file that replaces the target only when complete.
    std::string partFile;
    if (!SaveTo.empty()) {
        // Placed beside the target, so the rename stays within one file system and replaces it in
        // one step. The file is opened only after all options were accepted, so refused settings
        // leave nothing behind.
        partFile = SaveTo + ".part";
        int fd = ::open(partFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        tr.file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (!tr.file) {
            // fdopen takes over the descriptor only when it succeeds; otherwise it must be closed
            // here.
            if (fd >= 0) ::close(fd);
            failure = "cannot write " + partFile;
            State = kFailed;
            return;
        }
    }

    CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);

    bool success = rc == CURLE_OK && status >= 200 && status < 300;
    if (tr.file) {
        // The order matters: success stands last, so the flush and sync are tried even after a
        // failed transfer, and the close below always runs. The rename comes after all three, so a
        // target is replaced only by data already on disk.
        success = std::fflush(tr.file) == 0 && ::fsync(::fileno(tr.file)) == 0 && success;
        success = std::fclose(tr.file) == 0 && success;
        success = success && !tr.writeFailed && std::rename(partFile.c_str(), SaveTo.c_str()) == 0;
        if (!success) std::remove(partFile.c_str());
    }
    if (!success) {
        // The callbacks' own reasons come first, since rc would give only a general abort or write
        // error for them.
        if (tr.timedOut)
            failure = "read time-out";
        else if (tr.tooLarge)
            failure = "reply too large";
        else if (tr.writeFailed)
            failure = "cannot write " + SaveTo;
        else if (rc != CURLE_OK)
            failure = curl_easy_strerror(rc);
        else
            failure = "HTTP status " + std::to_string(status);
        // A partial reply is dropped, so Data holds text only after success.
        Data.clear();
    }
    State = success ? kDone : kFailed;
}

void TConnThread::start(UiPort& ui, std::function<void(TConnThread&)> onDone) {
    start(ui.uiPoster(), std::move(onDone));
}

// The object must be owned by a shared_ptr. The thread and the posted call each hold a reference,
// so it lives until onDone has run even if the caller lets go.
void TConnThread::start(std::function<void(std::function<void()>)> post,
                        std::function<void(TConnThread&)> onDone) {
    auto self = shared_from_this();
    // Set before the thread exists, so a caller that looks at State right after start() does not
    // see the result of an earlier run.
    State = kRunning;
    std::thread([self, post = std::move(post), onDone = std::move(onDone)]() mutable {
        self->run();
        // Also wakes a user-interface thread that waits for events.
        post([self, onDone = std::move(onDone)] {
            if (onDone) onDone(*self);
        });
    }).detach();
}

}  // namespace pzr
