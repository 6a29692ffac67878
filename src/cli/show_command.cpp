#include "cli/show_command.h"

#include <cstdio>
#include <optional>

#include "base/files.h"
#include "base/text.h"
#include "cli/console_ui.h"
#include "cli/open_profile.h"
#include "client/client.h"

namespace pzr {

const char kShowUsage[] =
    "       pzr-cli [--home MAP] show ID [--refresh] [--page N] [--filter F] [--moderator] "
    "[--html]\n";

namespace {

struct ShowArgs {
    int32_t id = 0;
    bool refresh = false, moderator = false, html = false;
    int page = 0, filter = 0;
};

std::optional<ShowArgs> parse(const std::vector<std::string>& args) {
    ShowArgs a;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto number = [&](int low, int high) -> std::optional<int> {
            if (i + 1 >= args.size()) return std::nullopt;
            const auto n = parseInteger(args[++i]);
            if (!n || *n < low || *n > high) return std::nullopt;
            return int(*n);
        };
        if (arg == "--refresh") {
            a.refresh = true;
        } else if (arg == "--moderator") {
            a.moderator = true;
        } else if (arg == "--html") {
            a.html = true;
        } else if (arg == "--page") {
            const auto n = number(-1, 1000000);
            if (!n) return std::nullopt;
            a.page = *n;
        } else if (arg == "--filter") {
            const auto n = number(0, 3);
            if (!n) return std::nullopt;
            a.filter = *n;
        } else if (const auto id = parseInteger(arg); id && *id > 0 && *id <= INT32_MAX && !a.id) {
            a.id = int32_t(*id);
        } else {
            return std::nullopt;
        }
    }
    if (!a.id) return std::nullopt;
    return a;
}

}  // namespace

int runShow(const std::filesystem::path& home, const std::vector<std::string>& args) {
    const auto a = parse(args);
    if (!a) {
        std::fprintf(stderr, "gebruik:\n%s", kShowUsage);
        return 64;
    }
    ConsoleUi ui(true);
    Client client(home, ui, windowProgramHash());
    if (!openProfile(client)) return 2;
    client.activity().moderatorMode = a->moderator;
    OpenPost& post = client.openPost();
    bool refused = false, emptyReply = false;
    std::optional<ComposedPage> page;
    post.failAuth = [&] {
        refused = true;
        client.requests().FailAuth();
    };
    post.rebuildList = [&] { emptyReply = true; };
    post.showPage = [&] {
        post.ForumPage = a->page;
        post.ForumFilter = a->filter;
        page = post.MakePost();
    };
    try {
        post.DownloadPostInfo(a->id, a->refresh);
    } catch (const StoreError& e) {
        printLine(stderr, std::string("Databasefout: ") + e.what());
        return 1;
    }
    if (refused) return 3;
    if (page) {
        if (a->html) {
            // The page itself stays in its file; this copy is for reading, and a pipe
            // often ends at a terminal: escaped as every other output, its CR LF line
            // ends kept.
            const std::string shown = terminalText(readFile(page->file).value_or(""), true);
            std::fwrite(shown.data(), 1, shown.size(), stdout);
        }
        return 0;
    }
    const bool noPageWanted = post.CurrentPost().ID == a->id && post.CurrentPost().FName == "na";
    return noPageWanted || emptyReply ? 0 : 1;
}

}  // namespace pzr
