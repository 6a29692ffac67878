#include "details/page_commands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "base/codec.h"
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

// What may follow a keyword. Text from the page is checked for what it is before
// anything acts on it or a request is built with it.
enum class Arg {
    None,     // an exact keyword: nothing follows
    Ignored,  // whatever follows is not used
    Number,   // a post or comment number: 1..18 digits, not all zeros
    Post,     // a post to open: a number that fits a post number
    Stamp,    // 1..15 digits
    Page,     // a comment page: 1..5 digits
    Filter,   // one digit 0..3
    Digit,    // one digit
    Folder,   // a folder digit 1..5, then post numbers joined by "|"
    Group,    // a newsgroup number: digits
    Name,     // a URL-encoded member name
    Text,     // a tag
};

bool isNumber(std::string_view text) {
    return isDigits(text, 18) && text.find_first_not_of('0') != std::string_view::npos;
}

bool isPrintable(std::string_view text) {
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

bool fits(Arg kind, std::string_view arg) {
    switch (kind) {
        case Arg::None:
            return arg.empty();
        case Arg::Ignored:
            return true;
        case Arg::Number:
            return isNumber(arg);
        case Arg::Post:
            return isNumber(arg) && *parseInteger(arg) <= std::numeric_limits<int32_t>::max();
        case Arg::Stamp:
            return isDigits(arg, 15);
        case Arg::Page:
            return isDigits(arg, 5);
        case Arg::Filter:
            return isDigits(arg, 1) && arg[0] <= '3';
        case Arg::Digit:
            return isDigits(arg, 1);
        case Arg::Folder: {
            if (arg.size() < 2 || arg[0] < '1' || arg[0] > '5') return false;
            const std::vector<std::string> posts = split(arg.substr(1), '|');
            return std::all_of(posts.begin(), posts.end(),
                               [](const std::string& n) { return isNumber(n); });
        }
        case Arg::Group:
            return isDigits(arg, 18);
        case Arg::Name:
            return isPrintable(arg);  // once decoded
        case Arg::Text:
            return isPrintable(arg);
    }
    return false;
}

// The argument as the action takes it (a name decoded), or nullopt when it is not what
// the keyword expects.
std::optional<std::string> checked(Arg kind, std::string_view arg) {
    std::string value(arg);
    if (kind == Arg::Name) {
        try {
            // The page encodes names in the service's code page, as requests carry them.
            value = cp1252ToUtf8(URLDecode(arg));
        } catch (const URLDecodeError&) {
            return std::nullopt;
        }
    }
    if (!fits(kind, value)) return std::nullopt;
    return value;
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
    const std::string command = hash == std::string_view::npos
                                    ? std::string()
                                    : trim(address.substr(hash + 1, kMaxCommand));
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

void PageCommands::run(const std::string& address, int32_t pagePost) {
    // A click on the page of a post no longer open, or one that comes in while the page is
    // being replaced or while another command's request waits, would act on the wrong post.
    if (pagePost <= 0 || pagePost != post_.CurrentPost().ID || activity_.postBusy ||
        activity_.requestBusy)
        return;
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
    // Each row: keyword, exact match, what its argument must be, action on the checked
    // argument. An action returns true to let the rows after it match the same command too.
    struct Row {
        const char* keyword;
        bool exact;
        Arg arg;
        std::function<bool(const std::string& arg)> action;
    };
    auto once = [](auto fn) {
        return [fn](const std::string& arg) {
            fn(arg);
            return false;
        };
    };
    auto editor = [&](const std::string&) {
        features.commentEditor ? features.commentEditor(c) : later("Reageren");
    };
    auto kudosOverview = [&](const std::string&) {
        features.kudosOverview ? features.kudosOverview() : later("Het kudos-overzicht");
    };
    auto parDialog = [&](int mode) {
        features.parDialog ? features.parDialog(mode) : later("Een PAR-aanvraag");
    };
    auto page = [this](int number) {
        post_.ForumPage = number;
        if (recompose) recompose();
    };
    auto toggle = [&](const std::string& n) { watchlist_.toggle(n); };
    auto digit = [](const std::string& d) { return d[0] - '0'; };
    const Row rows[] = {
        {"dllist", true, Arg::None, once([&](auto&) { watchlist_.toggle(id); })},
        {"firsttab", true, Arg::None, once([&](auto&) { page(0); })},
        {"prevtab", true, Arg::None, once([&](auto&) { page(post_.ForumPage - 1); })},
        {"autotag", false, Arg::Text, once([&](const std::string& tag) {
             features.autotag ? features.autotag(tag) : later("Een automatisch tag-filter");
         })},
        {"setforumfilter", false, Arg::Filter, once([&](const std::string& d) {
             post_.ForumFilter = digit(d);
             page(0);
         })},
        {"nexttab", true, Arg::None, once([&](auto&) { page(post_.ForumPage + 1); })},
        {"lasttab", true, Arg::None, once([&](auto&) { page(-1); })},
        {"warn", false, Arg::Number, once([&](const std::string& messId) {
             features.warnModerator ? features.warnModerator(messId) : later("Een modje sturen");
         })},
        {"movetofolder", false, Arg::Folder, once([&](const std::string& a) {
             watchlist_.moveToFolder(digit(a), std::string_view(a).substr(1));
         })},
        {"closeforum", true, Arg::None, once([&](auto&) {
             if (request("xml-forum.php?m=close&id=" + id)) reopen(false);
         })},
        {"reopenforum", true, Arg::None, once([&](auto&) {
             if (request("xml-forum.php?m=reopen&id=" + id)) reopen(false);
         })},
        {"showtab", false, Arg::Page,
         once([&](const std::string& n) { page(int(*parseInteger(n))); })},
        {"parreset", false, Arg::Stamp, once([&](const std::string& stamp) {
             if (!confirm("Weet je zeker dat je dit verzoek wilt resetten ?")) return;
             // A failed request ends the command: nothing changed to show.
             if (request("xml-par.php?mode=reset&id=" + id + "&stamp=" + stamp)) reopen(true);
         })},
        {"ready2go", false, Arg::Stamp, once([&](const std::string& stamp) { ready2go(stamp); })},
        {"request", false, Arg::Ignored,
         once([&](auto&) { parDialog(post_.CurrentStatic().ParType == 0 ? 2 : 0); })},
        {"repost", true, Arg::None,
         once([&](auto&) { parDialog(post_.CurrentStatic().ParType == 0 ? 3 : 1); })},
        {"nb_sort", false, Arg::Digit, once([&](const std::string& d) {
             setSortMode(digit(d));
             browser_.BuildList("X", "", "Nieuw binnen");
         })},
        {"loadwlist", true, Arg::None, once([&](auto&) { watchlist_.load(requests_); })},
        {"savewlist", true, Arg::None, once([&](auto&) { watchlist_.save(requests_); })},
        {"unblock", true, Arg::None, once([&](auto&) {
             if (!confirm("Weet je zeker dat je de blokkade wilt opheffen voor deze spot ?", false,
                          true))
                 return;
             if (request("xml-mypzr.php?unblock=" + id)) reopen(true);
         })},
        {"clearwlist", false, Arg::Ignored, once([&](auto&) {
             if (confirm(kConfirmClear)) watchlist_.clear();
         })},
        {"ko", false, Arg::Ignored, once(kudosOverview)},
        {"showkudos", true, Arg::None, once(kudosOverview)},
        {"dsortmode", false, Arg::Digit, once([&](const std::string& d) {
             setSortMode(digit(d));
             if (browser_.listKind() == kWatchlistList) browser_.showWatchlist();
         })},
        {"sortmode", false, Arg::Digit, once([&](const std::string& d) {
             setSortMode(digit(d));
             browser_.rebuildList();
         })},
        {"forumpost", true, Arg::None, once(editor)},
        {"kudos", true, Arg::None,
         once([&](auto&) { features.giveKudos ? features.giveKudos() : later("Kudos geven"); })},
        {"info", false, Arg::Name, once([&](const std::string& member) {
             features.showProfile ? features.showProfile(member) : later("Het gebruikersprofiel");
         })},
        {"pzrmail", false, Arg::Name, once([&](const std::string& member) {
             features.writeMail ? features.writeMail(member) : later("PZR mail");
         })},
        {"add", false, Arg::Number, once(toggle)},
        {"remove", false, Arg::Number, once(toggle)},
        {"mypzr-edit", false, Arg::Number, once([&](const std::string& postId) {
             features.editOwnPost ? features.editOwnPost(postId) : later("Je spot bewerken");
         })},
        {"mypzr-remove", false, Arg::Number, once([&](const std::string& postId) {
             features.removeOwnPost ? features.removeOwnPost(postId) : later("Je spot verwijderen");
         })},
        {"mypzr-update", false, Arg::Number,
         [&](const std::string& postId) { return updateOwnPost(postId); }},
        {"zoom", false, Arg::Group,
         once([&](const std::string& group) { browser_.zoomToGroup(group); })},
        {"delete", false, Arg::Number,
         once([&](const std::string& messId) { deleteComment(messId); })},
        {"quote", false, Arg::Number, once(editor)},
        {"reply", false, Arg::Number, once(editor)},
        {"edit", false, Arg::Number, once(editor)},
        {"post", false, Arg::Post, once([&](const std::string& n) {
             post_.DownloadPostInfo(int32_t(*parseInteger(n)), false);
         })},
    };
    bool ran = false;
    for (const Row& row : rows) {
        if (!matches(c, row.keyword, row.exact)) continue;
        ran = true;
        // An argument that is not what the row takes ends the command.
        const auto arg = checked(row.arg, std::string_view(c).substr(std::strlen(row.keyword)));
        if (!arg || !row.action(*arg)) break;
    }
    return ran;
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
    if (requests_.checkReply(reply) != ReplyStatus::Ok) return std::nullopt;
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
        const auto reply = request("xml-par.php?mode=done&id=" + id + "&stamp=" + stamp);
        if (!reply) return;
        if (*reply == "NOTYOU")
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
    if (!confirm("Weet je zeker dat je de status van deze spot wilt veranderen ?", true))
        return false;
    const auto reply = request("xml-mypzr.php?mode=update&id=" + postId);
    if (!reply) return false;
    if (startsWith(*reply, "KUDOS")) {
        const int kudos = int(S2I(reply->substr(5, 2)));
        features.receivedKudos ? features.receivedKudos(kudos, postId)
                               : later("Het venster met ontvangen kudos");
    }
    features.showOwnPosts ? features.showOwnPosts() : later("MyPZR");
    return true;
}

}  // namespace pzr
