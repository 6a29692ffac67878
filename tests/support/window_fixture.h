#pragma once
// The main window's world in tests: a program folder laid out like build/dist for one
// member, and the stand-in service as the window's service.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/md5.h"
#include "client/client.h"
#include "profile/profile.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace pzr::test {

// A program folder laid out like build/dist (pictures, language, newsgroups) for one
// member, in an isolated home.
struct ProgramFolder {
    IsolatedHome home;
    TempDir dir;
    explicit ProgramFolder(const std::string& user = "ida", bool withLanguage = true) {
        const std::filesystem::path dist = PZR_DIST_DIR;
        for (const char* sub : {"cache", "live"})
            std::filesystem::copy(dist / sub, dir / sub, std::filesystem::copy_options::recursive);
        if (withLanguage)
            std::filesystem::copy(dist / "languages", dir / "languages",
                                  std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(dir / "profiles");
        std::filesystem::copy_file(dist / "profiles" / "default.grps",
                                   dir / "profiles" / "default.grps");
        if (!user.empty()) std::ofstream(dir / "PZR.pzr") << "[Settings]\nProfile=" << user << "\n";
        // The tips window stays closed in tests.
        std::ofstream(dir.path() / (profileFileStem(user.empty() ? "x" : user) + ".pzr"))
            << "[Config]\nShowDidYouKnow=0\nDoNotRegister=1\n[Login]\nUsername=" << user
            << "\nPassword=geheim\n";
        ::setenv("PZR_HOME", dir.path().c_str(), 1);
    }
};

// The stand-in service that knows this test program's build, as the window's service.
inline std::unique_ptr<RunningDevServer> windowService(int posts) {
    auto server = std::make_unique<RunningDevServer>(std::vector<std::string>{
        "--app-hash", md5FileHex("/proc/self/exe").value_or(""), "--posts", std::to_string(posts)});
    for (const char* v : {"PZR_SERVICE_URL", "PZR_STATIC_URL"})
        ::setenv(v, server->url().c_str(), 1);
    return server;
}

// A client of one member on a stand-in service of its own (its window not built).
struct ServiceSession {
    explicit ServiceSession(const std::string& user = "tester") : folder(user) {}
    ProgramFolder folder;
    std::unique_ptr<RunningDevServer> server = windowService(10);
    FakeUi ui;
    Client client{folder.dir.path(), ui, md5FileHex("/proc/self/exe").value_or("")};
    bool started = server->port() != 0 && client.start(false).storeConnected;
};

}  // namespace pzr::test
