/*
 * Starts the dev server as a child process with its port file and database in a temp folder, and
 * reaches it over HTTP for control requests and the request log. The constructor waits for the
 * port, so the other methods can be used once port() is not 0.
 */
#pragma once
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace pzr::test {

// pzr-devserver on a free loopback port, for the life of the object.
class DevServer {
public:
    explicit DevServer(std::vector<std::string> extraArgs = {}) {
        const auto portFile = dir_ / "port";
        std::vector<std::string> args{"--port",          "0",    "--port-file",
                                      portFile.string(), "--db", (dir_ / "service.db").string(),
                                      "--posts",         "300"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        process_ = std::make_unique<Process>(PZR_DEVSERVER, args);
        // The server picks its own port, so the file is reopened until it holds a number, for at
        // most 400 × 25 ms = 10 s of sleeping. After that port_ stays 0 without an exception.
        for (int i = 0; i < 400 && port_ == 0; ++i) {
            std::ifstream in(portFile);
            in >> port_;
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string base() const { return url() + "/3.8.5/free/"; }

    // A control request ("next?body=...", "requests", "reset"); returns the body.
    std::string control(const std::string& pathAndQuery) const {
        httplib::Client c("127.0.0.1", port_);
        auto r = c.Get(("/__control/" + pathAndQuery).c_str());
        // Only a failed exchange gives this text; an HTTP error status still returns its body.
        return r ? r->body : std::string("<no answer>");
    }
    // Lines of the request log.
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        // Without an answer the list holds the one line "<no answer>", so it is not empty.
        std::istringstream in(control("requests"));
        for (std::string l; std::getline(in, l);)
            if (!l.empty()) lines.push_back(l);
        return lines;
    }

private:
    // Declared before process_ and so destroyed after it: the folder outlives the server that uses
    // it.
    TempDir dir_;
    std::unique_ptr<Process> process_;
    int port_ = 0;
};

}  // namespace pzr::test
