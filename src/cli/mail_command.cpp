/*
 * Reads, sends and deletes a profile's mail and places comments on posts. The words of a command
 * are largely checked before the profile is opened; what depends on the box, such as an index, is
 * checked after. In runMail each subcommand returns from its own block, so the code left at the
 * end is the delete. Both kinds of sending finish in sendResult, which combines the returned
 * outcome with the notices that ConsoleUi gathered on the way.
 */
#include "cli/mail_command.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "base/text.h"
#include "cli/console_ui.h"
#include "cli/open_profile.h"
#include "client/client.h"
#include "details/markup.h"
#include "watchlist/watchlist.h"

namespace pzr {

const char kMailUsage[] =
    "       pzr-cli [--home MAP] mail fetch | list [--sent] | read INDEX |\n"
    "                                send AAN ONDERWERP TEKST [--quote TEKST [--quote-author "
    "NAAM]] |\n"
    "                                delete [--sent] INDEX...\n"
    "       pzr-cli [--home MAP] comment ID [--quote NR | --reply NR | --edit NR] TEKST\n";

namespace {

int usage() {
    std::fprintf(stderr, "gebruik:\n%s", kMailUsage);
    return 64;
}

// Accepts 0 up to count - 1: with three messages 2 passes, while 3 and -1 do not. An empty box
// accepts no index.
std::optional<size_t> indexArg(const std::string& text, size_t count) {
    const auto n = parseInteger(text);
    if (!n || *n < 0 || size_t(*n) >= count) return std::nullopt;
    return size_t(*n);
}

// How a send ended, as an exit code: a refused login 3; an error notice (a failure the
// service answered, even when the window would close) 1.
int sendResult(SendOutcome outcome, const ConsoleUi& ui) {
    // Tested first, because a refused login would otherwise be reported as the general failure 1.
    if (ui.loginRefused()) return 3;
    const auto& kinds = ui.noticeKinds();
    if (outcome != SendOutcome::Sent ||
        std::find(kinds.begin(), kinds.end(), "error") != kinds.end())
        return 1;
    return 0;
}

// Progress texts go to stderr, which keeps them out of the output a script captures.
const DraftSubmit kStatusToStderr{[](const std::string& s) { printLine(stderr, trim(s)); }, {}};

}  // namespace

int runMail(const std::filesystem::path& home, const std::vector<std::string>& args) {
    if (args.empty()) return usage();
    const std::string& what = args[0];
    // The option may stand anywhere after the subcommand: "delete 3 --sent" equals "delete --sent
    // 3". The check below refuses it for fetch, read and send.
    const bool sent = std::find(args.begin(), args.end(), "--sent") != args.end();
    const MailBox which = sent ? MailBox::Sent : MailBox::Inbox;
    std::vector<std::string> rest;
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i] != "--sent") rest.push_back(args[i]);
    const bool valid = (what == "fetch" && args.size() == 1) || (what == "list" && rest.empty()) ||
                       (what == "read" && !sent && rest.size() == 1) ||
                       (what == "send" && !sent && rest.size() >= 3) ||
                       (what == "delete" && !rest.empty());
    if (!valid) return usage();

    ConsoleUi ui(true);
    Client client(home, ui, windowProgramHash());
    if (!openProfile(client)) return 2;
    Mail& mail = client.mail();
    const auto& box = mail.box(which);

    if (what == "fetch") {
        const auto status = mail.fetch();
        if (!status) return ui.loginRefused() ? 3 : 1;
        printLine(stdout, trim(*status));
        return 0;
    }
    if (what == "list") {
        // The printed number is the position in the box, which "read" and "delete" take. It is not
        // a lasting id: deleting message 0 moves the others up.
        for (size_t i = 0; i < box.size(); ++i) {
            const MailMessage& m = box[i];
            printLine(stdout, std::to_string(i) + "\t" + std::to_string(m.MailState) + "\t" +
                                  tableCell(m.Stamp) + "\t" + tableCell(m.Correspondent) + "\t" +
                                  tableCell(m.Subject));
        }
        return 0;
    }
    if (what == "read") {
        const auto index = indexArg(rest[0], box.size());
        if (!index) return usage();
        // Copied before the message is opened, so the lines below print the message as it was,
        // whatever opening it changes in the box.
        const MailMessage m = box[*index];
        mail.openMessage(MailBox::Inbox, *index);  // read now; the page is the window's
        printLine(stdout, "Van: " + m.Correspondent);
        printLine(stdout, "Datum: " + mailDate(m, true));
        printLine(stdout, "Onderwerp: " + m.Subject);
        printLine(stdout, "");
        // Line breaks are stored in the body as "<br />" and become real ones for the terminal.
        printLine(stdout, Replace("<br />", "\n", true, m.Body));
        return 0;
    }
    if (what == "send") {
        EditorDraft d = mail.newMessage(rest[0]);
        d.subject = rest[1];
        d.message = rest[2];
        // Options come in pairs after the three fixed words, so a name without a value is refused.
        // All of this happens before the send, so a bad option sends nothing.
        for (size_t i = 3; i < rest.size(); i += 2) {
            if (i + 1 >= rest.size()) return usage();
            if (rest[i] == "--quote")
                d.quote = rest[i + 1];
            else if (rest[i] == "--quote-author")
                d.quotedAuthor = rest[i + 1];
            else
                return usage();
        }
        // An author only has meaning together with quoted text.
        if (!d.quotedAuthor.empty() && d.quote.empty()) return usage();
        return sendResult(mail.send(d, kStatusToStderr), ui);
    }
    // delete
    std::vector<size_t> indexes;
    // All indexes are checked before anything is deleted, so "delete 0 1 99" in a box of ten
    // removes nothing. They are passed in one call because deleting one at a time would shift the
    // positions that follow.
    for (const std::string& arg : rest) {
        const auto index = indexArg(arg, box.size());
        if (!index) return usage();
        indexes.push_back(*index);
    }
    mail.deleteMessages(which, indexes, false);
    return 0;
}

int runComment(const std::filesystem::path& home, const std::vector<std::string>& args) {
    // This command stands for a new comment. With an option, the two dashes are dropped and the
    // number is attached: "--reply 12" becomes "reply12".
    std::string command = "forumpost";
    if (args.size() == 4 && (args[1] == "--quote" || args[1] == "--reply" || args[1] == "--edit") &&
        isPostNumber(args[2]))
        command = args[1].substr(2) + args[2];
    else if (args.size() != 2)
        return usage();
    if (!isPostNumber(args[0])) return usage();

    ConsoleUi ui(true);
    Client client(home, ui, windowProgramHash());
    if (!openProfile(client)) return 2;
    OpenPost& post = client.openPost();
    // The post must be opened first, since the draft is made from its forum.
    post.open(int32_t(std::stol(args[0])), false);
    // open() gives no result here; an ID of 0 or lower shows that no post was loaded.
    if (post.CurrentPost().ID <= 0) return ui.loginRefused() ? 3 : 1;
    auto draft = draftForCommand(command, post.forum(), client.profile().userName());
    if (!draft) return usage();
    // The text is the last word in both forms: the second of two, or the fourth of four.
    draft->message = args.back();
    return sendResult(client.comments().send(*draft, kStatusToStderr), ui);
}

}  // namespace pzr
