#include "details/page_commands.h"

#include <array>

#include "base/text.h"
#include "browse/browser.h"
#include "details/open_post.h"
#include "network/hosts.h"
#include "network/request_layer.h"
#include "network/url_codec.h"
#include "port/activity.h"
#include "port/ui_port.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "watchlist/watchlist.h"

namespace pzr {
namespace {

constexpr size_t kMaxCommand = 100;

// Characters counted from 1, as the links write them; past the end gives "".
std::string from(const std::string& command, size_t position, size_t count = std::string::npos) {
    return position - 1 < command.size() ? command.substr(position - 1, count) : std::string();
}

int digitAt(const std::string& command, size_t position) {
    return int(S2I(from(command, position, 1)));
}

bool isExternal(std::string_view address) {
    return startsWith(address, "http://") || startsWith(address, "https://");
}

struct Hint {
    const char* command;
    bool exact;
    std::string (*text)(const std::string& command);
};

#define FIXED(s) [](const std::string&) { return std::string(s); }

const std::array<Hint, 32> kHints = {{
    {"warn", false, FIXED(" Stuur een modje op dit bericht af..")},
    {"autotag", false,
     [](const std::string& c) {
         return " Een automatisch tag-filter aanmaken op tag \"" + from(c, 8) + "\" ..";
     }},
    {"parreset", false, FIXED(" Reset par-aanvraag ..")},
    {"nb_sort", false, FIXED(" Sorteer de Nieuw Binnen lijst ..")},
    {"unblock", true, FIXED(" Hef de PAR aanvraag blokkade op voor deze spot ..")},
    {"clearwlist", false, FIXED(" Maak de watchlist helemaal schoon ..")},
    {"ko", false, FIXED(" Bekijk het kudos overzicht bij deze spot ..")},
    {"showkudos", true, FIXED(" Bekijk het kudos overzicht bij deze spot ..")},
    {"dsortmode", false, FIXED(" Sorteer de watchlist ..")},
    {"sortmode", false, FIXED(" Sorteer het overzicht ..")},
    {"mypzr-edit", false, FIXED(" Bewerk de informatie ..")},
    {"mypzr-remove", false,
     FIXED(" Verwijder deze spot (en verlies de ontvangen kudos voor deze spot !) ..")},
    {"mypzr-update", false, FIXED(" Wijzig de status van deze spot ..")},
    {"zoom", false, FIXED(" Open deze nieuwsgroep ..")},
    {"showcat", false, FIXED(" Bekijk spots van deze categorie ..")},
    {"post", false, [](const std::string& c) { return " Open spot #" + from(c, 5) + " .."; }},
    {"info", false,
     [](const std::string& c) {
         return " Bekijk het profiel van gebruiker \"" + from(c, 5) + "\" ..";
     }},
    {"add", false,
     [](const std::string& c) {
         return " Voeg/verwijder spot #" + from(c, 4) + " van de watchlist ..";
     }},
    {"dllist", false, FIXED(" Voeg/verwijder deze spot van de watchlist ..")},
    {"edit", false, FIXED(" Bewerk dit bericht .. ")},
    {"delete", false, FIXED(" Verwijder dit bericht ..")},
    {"quote", false, FIXED(" Quote dit bericht ..")},
    {"reply", false, FIXED(" Reageer op dit bericht ..")},
    {"pzrmail", false,
     [](const std::string& c) { return " Stuur een PZR mail naar \"" + from(c, 8) + "\" .. "; }},
    {"x", true, FIXED(" (deze optie is op dit moment niet beschikbaar)")},
    {"newforum", true, FIXED(" Spring naar de nieuwe forumberichten sinds je laatste bezoek ..")},
    {"forumpost", true, FIXED(" Plaats een berichtje bij deze spot ..")},
    {"kudos", true, FIXED(" Maak de spotter blij met een aantal kudos !")},
    {"request", true, FIXED(" Vraag een aantal PAR bestanden/blocks aan ..")},
    {"repost", true, FIXED(" Voeg PAR bestanden/blocks toe aan deze spot ..")},
    {"closeforum", true, FIXED(" Dit spotforum sluiten")},
    {"reopenforum", true, FIXED(" Dit spotforum heropenen")},
}};

#undef FIXED

bool matches(const std::string& command, std::string_view keyword, bool exact) {
    return exact ? command == keyword : startsWith(command, keyword);
}

}  // namespace

std::string commandOf(std::string_view address) {
    const size_t hash = address.find('#');
    if (hash == std::string_view::npos) return std::string(address.substr(0, kMaxCommand));
    return trim(address.substr(hash + 1, kMaxCommand));
}

std::string commandHint(std::string_view address) {
    const size_t hash = address.find('#');
    const std::string command =
        hash == std::string_view::npos ? std::string() : trim(address.substr(hash + 1, kMaxCommand));
    for (const Hint& h : kHints)
        if (matches(command, h.command, h.exact)) return h.text(command);
    return " " + std::string(address);
}

PageCommands::PageCommands(OpenPost& post, Watchlist& watchlist, Browser& browser,
                           RequestLayer& requests, Profile& profile, const CacheTables& tables,
                           UiPort& ui, Activity& activity)
    : post_(post),
      watchlist_(watchlist),
      browser_(browser),
      requests_(requests),
      profile_(profile),
      tables_(tables),
      ui_(ui),
      activity_(activity) {}

void PageCommands::run(const std::string& address) {
    const std::string command = commandOf(address);
    if (command == "switch" && switchTabs && switchTabs()) return;
    if (isExternal(address)) return openExternal(address);
    runCommand(command);
}

void PageCommands::openExternal(const std::string& address) {
    if (activity_.pageLoading)
        ui_.LiveTekst("warn", kPageStillLoading);
    else
        ui_.openUrl(address);
}

bool PageCommands::runCommand(const std::string& c) {
    const std::string id = std::to_string(post_.CurrentPost().ID);
    // Each row: keyword, exact match, action. An action returns true to let the rows
    // after it match the same command too.
    struct Row {
        const char* keyword;
        bool exact;
        std::function<bool()> action;
    };
    auto once = [](auto fn) {
        return [fn] {
            fn();
            return false;
        };
    };
    auto editor = [&] { features.commentEditor ? features.commentEditor(c) : later("Reageren"); };
    auto kudosOverview = [&] {
        features.kudosOverview ? features.kudosOverview() : later("Het kudos-overzicht");
    };
    auto parDialog = [&](int mode) {
        features.parDialog ? features.parDialog(mode) : later("Een PAR-aanvraag");
    };
    auto page = [this](int number) {
        post_.ForumPage = number;
        if (recompose) recompose();
    };
    const Row rows[] = {
        {"dllist", true, once([&] { watchlist_.toggle(id); })},
        {"firsttab", true, once([&] { page(0); })},
        {"prevtab", true, once([&] { page(post_.ForumPage - 1); })},
        {"autotag", false,
         once([&] {
             features.autotag ? features.autotag(from(c, 8)) : later("Een automatisch tag-filter");
         })},
        {"setforumfilter", false, once([&] {
             post_.ForumFilter = digitAt(c, 15);
             page(0);
         })},
        {"nexttab", true, once([&] { page(post_.ForumPage + 1); })},
        {"lasttab", true, once([&] { page(-1); })},
        {"warn", false,
         once([&] {
             features.warnModerator ? features.warnModerator(from(c, 5)) : later("Een modje sturen");
         })},
        {"movetofolder", false, once([&] { watchlist_.moveToFolder(digitAt(c, 13), from(c, 14)); })},
        {"closeforum", true, once([&] {
             if (request("xml-forum.php?m=close&id=" + id)) reopen(false);
         })},
        {"reopenforum", true, once([&] {
             if (request("xml-forum.php?m=reopen&id=" + id)) reopen(false);
         })},
        {"showtab", false, once([&] { page(int(S2I(from(c, 8, 5)))); })},
        {"parreset", false, once([&] {
             if (!confirm("Weet je zeker dat je dit verzoek wilt resetten ?")) return;
             request("xml-par.php?mode=reset&id=" + id + "&stamp=" + from(c, 9, 15));
             reopen(true);
         })},
        {"ready2go", false, once([&] { ready2go(from(c, 9, 15)); })},
        {"request", false, once([&] { parDialog(post_.CurrentStatic().ParType == 0 ? 2 : 0); })},
        {"repost", true, once([&] { parDialog(post_.CurrentStatic().ParType == 0 ? 3 : 1); })},
        {"nb_sort", false, once([&] {
             setSortMode(digitAt(c, 8));
             browser_.BuildList("X", "", "Nieuw binnen");
         })},
        {"loadwlist", true, once([&] { watchlist_.load(requests_); })},
        {"savewlist", true, once([&] { watchlist_.save(requests_); })},
        {"unblock", true, once([&] {
             if (!confirm("Weet je zeker dat je de blokkade wilt opheffen voor deze spot ?", false,
                          true))
                 return;
             request("xml-mypzr.php?unblock=" + id);
             reopen(true);
         })},
        {"clearwlist", false, once([&] {
             if (confirm(kConfirmClear)) watchlist_.clear();
         })},
        {"ko", false, once(kudosOverview)},
        {"showkudos", true, once(kudosOverview)},
        {"dsortmode", false, once([&] {
             setSortMode(digitAt(c, 10));
             if (browser_.listKind() == kWatchlistList) browser_.showWatchlist();
         })},
        {"sortmode", false, once([&] {
             setSortMode(digitAt(c, 9));
             browser_.rebuildList();
         })},
        {"forumpost", true, once(editor)},
        {"kudos", true, once([&] { features.giveKudos ? features.giveKudos() : later("Kudos geven"); })},
        {"info", false, once([&] {
             const std::string member = decodedName(from(c, 5));
             features.showProfile ? features.showProfile(member) : later("Het gebruikersprofiel");
         })},
        {"pzrmail", false, once([&] {
             const std::string member = decodedName(from(c, 8));
             features.writeMail ? features.writeMail(member) : later("PZR mail");
         })},
        {"add", false, once([&] { watchlist_.toggle(from(c, 4)); })},
        {"remove", false, once([&] { watchlist_.toggle(from(c, 7)); })},
        {"mypzr-edit", false, once([&] {
             features.editOwnPost ? features.editOwnPost(from(c, 11)) : later("Je spot bewerken");
         })},
        {"mypzr-remove", false, once([&] {
             features.removeOwnPost ? features.removeOwnPost(from(c, 13))
                                    : later("Je spot verwijderen");
         })},
        {"mypzr-update", false, [&] { return updateOwnPost(from(c, 13)); }},
        {"zoom", false, once([&] { browser_.zoomToGroup(from(c, 5)); })},
        {"delete", false, once([&] { deleteComment(from(c, 7)); })},
        {"quote", false, once(editor)},
        {"reply", false, once(editor)},
        {"edit", false, once(editor)},
        {"post", false, once([&] { post_.DownloadPostInfo(int32_t(S2I(from(c, 5))), false); })},
    };
    bool ran = false;
    for (const Row& row : rows) {
        if (!matches(c, row.keyword, row.exact)) continue;
        ran = true;
        if (!row.action()) break;
    }
    return ran;
}

std::string PageCommands::decodedName(const std::string& encoded) {
    try {
        return URLDecode(encoded);
    } catch (const URLDecodeError&) {
        return encoded;  // a damaged name is shown as it came
    }
}

void PageCommands::reopen(bool clearBusy) {
    if (clearBusy) activity_.postBusy = false;
    post_.DownloadPostInfo(post_.CurrentPost().ID, false);
}

void PageCommands::setSortMode(int mode) {
    sortReversed_ = mode == sortMode_ ? !sortReversed_ : false;
    sortMode_ = mode;
    profile_.set(&Settings::SortMode, mode);
}

bool PageCommands::confirm(const char* question, bool warning, bool yesNo) {
    const UiPort::Answer a =
        ui_.message(question, warning ? UiPort::Icon::Warning : UiPort::Icon::Question,
                    yesNo ? UiPort::Buttons::YesNo : UiPort::Buttons::OkCancel);
    return a == (yesNo ? UiPort::Answer::Yes : UiPort::Answer::Ok);
}

std::optional<std::string> PageCommands::request(const std::string& path) {
    std::string reply = requests_.GetData(BaseURL() + path);
    if (reply == "ERROR") return std::nullopt;
    if (reply == "UNAUTH") {
        requests_.FailAuth();
        return std::nullopt;
    }
    return reply;
}

void PageCommands::later(const char* feature) {
    ui_.LiveTekst("warn", std::string(feature) + " komt in een volgende versie van PZR.");
}

void PageCommands::ready2go(const std::string& stamp) {
    for (const Rec_Repost& offer : post_.forum().RepostOffers) {
        if (std::to_string(offer.Stamp) != stamp ||
            !equalsIgnoreCaseAscii(offer.Name, profile_.userName()))
            continue;
        if (!confirm("Weet je zeker dat je deze upload als gereed wil markeren ?")) return;
        const std::string id = std::to_string(post_.CurrentPost().ID);
        if (request("xml-par.php?mode=done&id=" + id + "&stamp=" + stamp) == "NOTYOU")
            ui_.message(
                "PZR kon jouw gebruikersgegevens niet succesvol koppelen aan deze transactie. "
                "Neem contact op met één van de moderatoren van PZR indien dit probleem zich "
                "blijft voordoen.");
        reopen(true);
        return;
    }
}

void PageCommands::deleteComment(const std::string& messId) {
    if (!confirm("Weet je zeker dat je dit bericht wilt verwijderen ?", true)) return;
    const auto reply = request("xml-forum.php?m=delete&messid=" + messId);
    if (!reply) return;
    if (*reply == "TIMEOUT") {
        ui_.LiveTekst("error",
                      "Je kan dit bericht niet verwijderen omdat deze langer dan een uur geleden "
                      "geplaatst is.");
        return;
    }
    post_.reloadComments();
    ui_.LiveTekst("forum_ok", "Bericht verwijderd.");
    if (recompose) recompose();
}

// True when the reply let the later rows of the table match the command too.
bool PageCommands::updateOwnPost(const std::string& postId) {
    if (!confirm("Weet je zeker dat je de status van deze spot wilt veranderen ?", true)) return false;
    const auto reply = request("xml-mypzr.php?mode=update&id=" + postId);
    if (!reply) return false;
    if (startsWith(*reply, "KUDOS")) {
        const int kudos = int(S2I(reply->substr(5, 2)));
        features.receivedKudos ? features.receivedKudos(kudos, postId) : later("Het venster met ontvangen kudos");
    }
    features.showOwnPosts ? features.showOwnPosts() : later("MyPZR");
    return true;
}

}  // namespace pzr
