#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "network/http.h"

namespace pzr {

class UiPort;

// One HTTP GET on its own thread. The fields are filled before start(); the worker
// touches only its own fields and sets State last, so the user-interface thread may
// read Data once State is no longer kRunning.
class TConnThread : public std::enable_shared_from_this<TConnThread> {
public:
    enum : int { kRunning = 1, kFailed = 2, kDone = 4 };

    std::string URL;
    std::string Data;  // reply body, bytes as received
    std::atomic<int> State{kRunning};
    std::string Username;
    std::string AuthPassword;
    HttpProxy Proxy;
    std::string AppHash;  // empty for asynchronous requests: User-Agent "3.8.5 - "
    std::string SaveTo;   // when set, the body goes to this file instead of Data
    std::string Accept;   // the machine identity
    ReplyLimit Limit;     // how much of the reply is taken, and for how long

    bool TooLarge = false;  // the last reply passed its limit
    // Why the last request failed (for logs and tests; not shown to users).
    std::string failure;

    static std::shared_ptr<TConnThread> create() { return std::make_shared<TConnThread>(); }

    // Performs the request on the calling thread.
    void run();

    // Runs the request on a worker thread. When done, `onDone` runs on the user-
    // interface thread (through the port); the worker keeps itself alive until then.
    void start(UiPort& ui, std::function<void(TConnThread&)> onDone);
    void start(std::function<void(std::function<void()>)> post,
               std::function<void(TConnThread&)> onDone);

    // Idle read time-out; tests may shorten it.
    static void setReadTimeoutMs(int ms);
    static int readTimeoutMs();
};

}  // namespace pzr
