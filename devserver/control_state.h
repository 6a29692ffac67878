#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace pzr::dev {

// How the next non-control request is to be answered (queued by "/__control/next").
struct ForcedReply {
    std::optional<std::string> body;  // bytes instead of the endpoint's answer
    int status = 0;                   // HTTP status instead of 200; 0 = as answered
    int delayMs = 0;
    bool gzip = false;      // body gzip-compressed, "Content-Encoding: gzip"
    bool truncate = false;  // full Content-Length, connection closed after half the body
    bool hang = false;      // no answer until the server stops
};

// What tests steer and read: the queue of forced replies, the request log, and the stop
// signal that ends delayed and hanging requests.
class ControlState {
public:
    static constexpr size_t kMaxQueued = 1000;
    static constexpr size_t kMaxLogLines = 100000;

    // False when the queue is full.
    bool queue(ForcedReply reply);
    std::optional<ForcedReply> take();

    void log(std::string line);
    // One line per logged request, each ending in "\n".
    std::string requestLog() const;

    // Forgets forced replies and the request log.
    void reset();

    // Waits for `limit`; returns false at once when the server stops.
    bool wait(std::chrono::milliseconds limit);
    void stop();

private:
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::deque<ForcedReply> queue_;
    std::deque<std::string> log_;
};

}  // namespace pzr::dev
