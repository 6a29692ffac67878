// Saves pictures of the Updater's window against the stand-in: during a download and
// after success. Used by scripts/screenshot.
#include <QApplication>
#include <cstdio>
#include <fstream>

#include "profile/profile.h"
#include "support/devserver_process.h"
#include "support/temp_dir.h"
#include "updater/updater_window.h"

namespace {

// Grabs the window once, while the download is under way.
class ShotWindow : public pzr::UpdaterWindow {
public:
    ShotWindow(const std::filesystem::path& dir, QString out)
        : UpdaterWindow(dir), out_(std::move(out)) {}
    // The base class runs first, so the grabbed window already shows the progress just reported. A
    // total of 0 is skipped, since a third of it would be passed by the first byte; grabbed_
    // limits the picture to one although many later calls also pass the mark.
    void downloadProgress(size_t received, size_t total) override {
        UpdaterWindow::downloadProgress(received, total);
        if (!grabbed_ && total && received > total / 3) {
            grabbed_ = true;
            ok = grab().save(out_ + "/updater-download.png");
        }
    }
    bool ok = false;

private:
    QString out_;
    bool grabbed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshot_updater OUTDIR\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    pzr::test::TempDir work;
    const auto program = work / "program";
    std::filesystem::create_directories(program / "profiles");
    std::ofstream(program / "DERo3") << "oud";
    std::ofstream(program / "PZR.pzr") << "[Settings]\nProfile=demo\n";
    std::ofstream(program / (pzr::profileFileStem("demo") + ".pzr")) << "[Login]\nUsername=demo\n";
    {
        // The inner scope closes the stream, so the whole file is on disk before the server is
        // given its path.
        std::ofstream build(work / "new-build", std::ios::binary);
        // Each string is 16 bytes long, matching the step of i: 24 << 20 is 25165824 bytes,
        // written in 1572864 pieces. The size leaves room for progress calls during the download.
        for (int i = 0; i < 24 << 20; i += 16) build << "nieuwe versie..\n";
    }
    pzr::test::RunningDevServer server(
        {"--posts", "5", "--new-build", (work / "new-build").string()});
    ::setenv("PZR_SERVICE_URL", server.url().c_str(), 1);
    ::setenv("PZR_RUNTIME_DIR", work.path().c_str(), 1);
    server.control("update?mirror=0&fault=404");

    ShotWindow window(program, out);
    // The callback is where the second picture is taken; returning false declines the start it
    // asks about.
    window.askStart = [&] {
        window.grab().save(out + "/updater-done.png");
        return false;
    };
    window.show();
    window.start();
    // askStart cannot hand back the result of its save, so the second picture is judged by its
    // file being there.
    return window.ok && std::filesystem::exists(out.toStdString() + "/updater-done.png") ? 0 : 1;
}
