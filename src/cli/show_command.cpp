/*
 * Opens one post without a window and composes its page into a file. The arguments become a
 * ShowArgs, and a PageFile takes the place of the details tab: when the post asks its view to show
 * it, PageFile sets the comment page and filter, has the post compose the page and keeps the
 * result. The view therefore has to be attached before the post is opened. How the opening ended
 * then decides the exit code, and --html also copies the page file to stdout.
 */
#include "cli/show_command.h"

#include <cstdio>
#include <optional>

#include "base/files.h"
#include "base/text.h"
#include "cli/console_ui.h"
#include "cli/open_profile.h"
#include "client/client.h"
#include "details/details_view.h"

namespace pzr {

const char kShowUsage[] =
    "       pzr-cli [--home MAP] show ID [--refresh] [--page N] [--filter F] [--moderator] "
    "[--html]\n";

namespace {

// An id of 0 means none was given yet, which works because parse() accepts only positive numbers.
struct ShowArgs {
    int32_t id = 0;
    bool refresh = false, moderator = false, html = false;
    int page = 0, filter = 0;
};

// Options and the post number may come in any order. An unknown word, a second number or a value
// missing or out of range makes the whole line invalid.
std::optional<ShowArgs> parse(const std::vector<std::string>& args) {
    ShowArgs a;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option and moves i past it, so that a value is not read
        // again as the post number: in "--page 3 12" the 3 goes to page and the 12 to id.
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

// The page of the open post, composed as the details tab composes it, kept for printing.
class PageFile : public DetailsView {
public:
    // Both arguments are kept by reference and must outlive the view.
    PageFile(OpenPost& post, const ShowArgs& args) : post_(post), args_(args) {}
    // Page and filter are set at each call, right before composing, so whatever the post held in
    // them until then does not count.
    void showPost(const std::string& jumpTarget) override {
        post_.ForumPage = args_.page;
        post_.ForumFilter = args_.filter;
        page = post_.composePage(jumpTarget);
    }
    // After this an empty page means nothing is shown, which runShow takes as a failure when the
    // opening says Shown.
    void hidePost() override { page.reset(); }

    std::optional<ComposedPage> page;

private:
    OpenPost& post_;
    const ShowArgs& args_;
};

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
    // Must be set before open(), as the page is composed during that call.
    client.activity().moderatorMode = a->moderator;
    OpenPost& post = client.openPost();
    PageFile view(post, *a);
    post.attachView(&view);
    OpenPost::Opening opening;
    try {
        opening = post.open(a->id, a->refresh);
    } catch (const StoreError& e) {
        printLine(stderr, std::string("Databasefout: ") + e.what());
        return 1;
    }
    // Asked before the opening is looked at, so that a refused login gives 3 whatever the opening
    // reports.
    if (ui.loginRefused()) return 3;
    switch (opening) {
        case OpenPost::Opening::Shown:
            if (!view.page) return 1;  // the template or the page file failed
            if (a->html) {
                // The page itself stays in its file; this copy is for reading, and a pipe
                // often ends at a terminal: escaped as every other output, its CR LF line
                // ends kept.
                const std::string shown =
                    terminalText(readFile(view.page->file).value_or(""), true);
                // Written by length, so a null character in the page does not cut it short.
                std::fwrite(shown.data(), 1, shown.size(), stdout);
            }
            return 0;
        case OpenPost::Opening::NoPage:
        case OpenPost::Opening::Gone:
            return 0;
        case OpenPost::Opening::Failed:
        case OpenPost::Opening::Skipped:
            return 1;
    }
    // The cases above return by themselves; this is left for a value outside them.
    return 1;
}

}  // namespace pzr
