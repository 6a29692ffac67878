// pzr-cli: the client's core from a terminal, for scripts, cron and tests.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/console_ui.h"
#include "cli/list_command.h"
#include "cli/session.h"
#include "base/files.h"
#include "network/auth.h"
#include "network/machine_id.h"
#include "network/request_layer.h"
#include "profile/profile.h"
#include "client/read_reg.h"
#include "store/cache_tables.h"
#include "store/post_store.h"
#include "update/update_run.h"

namespace pzr {
namespace {

constexpr char kUsage[] =
    "gebruik: pzr-cli [--home MAP] update\n"
    "  --home MAP   de programmamap (anders $PZR_HOME, anders de map van pzr-cli)\n";

// Update output for a terminal.
class ConsoleView : public UpdateView {
public:
    void setUpdateEnabled(bool) override {}
    void setToolbarEnabled(bool) override {}
    void startReEnabledTimer() override {}
    void setCaption(const std::string& caption) override { caption_ = caption; }
    void setStatusText(const std::string&) override {}
    void refreshGroupList() override {}
    void showNewPosts(bool) override {}
    std::string caption_;
};

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

int runUpdate(const std::filesystem::path& home) {
    ConsoleUi ui;
    ProfileSession session(home);
    if (!session.open(ui)) return 2;
    Profile& profile = session.profile;

    // Signed as the client in this folder signs.
    RequestLayer requests(ui, profile.connection(), profile.settings(),
                          GetMD5(executableDir() / "DERo3"), MachineId());
    ConsoleView view;
    UpdateRun run(requests, session.store, session.tables, profile, ui, view);
    bool finished = false;
    run.onFinished = [&] { finished = true; };
    run.TriggerEvents();
    ui.runUntil([&] { return finished; });

    const auto& s = run.summary();
    if (s.loginRefused) {
        std::fprintf(stderr, "Update mislukt: de inlog werd geweigerd.\n");
        return 3;
    }
    if (s.indexFailed) {
        std::fprintf(stderr, "Update mislukt: de lijst met updates kon niet worden opgehaald.\n");
        return 4;
    }
    std::printf("Update klaar: %d pakketjes verwerkt, %d overgeslagen, %lld spots bijgewerkt",
                s.packetsApplied, s.packetsSkipped, static_cast<long long>(s.rows));
    if (s.ratingsRun)
        std::printf(", ratings %s (%lld)", s.ratingsOk ? "bijgewerkt" : "mislukt",
                    static_cast<long long>(s.ratingEntries));
    std::printf(".\n");
    if (!s.packetFailed.empty()) {
        std::fprintf(stderr, "Pakketje %s kon niet worden opgehaald; probeer het later opnieuw.\n",
                     s.packetFailed.c_str());
        return 5;
    }
    return 0;
}

}  // namespace
}  // namespace pzr

int main(int argc, char** argv) {
    using namespace pzr;
    std::filesystem::path home;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc)
            home = argv[++i];
        else
            rest.emplace_back(argv[i]);
    }
    if (home.empty())
        home = std::getenv("PZR_HOME") && *std::getenv("PZR_HOME")
                   ? std::filesystem::path(std::getenv("PZR_HOME"))
                   : executableDir();
    if (rest.size() == 1 && rest[0] == "update") return runUpdate(home);
    if (!rest.empty() && rest[0] == "list")
        return runList(home, std::vector<std::string>(rest.begin() + 1, rest.end()));
    std::fputs(kUsage, stderr);
    std::fputs(kListUsage, stderr);
    return 64;
}
