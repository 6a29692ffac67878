/*
 * Runs the PAR dialogs of the open post and the PAR policy of one's own. compose fills a template
 * into a page in the cache folder and stamps it with a mark; follow checks a clicked link against
 * that mark and hands its number to send, which queries the service. compose also remembers the
 * post that a later block size goes to, so it has to run first. The policy functions keep no
 * state: they read settings, caption them and build the query that sets them.
 */
#include "publish/par_requests.h"

#include <pugixml.hpp>

#include "base/files.h"
#include "base/page_text.h"
#include "base/text.h"
#include "base/xml_text.h"
#include "details/open_post.h"
#include "details/page_commands.h"
#include "network/hosts.h"
#include "network/request_layer.h"
#include "port/ui_port.h"
#include "profile/profile.h"

namespace pzr {
namespace {

// Indexed by the dialog's mode, so the order counts: requests stand at 0 and 2, offers at 1 and 3,
// as in isRequest.
constexpr const char* kTemplates[] = {"par_req.dat", "par_rep.dat", "par_req2.dat", "par_rep2.dat"};

bool isRequest(int mode) {
    return mode == 0 || mode == 2;
}

// Drops whatever is not a digit instead of refusing it: "1.024 kB" gives 1024 and "-5" gives 5.
// Without a digit the result is empty.
std::string digitsOf(std::string_view typed) {
    std::string digits;
    for (char c : typed)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// A count as the policy holds it: digits, at most `width` of them, "0" for none.
std::string countOf(std::string_view typed, size_t width) {
    std::string digits = digitsOf(typed).substr(0, width);
    return digits.empty() ? "0" : digits;
}

}  // namespace

// An "ok" without a usable number is still an "ok": "ok12" gives 12, a bare "ok" or "okabc" gives
// 0, and nullopt is left for commands that begin otherwise.
std::optional<int64_t> parChoice(std::string_view address) {
    const std::string command = commandOf(address);
    if (!command.starts_with("ok")) return std::nullopt;
    const auto n = parseInteger(trim(std::string_view(command).substr(2, 10)));
    return n && *n > 0 ? *n : 0;
}

ParRequests::ParRequests(OpenPost& post, RequestLayer& requests, Profile& profile, UiPort& ui,
                         Links links)
    : post_(post), requests_(requests), profile_(profile), ui_(ui), links_(std::move(links)) {}

std::optional<ParDialog> ParRequests::compose(int mode) {
    if (mode < 0 || mode > 3 || post_.CurrentPost().ID <= 0) return std::nullopt;
    const std::filesystem::path cache = profile_.programDir() / "cache";
    const auto text = readFile(cache / kTemplates[mode]);
    if (!text) {
        ui_.showNotice("error", kParTemplateMissing);
        return std::nullopt;
    }
    // par.html is overwritten for each dialog; the raised mark tells this page from an earlier one
    // in the same file.
    ParDialog d{mode,
                isRequest(mode) ? " PARS Aanvragen" : " PARS Toevoegen",
                cache / "par.html",
                ++marks_,
                false,
                post_.CurrentPost().ID};
    // Kept apart from the returned dialog, because the block size is sent later without one.
    dialogPost_ = d.post;
    PageText page = PageText::fromInstalledTemplate(*text);
    // The numbers first and the member's texts last: a title that holds a placeholder
    // takes none of them.
    if (isRequest(mode)) {
        for (const Rec_Repost& r : post_.forum().RepostRequests) {
            // The name is compared without regard to case. The count of the earlier request
            // becomes the start value, and send then adds "update=true".
            if (!equalsIgnoreCaseAscii(r.Name, profile_.userName()) || !profile_.hasUser())
                continue;
            page.replaceFirst("{START_PAR}", PageText::number(r.N));
            d.ownRequest = true;
            break;
        }
    } else {
        page.replaceFirst("{REQ_PAR}", PageText::number(0));
        page.replaceFirst("{RANGE_PAR}", PageText::number(0));
    }
    page.replaceFirst("{START_PAR}", PageText::number(0));
    const std::string& title = post_.CurrentPost().Title;
    if (!isRequest(mode)) page.replaceFirst("{FILE_PAR}", htmlText(post_.CurrentPost().FName));
    // Cut before the conversion to HTML, so that no entity is split: a title of 60 characters
    // shows its first 50 and "..".
    page.replaceFirst("{PAR_TITEL}",
                      htmlText(utf8Length(title) > 50 ? cutUtf8(title, 50) + ".." : title));
    page.replaceFirst("<!-- PAGE -->", PageText::number(d.mark));
    page.replaceFirst("<!-- POLICY -->", page.scriptPolicy());
    if (!writeFileAtomic(d.file, page.str())) {
        ui_.showNotice("error", kParTemplateMissing);
        return std::nullopt;
    }
    return d;
}

bool ParRequests::follow(const ParDialog& dialog, int64_t mark, const std::string& address) {
    const auto n = parChoice(address);
    if (!n || mark != dialog.mark) return false;
    // Offering nothing is leaving.
    if (!isRequest(dialog.mode) && *n == 0) return true;
    // A request for 0 blocks does get here and is sent as n=0. A failed send closes the dialog
    // too, but leaves the page as it was.
    if (!send(dialog, *n)) return true;
    // Checked before the refresh, while Pars is still the value from before this offer.
    if (dialog.mode == 3 && post_.CurrentStatic().Pars == "0" && links_.askBlockSize)
        links_.askBlockSize();
    if (links_.refreshPage) links_.refreshPage();
    return true;
}

bool ParRequests::send(const ParDialog& dialog, int64_t n) {
    // The dialog belongs to the post it was opened on; another post opened meanwhile is
    // not asked for.
    if (dialog.post != post_.CurrentPost().ID) return false;
    const std::string id = std::to_string(dialog.post), blocks = std::to_string(n);
    std::string path;
    if (!isRequest(dialog.mode))
        path = "xml-par.php?mode=rep&id=" + id + "&n=" + blocks;
    else if (dialog.ownRequest)
        path = "xml-par.php?mode=req&update=true&id=" + id + "&n=" + blocks;
    else
        path = "xml-par.php?mode=req&id=" + id + "&n=" + blocks;
    const std::string reply = requests_.GetData(BaseURL() + path);
    // "ERROR" was told and "UNAUTH" handled: no second box.
    if (requests_.checkReply(reply) != ReplyStatus::Ok) return false;
    if (reply != "OK") {
        ui_.message(kParServerProblem, UiPort::Icon::Error);
        return false;
    }
    return true;
}

bool ParRequests::sendBlockSize(const std::string& typed) {
    switch (blockSizeAnswer(typed)) {
        case Answer::Taken:
        case Answer::LoginRefused:
            return true;
        case Answer::NotSent:
        case Answer::Told:  // "ERROR" was shown; the member may try again
            return false;
        case Answer::Other:
            break;
    }
    // Yes means trying again, so it returns false and the dialog stays; any other answer closes
    // it.
    return ui_.message(kBlockSizeRetry, UiPort::Icon::Error, UiPort::Buttons::YesNo) !=
           UiPort::Answer::Yes;
}

bool ParRequests::sendBlockSizeRequest(const std::string& typed) {
    return blockSizeAnswer(typed) == Answer::Taken;
}

ParRequests::Answer ParRequests::blockSizeAnswer(const std::string& typed) {
    // At most twelve digits are sent. dialogPost_ is 0 until compose has made a dialog, and until
    // then nothing goes out.
    const std::string size = digitsOf(typed).substr(0, 12);
    if (size.empty() || dialogPost_ <= 0) return Answer::NotSent;
    const std::string reply = requests_.GetData(
        BaseURL() + "xml-par.php?mode=blocksize&id=" + std::to_string(dialogPost_) + "&n=" + size);
    switch (requests_.checkReply(reply)) {
        case ReplyStatus::Refused:
            return Answer::LoginRefused;
        case ReplyStatus::Failed:
            return Answer::Told;
        case ReplyStatus::Ok:
            break;
    }
    return reply == "OK" ? Answer::Taken : Answer::Other;
}

// ---- PAR policy

ParPolicy readParPolicy(RequestLayer& requests, const std::string& postId) {
    // An early return gives the defaults, with par2 true and 0 blocks. A reply that was read and
    // holds 0 blocks gives par2 false, so the two cases differ.
    ParPolicy p;
    if (!isDigits(postId, 10)) return p;
    const std::string reply =
        requests.GetData(BaseURL() + "xml-mypzr.php?mode=parinfo&id=" + postId);
    if (replyStatus(reply) != ReplyStatus::Ok) return p;
    pugi::xml_document doc;
    if (!loadXml(doc, reply, pugi::parse_default, 100)) return p;
    const pugi::xml_node info = doc.document_element().first_child();
    auto count = [&](const char* name) {
        // Through a number and back: a negative count becomes 0 and leading zeros go, which the
        // comparison of blocks with "0" below relies on.
        return std::to_string(std::max<int64_t>(0, leadingInteger(info.child(name).text().get())));
    };
    p.blocks = countOf(count("Pars"), 4);
    p.blockSize = countOf(count("BlockSize"), 9);
    p.par2 = p.blocks != "0";
    return p;
}

std::string acceptRequestsLabel(int hours) {
    if (hours <= 0) return "PAR aanvragen direct accepteren";
    return "PAR aanvragen over " + std::to_string(hours) + " uur accepteren";
}

std::string parInfoCaption(const ParPolicy& policy) {
    if (!policy.par2) return "PAR-informatie";
    // Blocks are numbered from 0: 10 of them give "000 - 009", 1500 give "000 - 1499". With 0
    // blocks there is no last one and the range is left out.
    const int64_t last = leadingInteger(countOf(policy.blocks, 4)) - 1;
    if (last < 0) return "PAR-Informatie";
    std::string b = std::to_string(last);
    if (b.size() < 3) b.insert(0, 3 - b.size(), '0');
    return "PAR-Informatie (000 - " + b + ")";
}

std::string parPolicyQuery(const std::string& postId, const ParPolicy& policy,
                           std::string* problem) {
    std::string settings = "pt=1&pars=0&bs=0";
    if (policy.par2) {
        const std::string size = countOf(policy.blockSize, 9);
        const int64_t bytes = leadingInteger(size);
        // 0 is divisible by 4 and so passes on to the second test: 10 is refused by the first, an
        // empty or zero size by the second.
        const char* refusal = bytes % 4 != 0 ? "Blocksize moet deelbaar door 4 zijn."
                              : bytes == 0   ? "Blocksize kan niet 0 zijn."
                                             : nullptr;
        if (refusal) {
            if (problem) *problem = refusal;
            // An empty query is the sign of refusal for setParPolicy; an accepted one starts with
            // fixed text and so is never empty.
            return {};
        }
        settings = "pt=0&pars=" + countOf(policy.blocks, 4) + "&bs=" + size;
    }
    return "xml-mypzr.php?block=" + postId +
           "&amount=" + std::to_string(std::clamp(policy.hours, 0, 24)) + "&" + settings;
}

bool setParPolicy(RequestLayer& requests, UiPort& ui, const std::string& postId,
                  const ParPolicy& policy) {
    if (!isDigits(postId, 10)) return false;
    std::string problem;
    const std::string query = parPolicyQuery(postId, policy, &problem);
    if (query.empty()) {
        ui.message(problem, UiPort::Icon::Warning);
        return false;
    }
    requests.checkReply(requests.GetData(BaseURL() + query));
    return true;
}

}  // namespace pzr
