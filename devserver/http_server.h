#pragma once
#include <httplib.h>

#include <cstddef>

namespace pzr::dev {

// cpp-httplib's server taking request lines of up to kMaxRequestLine bytes. Debian ships
// the library's code compiled with its limit of 8 KiB, out of reach of the header's define;
// a comment or description at its full length, every byte percent-encoded, needs more. So
// this server reads each request line ahead itself, hands the library a short stand-in for
// a long one and puts the real target back before any handler sees the request.
class HttpServer : public httplib::Server {
public:
    static constexpr size_t kMaxRequestLine = 64 * 1024;

private:
    // The library's connection loop (keep-alive, time-outs), over our own stream.
    bool process_and_close_socket(socket_t sock) override;
};

}  // namespace pzr::dev
