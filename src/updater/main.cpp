// The Updater: replaces the client's program file in its own folder with the current
// version. `--headless [--start-client]` runs without a window.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "updater/headless.h"

#ifdef PZR_UPDATER_WINDOW
#include <QApplication>

#include "updater/updater_window.h"
#endif

namespace {

// The folder of this program: the client's program folder (PZR_HOME for tests).
std::filesystem::path programDir() {
    if (const char* home = std::getenv("PZR_HOME"); home && *home) return home;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false, startClient = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            headless = true;
        else if (std::strcmp(argv[i], "--start-client") == 0)
            startClient = true;
        else {
            std::fprintf(stderr, "gebruik: Updater [--headless [--start-client]]\n");
            return 64;
        }
    }
    if (headless) return pzr::runHeadless(programDir(), startClient);
#ifdef PZR_UPDATER_WINDOW
    QApplication app(argc, argv);
    QApplication::setApplicationName("PZR Autoupdater");
    pzr::UpdaterWindow window(programDir());
    window.show();
    return app.exec() == 0 ? 0 : 1;
#else
    std::fprintf(stderr, "Deze AutoUpdater heeft geen venster: gebruik --headless.\n");
    return 64;
#endif
}
