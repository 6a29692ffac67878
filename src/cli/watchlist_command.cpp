/*
 * Carries out one watchlist action for each run. The action and its arguments are checked in a
 * single expression before the profile is opened, and the branches after it rely on that when they
 * use a folder number without testing it again. Listing goes through a headless view that the
 * browser fills and printList() prints, while the other actions call the client's Watchlist
 * directly. A loaded or cleared list is then stored in the profile by keep().
 */
#include "cli/watchlist_command.h"

#include <algorithm>

#include <cstdio>
#include <optional>

#include "base/text.h"
#include "browse/headless_view.h"
#include "cli/console_ui.h"
#include "cli/list_command.h"
#include "cli/open_profile.h"
#include "client/client.h"

namespace pzr {

const char kWatchlistUsage[] =
    "       pzr-cli [--home MAP] watchlist list [MAP 0-4] | toggle ID | move MAP ID[|ID...] |\n"
    "                                     load | save | clear | counts\n";

namespace {

// Zero passes here for every caller. The highest folder differs: 4 when listing, 5 when moving,
// where 0 is ruled out by the caller.
std::optional<int> folderArg(const std::string& text, int highest) {
    const auto n = parseInteger(text);
    if (!n || *n < 0 || *n > highest) return std::nullopt;
    return int(*n);
}

// The watchlist string as the client writes it when it closes.
void keep(Client& client) {
    // These commands end without Client::shutDown(), so the text has to be stored here.
    client.profile().set(&Settings::Dllist, client.watchlist().text());
}

}  // namespace

int runWatchlist(const std::filesystem::path& home, const std::vector<std::string>& args) {
    const std::string what = args.empty() ? "" : args[0];
    const size_t n = args.size();
    // The count is tested before args[1] or args[2] is read, so the order within each line
    // matters.
    const bool valid =
        (what == "list" && (n == 1 || (n == 2 && folderArg(args[1], 4)))) ||
        (what == "toggle" && n == 2 && isPostNumber(args[1])) ||
        (what == "move" && n == 3 && folderArg(args[1], 5) && *folderArg(args[1], 5) > 0 &&
         [&] {
             // One bad number refuses the whole move: "12|x" moves nothing, not even 12.
             for (const std::string& id : split(args[2], '|'))
                 if (!isPostNumber(id)) return false;
             return true;
         }()) ||
        (n == 1 && (what == "load" || what == "save" || what == "clear" || what == "counts"));
    if (!valid) {
        std::fprintf(stderr, "gebruik:\n%s", kWatchlistUsage);
        return 64;
    }

    ConsoleUi ui(true);
    Client client(home, ui, windowProgramHash());
    if (!openProfile(client)) return 2;
    // Client::start() would do this, but it is not used here, and the folder labels of "counts"
    // are looked up through Localize().
    client.language().InitLanguage(client.profile().programDir());
    HeadlessBrowseView view;
    // Attached before showWatchlist(), so that the rows have a view to go to.
    client.browser().attachView(view);
    Watchlist& watchlist = client.watchlist();

    if (what == "list") {
        watchlist.setCurrentFolder(n == 2 ? *folderArg(args[1], 4) : 0);
        client.browser().showWatchlist();
        printList(view);
    } else if (what == "toggle") {
        watchlist.toggle(args[1]);
    } else if (what == "move") {
        watchlist.moveToFolder(*folderArg(args[1], 5), args[2]);
    } else if (what == "load") {
        if (!watchlist.load(client.requests())) {
            if (ui.loginRefused()) return 3;
            // A refused download has shown its notice; a failed request said nothing here.
            const auto& kinds = ui.noticeKinds();
            if (std::find(kinds.begin(), kinds.end(), "error") == kinds.end())
                printLine(stderr, "De watchlist kon niet van de server worden gehaald.");
            return 1;
        }
        keep(client);
    } else if (what == "save") {
        if (!watchlist.save(client.requests(), false)) return 1;
    } else if (what == "clear") {
        watchlist.clear();
        keep(client);
    } else {
        // Only "counts" can reach this branch, as the check at the top lets no other word through.
        for (const std::string& label : watchlist.folderLabels(
                 [&](const char* key) { return client.language().Localize(key); }))
            printLine(stdout, label);
    }
    return 0;
}

}  // namespace pzr
