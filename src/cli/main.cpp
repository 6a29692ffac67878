// pzr-cli: the client's core from a terminal, for scripts, cron and tests.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/config_command.h"
#include "cli/console_ui.h"
#include "cli/list_command.h"
#include "cli/mail_command.h"
#include "cli/mypzr_command.h"
#include "cli/open_profile.h"
#include "cli/publish_command.h"
#include "cli/search_command.h"
#include "cli/show_command.h"
#include "cli/watchlist_command.h"
#include "client/client.h"
#include "client/version_check.h"

namespace pzr {
namespace {

// Only the first part of the help. main prints the usage texts of the other commands straight
// after it, so this one alone carries the "gebruik:" heading.
constexpr char kUsage[] =
    "gebruik: pzr-cli [--home MAP] update\n"
    "       pzr-cli [--home MAP] search --online TEKST\n"
    "       pzr-cli [--home MAP] find NUMMER\n"
    "       pzr-cli [--home MAP] version-check\n"
    "  --home MAP   de programmamap (anders $PZR_HOME, anders de map van pzr-cli)\n";

// "actueel" and the current version's name (exit 0), or "update", its name and hash
// (exit 10): the window program next to pzr-cli against the service's current version.
int runVersionCheck(const std::filesystem::path& home) {
    ConsoleUi ui(true);
    Client client(home, ui, windowProgramHash());
    if (!openProfile(client)) return 2;
    const auto current = fetchCurrentVersion(client.requests());
    // Without an answer there is nothing to compare. A refused login gets its own code, so a
    // script can tell it from a failure that may pass.
    if (!current) return ui.loginRefused() ? 3 : 1;
    // The hashes decide, not the names: a program whose hash differs from the service's counts as
    // outdated.
    if (current->md5 == client.requests().appHash()) {
        printLine(stdout, "actueel\t" + tableCell(current->name));
        return 0;
    }
    printLine(stdout, "update\t" + tableCell(current->name) + "\t" + current->md5);
    return 10;
}

// Runs one update from start to end and turns its summary into an exit code: 0 when done, 2
// without a profile, 3 for a refused login, 4 when the list of updates could not be fetched and 5
// when a packet could not.
int runUpdate(const std::filesystem::path& home) {
    // Not quiet, unlike the other commands here, so the loading texts appear on stdout as
    // progress.
    ConsoleUi ui;
    Client client(home, ui, windowProgramHash());
    if (!openProfile(client)) return 2;
    UpdateRun& run = client.update();
    bool finished = false;
    // The listener is attached before the start: a run that finished inside start() would
    // otherwise go unnoticed and the wait below would never end.
    const Subscription following = run.finished.listen([&] { finished = true; });
    run.start();
    // This is more than waiting: work posted to the ui during the run is carried out here, on this
    // thread.
    ui.runUntil([&] { return finished; });

    const auto& s = run.summary();
    // The refused login is tested before the failed index, so 3 wins when both are set. Both
    // return before the search index is touched and before any totals are printed.
    if (s.loginRefused) {
        std::fprintf(stderr, "Update mislukt: de inlog werd geweigerd.\n");
        return 3;
    }
    if (s.indexFailed) {
        std::fprintf(stderr, "Update mislukt: de lijst met updates kon niet worden opgehaald.\n");
        return 4;
    }
    // The window takes new titles into the search index while the member looks around;
    // a script's next command would find it behind, so it is done before the end.
    if (const int64_t pending = client.store().pendingTitleChanges(); pending > 0) {
        // A steady clock keeps the measured time right when the system clock is changed meanwhile.
        const auto start = std::chrono::steady_clock::now();
        try {
            client.store().syncTitleIndex();
            std::printf(
                "Zoekindex bijgewerkt in %lld ms.\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count()));
        } catch (const StoreError& e) {
            // A failure here is only reported. The posts themselves are already stored, so the
            // exit code still follows from the update.
            printLine(stderr, std::string("Zoekindex niet bijgewerkt: ") + e.what());
        }
    }
    // The line is built in parts and closed by the full stop further down; the ratings appear only
    // when they were run. With 3 packets, 120 rows and 45 ratings it ends in "120 spots
    // bijgewerkt, ratings bijgewerkt (45)."
    std::printf("Update klaar: %d pakketjes verwerkt, %d overgeslagen, %lld spots bijgewerkt",
                s.packetsApplied, s.packetsSkipped, static_cast<long long>(s.rows));
    if (s.ratingsRun)
        std::printf(", ratings %s (%lld)", s.ratingsOk ? "bijgewerkt" : "mislukt",
                    static_cast<long long>(s.ratingEntries));
    std::printf(".\n");
    // A failed packet is handled last, after the index work and the totals, so what did get
    // processed is still reported before the 5.
    if (!s.packetFailed.empty()) {
        printLine(stderr, "Pakketje " + s.packetFailed +
                              " kon niet worden opgehaald; probeer het later opnieuw.");
        return 5;
    }
    return 0;
}

}  // namespace
}  // namespace pzr

// Takes --home out of the arguments wherever it stands and chooses the command by the first word
// that remains. Each match returns the command's own exit code; what matches nothing falls through
// to the full help and 64.
int main(int argc, char** argv) {
    using namespace pzr;
    std::filesystem::path home;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        // With several --home options the last one counts. A --home with no word after it is kept
        // as an ordinary word, so "update --home" no longer matches "update" and shows the help.
        if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc)
            home = argv[++i];
        else
            rest.emplace_back(argv[i]);
    }
    // The option comes first, then PZR_HOME, then the program's own folder. A PZR_HOME that is set
    // but empty counts as not set; the pointer is tested before it is read, since getenv gives
    // null for an unknown name.
    if (home.empty())
        home = std::getenv("PZR_HOME") && *std::getenv("PZR_HOME")
                   ? std::filesystem::path(std::getenv("PZR_HOME"))
                   : executableDir();
    // These commands need an exact number of words. A search for several words must therefore be
    // quoted: "search --online a b" has four words and shows the help.
    if (rest.size() == 1 && rest[0] == "update") return runUpdate(home);
    if (rest.size() == 1 && rest[0] == "version-check") return runVersionCheck(home);
    if (rest.size() == 3 && rest[0] == "search" && rest[1] == "--online")
        return runOnlineSearch(home, rest[2]);
    if (rest.size() == 2 && rest[0] == "find") return runFind(home, rest[1]);
    // From here on a command gets the words after its name and checks them itself: "list --new"
    // hands over just "--new", and "list" an empty vector.
    if (!rest.empty() && rest[0] == "show")
        return runShow(home, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (!rest.empty() && rest[0] == "list")
        return runList(home, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (!rest.empty() && rest[0] == "config")
        return runConfig(home, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (!rest.empty() && rest[0] == "profile")
        return runProfile(home, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (!rest.empty() && rest[0] == "watchlist")
        return runWatchlist(home, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (!rest.empty() && rest[0] == "mail")
        return runMail(home, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (!rest.empty() && rest[0] == "publish")
        return runPublish(home, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (!rest.empty() && rest[0] == "mypzr")
        return runMyPzr(home, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (!rest.empty() && rest[0] == "par")
        return runPar(home, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (!rest.empty() && rest[0] == "comment")
        return runComment(home, std::vector<std::string>(rest.begin() + 1, rest.end()));
    // The help goes to stderr, so a script that reads stdout gets nothing it could take for a
    // result.
    std::fputs(kUsage, stderr);
    std::fputs(kListUsage, stderr);
    std::fputs(kShowUsage, stderr);
    std::fputs(kWatchlistUsage, stderr);
    std::fputs(kMailUsage, stderr);
    std::fputs(kPublishUsage, stderr);
    std::fputs(kMyPzrUsage, stderr);
    std::fputs(kConfigUsage, stderr);
    return 64;
}
