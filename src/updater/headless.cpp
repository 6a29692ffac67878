#include "updater/headless.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace pzr {
namespace {

// One line a step as it ends: its number, its action and its result; the explanation on
// stderr. Texts from the version document reach the terminal without controls.
std::string plain(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

class LineView : public UpdaterView {
public:
    void addLine(const std::string&, const std::string& action) override { action_ = action; }
    void markLine(bool ok) override {
        std::printf("%d\t%s\t%s\n", step_, plain(action_).c_str(), ok ? "OK" : "FOUT");
        std::fflush(stdout);
    }
    void explain(const std::string& text, Tone) override {
        std::fprintf(stderr, "%s\n", plain(text).c_str());
    }
    void overallProgress(int step) override {
        if (step > 0) step_ = step;
    }
    void downloadProgress(size_t, size_t) override {}
    void allowRetry(bool) override {}

private:
    std::string action_;
    int step_ = 0;
};

}  // namespace

bool startDetached(const std::filesystem::path& program) {
    // A grandchild of its own session: nothing of ours waits for it or ends it.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        pid_t grandchild = 0;
        const std::string path = program.string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        const int rc = ::posix_spawn(&grandchild, path.c_str(), nullptr, nullptr, argv, environ);
        ::_exit(rc == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int runHeadless(const std::filesystem::path& programDir, bool startClient) {
    LineView view;
    UpdaterRun run(programDir, view);
    switch (run.run()) {
        case UpdaterRun::Result::Current:
            return 1;
        case UpdaterRun::Result::Failed:
            return 10 + run.failedStep();
        case UpdaterRun::Result::Installed:
            break;
    }
    if (startClient) {
        run.releaseLock();  // the new client takes it
        if (!startDetached(run.programFile())) return 20;
    }
    return 0;
}

}  // namespace pzr
