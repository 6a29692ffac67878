#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "app_release.h"
#include "control_state.h"
#include "database.h"
#include "request_check.h"

namespace pzr::dev {

// The HTTP side: every endpoint under the base address, the version document and its
// mirrors, the control interface, and the forced replies, on 127.0.0.1 only.
class Service {
public:
    static constexpr std::string_view kBasePath = "/3.8.5/free/";

    Service(Database& db, AppHashes& hashes, std::string requestConstant, ReleaseSettings release);
    ~Service();

    // Binds 127.0.0.1:port (0 picks a free port); the port, or -1.
    int bind(int port);
    // Serves until stop(); false when the server could not run.
    bool run();
    // From any thread, also before run() has got going.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<bool> finished_{false};
};

}  // namespace pzr::dev
