#pragma once
// A pzr-devserver child process on a free loopback port, and the requests a client sends it.
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/codec.h"
#include "base/md5.h"
#include "base/text.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace pzr::test {

inline const std::string kBase = "/3.8.5/free/";
inline const std::string kPing = kBase + "ping.php";
inline const std::string kMachineId = "0cc175b9c0f1b6a831c399e269772661";
inline const std::string kKnownHash = "00112233445566778899aabbccddeeff";

// The request password as the client computes it: over the Windows-1252 bytes.
inline std::string requestPassword(const std::string& fullUrl, const std::string& password,
                                   const std::string& appHash) {
    return md5Hex(utf8ToCp1252(upperAscii(PZR_REQUEST_CONSTANT + fullUrl + password + appHash)));
}

// Every byte as "%XX", as the client sends a text it cannot leave as it is.
inline std::string encodeEveryByte(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) out += {'%', kHex[c >> 4], kHex[c & 15]};
    return out;
}

// pzr-devserver on a free loopback port for the life of the object: signed requests, the
// control interface, its database file and a clean stop.
class RunningDevServer {
public:
    // Starts on port 0 with a small database in its own folder; `args` come on top.
    explicit RunningDevServer(const std::vector<std::string>& args = {}) {
        std::signal(SIGPIPE, SIG_IGN);  // a server that closes mid-request
        std::vector<std::string> all = {"--port",  "0",   "--port-file", (dir_ / "port").string(),
                                        "--posts", "300", "--db",        db().string()};
        all.insert(all.end(), args.begin(), args.end());
        process_.emplace(PZR_DEVSERVER, all);
        auto line = process_->readLine();
        std::ifstream(dir_ / "port") >> port_;
        if (!line || *line != "pzr-devserver listening on " + url("")) port_ = 0;
    }

    int port() const { return port_; }
    std::filesystem::path db() const { return dir_ / "dev.db"; }
    const TempDir& dir() const { return dir_; }
    std::string url(const std::string& target = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    std::string base() const { return url(kBase); }

    httplib::Client client(int readTimeoutMs = 10000) const {
        httplib::Client c("127.0.0.1", port_);
        c.set_url_encode(false);  // the target goes out exactly as signed
        c.set_decompress(false);
        c.set_read_timeout(std::chrono::milliseconds(readTimeoutMs));
        return c;
    }

    // A request with the headers the client sends; the User-Agent names `userAgentHash`
    // (empty for an asynchronous request).
    httplib::Result get(const std::string& target, const std::string& user,
                        const std::string& password, const std::string& signHash,
                        const std::string& userAgentHash, int readTimeoutMs = 10000) const {
        auto c = client(readTimeoutMs);
        c.set_basic_auth(user, requestPassword(url(target), password, signHash));
        return c.Get(target, headers(userAgentHash));
    }

    // Signed ping of the test account with the known hash.
    std::string ping() const {
        auto r = get(kPing, "tester", "geheim", kKnownHash, kKnownHash);
        return r ? r->body : "(no answer)";
    }

    // Signed request of the test account with the known hash, as the client sends it.
    httplib::Result signedGet(const std::string& target) const {
        return get(target, "tester", "geheim", kKnownHash, kKnownHash);
    }

    // Unsigned request as the client's packet download sends it (static files).
    httplib::Result staticGet(const std::string& target) const {
        return client().Get(
            target,
            {{"User-Agent", "3.8.5"}, {"Accept-Encoding", "gzip"}, {"Connection", "Keep-Alive"}});
    }

    // The lines of a control answer, without the empty one after the last line break.
    std::vector<std::string> controlLines(const std::string& pathAndQuery) const {
        std::vector<std::string> lines = split(control(pathAndQuery), '\n');
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }

    // Body of a control request, "(no answer)" without one.
    std::string control(const std::string& pathAndQuery) const {
        auto r = client().Get("/__control/" + pathAndQuery);
        return r ? r->body : "(no answer)";
    }

    // Queues a forced reply with this body (any length, any bytes) and the other
    // options of `query` ("gzip=1", "truncate=1", ...).
    std::string forceBody(const std::string& body, const std::string& query = "") const {
        auto r = client().Post("/__control/next" + (query.empty() ? "" : "?" + query), body,
                               "application/octet-stream");
        return r ? r->body : "(no answer)";
    }

    std::vector<std::string> requestLog() const { return controlLines("requests"); }
    // How many logged requests hold `part`.
    size_t requestsTo(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : requestLog()) n += line.find(part) != std::string::npos;
        return n;
    }

    // SIGTERM; the exit code, or nullopt when it did not end.
    std::optional<int> stop() {
        process_->terminate();
        return process_->wait();
    }

    static httplib::Headers headers(const std::string& userAgentHash) {
        return {{"Accept", kMachineId},
                {"User-Agent", "3.8.5 - " + userAgentHash},
                {"Accept-Encoding", "gzip"},
                {"Connection", "Keep-Alive"}};
    }

private:
    TempDir dir_;  // outlives the process
    std::optional<Process> process_;
    int port_ = 0;
};

// Sends raw bytes and reads one answer: until its Content-Length is complete or the
// server closes (or 5 s pass).
inline std::string rawExchange(int port, const std::string& request) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    auto complete = [&] {
        size_t end = reply.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        size_t at = reply.find("Content-Length: ");
        size_t length = at < end ? std::stoul(reply.substr(at + 16)) : 0;
        return reply.size() - end - 4 >= length;
    };
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        pollfd p{fd, POLLIN, 0};
        char buf[4096];
        while (!complete() && ::poll(&p, 1, 5000) > 0) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            reply.append(buf, size_t(n));
        }
    }
    ::close(fd);
    return reply;
}

}  // namespace pzr::test
