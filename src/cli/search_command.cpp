#include "cli/search_command.h"

#include <algorithm>

#include "browse/headless_view.h"
#include "cli/console_ui.h"
#include "cli/list_command.h"
#include "cli/open_profile.h"
#include "client/client.h"
#include "watchlist/watchlist.h"

namespace pzr {
namespace {

// Runs `search` on the member's client with a window-less list, then prints the list.
template <typename F>
int withList(const std::filesystem::path& home, const std::string& box, F&& search) {
    ConsoleUi ui(true);
    Client client(home, ui, windowProgramHash());
    if (!openProfile(client)) return 2;
    HeadlessBrowseView view;
    client.browser().attachView(view);
    client.browser().Makemenu();
    view.search = box;
    try {
        const bool ok = search(client, ui);
        if (ui.loginRefused()) return 3;
        if (!ok) return 1;
        const auto& kinds = ui.noticeKinds();
        const size_t before = kinds.size();
        client.browser().searchLocal();
        // The number lookup of the search box: refused, or failed (its notice says why).
        if (ui.loginRefused()) return 3;
        if (std::find(kinds.begin() + ptrdiff_t(before), kinds.end(), "error") != kinds.end())
            return 1;
    } catch (const StoreError& e) {
        printLine(stderr, std::string("Databasefout: ") + e.what());
        return 1;
    }
    printList(view);
    return 0;
}

}  // namespace

int runOnlineSearch(const std::filesystem::path& home, const std::string& text) {
    return withList(home, text, [&](Client& client, ConsoleUi& ui) {
        PostSearch& search = client.search();
        search.searchOnline(text);
        ui.runUntil([&] { return !search.searchingOnline(); });
        const auto& kinds = ui.noticeKinds();
        return std::find(kinds.begin(), kinds.end(), "error") == kinds.end();
    });
}

int runFind(const std::filesystem::path& home, const std::string& id) {
    if (!isPostNumber(id)) {
        printLine(stderr, "\"" + id + "\" is geen spotnummer.");
        return 64;
    }
    // The number search of the box looks a post it does not find up on the service.
    return withList(home, id, [](Client&, ConsoleUi&) { return true; });
}

}  // namespace pzr
