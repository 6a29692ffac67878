/*
 * Runs two console commands, one for listing, checking and deleting one's own posts, the other for
 * asking or offering PAR blocks on a post. Both test the shape of their arguments before anything
 * is opened, then build a ConsoleUi and a Client on top of it, open the profile and leave the work
 * to the client's feature objects. What those report is turned into exit codes: 64 for arguments,
 * 2 when the profile does not open, 3 for a refused login and 1 for other failures. The refusal is
 * recorded in the ui object, so it is asked for after the work has run.
 */
#include "cli/mypzr_command.h"

#include <algorithm>
#include <cstdio>

#include "base/text.h"
#include "cli/console_ui.h"
#include "cli/open_profile.h"
#include "client/client.h"

namespace pzr {

const char kMyPzrUsage[] =
    "       pzr-cli [--home MAP] mypzr list | status ID | delete ID REDEN\n"
    "       pzr-cli [--home MAP] par request|offer ID N [--blocksize GROOTTE]\n";

namespace {

int usage() {
    std::fprintf(stderr, "gebruik:\n%s", kMyPzrUsage);
    return 64;
}

// The text must pass isDigits and its value must lie from 1 to INT32_MAX: 2147483647 is taken,
// 2147483648 and 0 are not. The cast to int32_t in runPar relies on this upper bound.
bool isNumber(const std::string& text) {
    const auto n = parseInteger(text);
    return isDigits(text, 10) && n && *n > 0 && *n <= INT32_MAX;
}

// A count and what is new in it: "5" or "5+2".
std::string counted(int16_t all, int16_t news) {
    return std::to_string(all) + (news > 0 ? "+" + std::to_string(news) : "");
}

// A refused login 3, any other failure 1.
int failed(const ConsoleUi& ui) {
    return ui.loginRefused() ? 3 : 1;
}

}  // namespace

int runMyPzr(const std::filesystem::path& home, const std::vector<std::string>& args) {
    // The reason must arrive as a single argument: unquoted words push the count past three and
    // give the usage text. Its content is not judged here but passed on to remove().
    const bool valid = (args.size() == 1 && args[0] == "list") ||
                       (args.size() == 2 && args[0] == "status" && isNumber(args[1])) ||
                       (args.size() == 3 && args[0] == "delete" && isNumber(args[1]));
    if (!valid) return usage();
    ConsoleUi ui(true);
    Client client(home, ui, windowProgramHash());
    if (!openProfile(client)) return 2;
    OwnPosts& own = client.ownPosts();

    if (args[0] == "status") {
        const auto change = own.sendStatusChange(args[1]);
        if (!change.taken) return failed(ui);
        if (change.kudos)
            printLine(stdout, "Je hebt " + std::to_string(*change.kudos) + " kudos ontvangen.");
        return 0;
    }
    if (args[0] == "delete") {
        std::string refusal;
        // A failure that brings no text of its own shows only in the exit code.
        if (own.remove(args[1], args[2], &refusal)) return 0;
        if (!refusal.empty()) printLine(stderr, refusal);
        return failed(ui);
    }
    // A refused login and a failed fetch both end in an empty list; only the first says so.
    const bool shown = own.show();
    if (ui.loginRefused()) return 3;
    if (!shown) return 1;
    printLine(stdout, "ID\tStatus\tKudos\tBerichten\tVerzoek\tReposts\tBewerken\tTitel");
    for (const ListRow& r : client.browser().rows())
        printLine(stdout, std::to_string(r.ID) + "\t" + tableCell(r.Status) + "\t" +
                              counted(r.Kudos, r.KudosNew) + "\t" + counted(r.Forum, r.ForumNew) +
                              "\t" + counted(r.Reqs, r.ReqsNew) + "\t" +
                              counted(r.Reps, r.RepsNew) + "\t" + (r.Edit ? "ja" : "nee") + "\t" +
                              tableCell(r.Title));
    return 0;
}

int runPar(const std::filesystem::path& home, const std::vector<std::string>& args) {
    const bool sized = args.size() == 5 && args[3] == "--blocksize";
    if ((args.size() != 3 && !sized) || (args[0] != "request" && args[0] != "offer") ||
        !isNumber(args[1]) || !isNumber(args[2]) || (sized && args[0] != "offer"))
        return usage();
    ConsoleUi ui(true);
    Client client(home, ui, windowProgramHash());
    if (!openProfile(client)) return 2;
    OpenPost& post = client.openPost();
    // Nothing is returned here that tells whether the post was found, so the current post's ID is
    // tested next; without a positive one there is no post to compose a request for.
    post.open(int32_t(leadingInteger(args[1])), false);
    if (post.CurrentPost().ID <= 0) return failed(ui);
    // PAR2 blocks for a post whose poster chose PAR2, PAR files otherwise.
    const bool par2 = post.CurrentStatic().ParType == 0;
    // Odd modes offer and even ones ask: offering on a post with ParType 0 gives 3, asking on any
    // other gives 0.
    const int mode = args[0] == "request" ? (par2 ? 2 : 0) : (par2 ? 3 : 1);
    const auto dialog = client.parRequests().compose(mode);
    if (!dialog) return 1;
    // The first PAR2 offer on a post without PARs names the block size.
    const bool firstPars = mode == 3 && post.CurrentStatic().Pars == "0";
    // This can be judged only once the post is open, and it must stop the run before the offer is
    // sent. On a post that already has pars a given block size is not used.
    if (firstPars && !sized) {
        printLine(stderr, "Deze spot heeft nog geen pars: geef de blocksize op met --blocksize.");
        return 64;
    }
    if (!client.parRequests().send(*dialog, leadingInteger(args[2]))) return failed(ui);
    if (firstPars && !client.parRequests().sendBlockSizeRequest(args[4])) {
        printLine(stderr, "De blocksize is niet aangenomen.");
        return failed(ui);
    }
    return 0;
}

}  // namespace pzr
