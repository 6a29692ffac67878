#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pzr::dev {

// A damaged static file, answered with HTTP 200 and its full length all the same.
struct PacketFault {
    enum Kind {
        None,
        Truncate,      // the compressed file cut to its first half
        NotXml,        // "dit is geen XML", compressed with the file's header
        MissingChild,  // post number `at` (1-based) of a packet lacks the child `child`
    };
    Kind kind = None;
    std::string child = "Title";
    int64_t at = 3;
};

// How the next non-control request is to be answered (queued by "/__control/next").
struct ForcedReply {
    std::string match;                // only for a request whose raw target starts with this
    std::optional<std::string> body;  // bytes instead of the endpoint's answer
    int status = 0;                   // HTTP status instead of 200; 0 = as answered
    int delayMs = 0;
    bool gzip = false;      // body gzip-compressed, "Content-Encoding: gzip"
    bool truncate = false;  // full Content-Length, connection closed after half the body
    bool hang = false;      // no answer until the server stops
    int trickleMs = 0;      // the body one byte at a time, this long apart
    PacketFault packet;     // static files only
};

// What tests steer and read: the queue of forced replies, the request log, and the stop
// signal that ends delayed and hanging requests.
class ControlState {
public:
    static constexpr size_t kMaxQueued = 1000;
    static constexpr size_t kMaxLogLines = 100000;

    // False when the queue is full.
    bool queue(ForcedReply reply);
    // The first queued reply meant for a request with this raw target.
    std::optional<ForcedReply> take(std::string_view target);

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
