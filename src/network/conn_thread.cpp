/*
 * Runs one HTTP GET from the object's fields and copies the outcome back into them, either on the
 * calling thread or on a detached worker. The worker hands the completion callback to `post`, so
 * it runs wherever `post` executes it.
 */
#include "network/conn_thread.h"

#include <thread>

#include "base/version.h"
#include "network/http.h"
#include "port/ui_port.h"

namespace pzr {

void TConnThread::setReadTimeoutMs(int ms) {
    setHttpReadTimeoutMs(ms);
}
int TConnThread::readTimeoutMs() {
    return httpReadTimeoutMs();
}

void TConnThread::run() {
    State = kRunning;
    Data.clear();
    failure.clear();
    TooLarge = false;
    HttpGet req;
    req.url = URL;
    req.userAgent = std::string(kClientVersion) + " - " + AppHash;
    req.accept = Accept;
    req.basicAuth = true;
    req.username = Username;
    req.password = AuthPassword;
    req.proxy = Proxy;
    req.saveTo = SaveTo;
    req.limit = Limit;
    HttpResult res = httpGet(req);
    Data = std::move(res.body);
    failure = std::move(res.failure);
    TooLarge = res.tooLarge;
    State = res.ok ? kDone : kFailed;  // last: the reader waits for it
}
void TConnThread::start(UiPort& ui, std::function<void(TConnThread&)> onDone) {
    start(ui.uiPoster(), std::move(onDone));
}

void TConnThread::start(std::function<void(std::function<void()>)> post,
                        std::function<void(TConnThread&)> onDone) {
    // The object must already be owned by a shared_ptr, as create() gives, or this throws. The
    // worker and the posted callback both hold `self`, so the caller may drop its own pointer
    // meanwhile.
    auto self = shared_from_this();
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
