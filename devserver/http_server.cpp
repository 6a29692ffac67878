#include "http_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace pzr::dev {
namespace {

using namespace std::chrono;

// Lines longer than this reach the library shortened; its own limit is 8 KiB.
constexpr size_t kShortLine = 4096;
// Never a target of ours; the library sees it only between its parse and the handler.
constexpr std::string_view kStandIn = "/__long-target";
constexpr milliseconds kStopCheck{50};

bool waitFor(int fd, short events, milliseconds limit) {
    pollfd p{fd, events, 0};
    int rc = 0;
    do {
        rc = ::poll(&p, 1, int(limit.count()));
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

// A connection's socket with a read buffer of our own, so a request line can be read ahead.
class SocketStream final : public httplib::Stream {
public:
    SocketStream(int fd, milliseconds readLimit, milliseconds writeLimit)
        : fd_(fd), readLimit_(readLimit), writeLimit_(writeLimit) {}

    bool is_readable() const override {
        return offset_ < buffer_.size() || waitFor(fd_, POLLIN, readLimit_);
    }
    bool is_writable() const override { return waitFor(fd_, POLLOUT, writeLimit_); }

    ssize_t read(char* ptr, size_t size) override {
        if (offset_ == buffer_.size()) {
            const ssize_t n = fill();
            if (n <= 0) return n;
        }
        size = std::min(size, buffer_.size() - offset_);
        std::memcpy(ptr, buffer_.data() + offset_, size);
        offset_ += size;
        return ssize_t(size);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n = 0;
        do {
            n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }
    socket_t socket() const override { return fd_; }

    // Waits for the next request up to `limit`, while `serving` says the server runs.
    template <typename Serving>
    bool awaitRequest(milliseconds limit, Serving serving) const {
        const auto end = steady_clock::now() + limit;
        while (offset_ == buffer_.size()) {
            if (!serving()) return false;
            if (waitFor(fd_, POLLIN, kStopCheck)) return true;
            if (steady_clock::now() >= end) return false;
        }
        return serving();
    }

    // Reads the next request line ahead. One longer than the library takes, within our
    // limit, is replaced by the same line with a short stand-in target; returns that
    // target. Anything else is left for the library to read and answer (414, 400).
    std::optional<std::string> shortenLongLine() {
        size_t end = 0;
        while ((end = buffer_.find('\n', offset_)) == std::string::npos) {
            if (buffer_.size() - offset_ > HttpServer::kMaxRequestLine) return std::nullopt;
            if (fill() <= 0) return std::nullopt;
        }
        const size_t length = end + 1 - offset_;
        if (length <= kShortLine || length > HttpServer::kMaxRequestLine) return std::nullopt;
        const std::string_view line(buffer_.data() + offset_, length);
        const size_t first = line.find(' '), last = line.rfind(' ');
        if (first == std::string_view::npos || last <= first + 1) return std::nullopt;
        std::string target(line.substr(first + 1, last - first - 1));
        std::string shorter(line.substr(0, first + 1));
        shorter.append(kStandIn).append(line.substr(last));
        buffer_.replace(offset_, length, shorter);
        return target;
    }

private:
    // Appends what the socket has (waiting up to the read time-out); recv's result.
    ssize_t fill() {
        if (!waitFor(fd_, POLLIN, readLimit_)) return -1;
        if (offset_ == buffer_.size()) {
            buffer_.clear();
            offset_ = 0;
        }
        char chunk[4096];
        ssize_t n = 0;
        do {
            n = ::recv(fd_, chunk, sizeof chunk, 0);
        } while (n < 0 && errno == EINTR);
        if (n > 0) buffer_.append(chunk, size_t(n));
        return n;
    }

    template <typename Query>
    void address(Query query, std::string& ip, int& port) const {
        sockaddr_storage a{};
        socklen_t size = sizeof a;
        ip.clear();
        port = 0;
        if (query(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (a.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (a.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    int fd_;
    milliseconds readLimit_, writeLimit_;
    std::string buffer_;
    size_t offset_ = 0;
};

milliseconds duration(time_t sec, time_t usec) {
    return duration_cast<milliseconds>(seconds(sec) + microseconds(usec));
}

}  // namespace

bool HttpServer::process_and_close_socket(socket_t sock) {
    SocketStream stream(sock, duration(read_timeout_sec_, read_timeout_usec_),
                        duration(write_timeout_sec_, write_timeout_usec_));
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        if (!stream.awaitRequest(seconds(keep_alive_timeout_sec_),
                                 [this] { return svr_sock_ != INVALID_SOCKET; }))
            break;
        std::optional<std::string> longTarget = stream.shortenLongLine();
        bool closed = false;
        ok = process_request(stream, left == 1, closed, [&](httplib::Request& req) {
            if (longTarget) req.target = std::move(*longTarget);
        });
        if (!ok || closed) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

}  // namespace pzr::dev
