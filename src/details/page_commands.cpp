/*
 * Turns a link of the details page into an action when it is clicked and into a status-bar hint
 * when it is hovered. Both paths look the command up in one keyword table, whose row says how the
 * keyword matches, what argument may follow and which hint belongs to it. A click first passes the
 * gate in run(), which drops it for another post or while work is under way; then a web address
 * goes to the UI port and anything else to runCommand(), which checks the argument before the
 * action gets it. Several actions that change the post on the service open it again afterwards, so
 * that the page shows the new state.
 */
#include "details/page_commands.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/codec.h"
#include "base/text.h"
#include "browse/browser.h"
#include "details/details_view.h"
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

// Counts the keyword as well as its argument: after "autotag" (7 characters) at most 93 are left
// for the tag. Longer text is cut, not refused, so the argument check sees the shortened form.
constexpr size_t kMaxCommand = 100;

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

// 18 digits is the longest run that fits an int64_t whatever the digits are, so callers can parse
// the text afterwards without overflow. "0" and "000" are refused because no post or comment has
// number zero.
bool isNumber(std::string_view text) {
    return isDigits(text, 18) && text.find_first_not_of('0') != std::string_view::npos;
}

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, count as
// below 0x20 and make accented names fail. Empty text is refused, so a bare "autotag" or "info"
// does nothing.
bool isPrintable(std::string_view text) {
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

// Judges the argument in the form the action will receive, so a name must already be decoded. The
// actions rely on the outcome: they read arg[0] or dereference a parsed number without testing
// again.
bool fits(Arg kind, std::string_view arg) {
    switch (kind) {
        case Arg::None:
            return arg.empty();
        case Arg::Ignored:
            return true;
        case Arg::Number:
            return isNumber(arg);
        case Arg::Post:
            // isNumber() comes first, so there is a parsed value to dereference. The upper bound
            // keeps the action's cast to int32_t exact: 2147483647 passes and 2147483648 is
            // refused.
            return isNumber(arg) && *parseInteger(arg) <= std::numeric_limits<int32_t>::max();
        case Arg::Stamp:
            return isDigits(arg, 15);
        case Arg::Page:
            // Five digits give at most 99999, which fits the int that the "showtab" action casts
            // to.
            return isDigits(arg, 5);
        case Arg::Filter:
            return isDigits(arg, 1) && arg[0] <= '3';
        case Arg::Digit:
            return isDigits(arg, 1);
        case Arg::Folder: {
            // The first character is the folder and the rest the list: "2123|456" means folder 2
            // with posts 123 and 456. A folder digit with nothing after it is refused, and one bad
            // number refuses the whole list, so no move is done in part.
            if (arg.size() < 2 || arg[0] < '1' || arg[0] > '5') return false;
            const std::vector<std::string> posts = split(arg.substr(1), '|');
            return std::all_of(posts.begin(), posts.end(),
                               [](const std::string& n) { return isNumber(n); });
        }
        case Arg::Group:
            // Unlike a post number, a group number may consist of zeros.
            return isDigits(arg, 18);
        case Arg::Name:
            return isPrintable(arg);  // once decoded
        case Arg::Text:
            return isPrintable(arg);
    }
    // Reached only for a value outside the enumeration, since each enumerator returns above. A new
    // kind without its own case would end here and have its arguments refused.
    return false;
}

// The argument as the action takes it (a name decoded), or nullopt when it is not what
// the keyword expects.
std::optional<std::string> checked(Arg kind, std::string_view arg) {
    // An owned copy, because decoding a name replaces the text and the result must not depend on
    // the link's buffer.
    std::string value(arg);
    if (kind == Arg::Name) {
        try {
            // The page encodes names in the service's code page, as requests carry them.
            value = cp1252ToUtf8(URLDecode(arg));
        } catch (const URLDecodeError&) {
            // A broken escape in the name is handled like any other unfit argument: the command
            // ends quietly instead of the exception leaving the click handler.
            return std::nullopt;
        }
    }
    // Checked after decoding, so a control character written as "%0A" in the link is refused just
    // like a literal one.
    if (!fits(kind, value)) return std::nullopt;
    return value;
}

// Other schemes are not recognised here; run() treats such an address as the text of a command.
bool isExternal(std::string_view address) {
    return startsWith(address, "http://") || startsWith(address, "https://");
}

enum class Match { Exact, Prefix };

// Every command a link of the page may carry, named for the row that reads it.
enum class Cmd {
    DlList,
    FirstTab,
    PrevTab,
    Autotag,
    SetForumFilter,
    NextTab,
    LastTab,
    Warn,
    MoveToFolder,
    CloseForum,
    ReopenForum,
    ShowTab,
    ParReset,
    Ready2Go,
    ParRequest,
    Repost,
    NewSort,
    LoadWatchlist,
    SaveWatchlist,
    Unblock,
    ClearWatchlist,
    Ko,
    ShowKudos,
    WatchlistSort,
    Sort,
    ForumPost,
    Kudos,
    Info,
    Mail,
    Add,
    Remove,
    OwnEdit,
    OwnRemove,
    OwnUpdate,
    Zoom,
    Delete,
    Quote,
    Reply,
    Edit,
    Post,
    ShowCategory,
    Unavailable,
    NewForum,
};

// One command of the page's links: its keyword, how the keyword matches, what may follow
// it, and the status-bar hint of a link that carries it. A hovered link shows the hint of
// the row a click would run, so the two can never tell different stories.
struct Command {
    // Ties the row to its action in runCommand(). An id without an action there gives a link that
    // only has a hint.
    Cmd id;
    const char* keyword;
    Match match;
    Arg arg;
    const char* hint;               // nullptr: the status bar shows the address
    const char* hintEnd = nullptr;  // set: the hint quotes what follows the keyword, then this
};

constexpr Match kExact = Match::Exact, kPrefix = Match::Prefix;

// In the order they are tried. Only "mypzr-update" may let the rows after it match too.
constexpr Command kCommands[] = {
    {Cmd::DlList, "dllist", kExact, Arg::None, " Voeg/verwijder deze spot van de watchlist .."},
    {Cmd::FirstTab, "firsttab", kExact, Arg::None, nullptr},
    {Cmd::PrevTab, "prevtab", kExact, Arg::None, nullptr},
    {Cmd::Autotag, "autotag", kPrefix, Arg::Text, " Een automatisch tag-filter aanmaken op tag \"",
     "\" .."},
    {Cmd::SetForumFilter, "setforumfilter", kPrefix, Arg::Filter, nullptr},
    {Cmd::NextTab, "nexttab", kExact, Arg::None, nullptr},
    {Cmd::LastTab, "lasttab", kExact, Arg::None, nullptr},
    {Cmd::Warn, "warn", kPrefix, Arg::Number, " Stuur een modje op dit bericht af.."},
    {Cmd::MoveToFolder, "movetofolder", kPrefix, Arg::Folder, nullptr},
    {Cmd::CloseForum, "closeforum", kExact, Arg::None, " Dit spotforum sluiten"},
    {Cmd::ReopenForum, "reopenforum", kExact, Arg::None, " Dit spotforum heropenen"},
    {Cmd::ShowTab, "showtab", kPrefix, Arg::Page, nullptr},
    {Cmd::ParReset, "parreset", kPrefix, Arg::Stamp, " Reset par-aanvraag .."},
    {Cmd::Ready2Go, "ready2go", kPrefix, Arg::Stamp, nullptr},
    {Cmd::ParRequest, "request", kPrefix, Arg::Ignored,
     " Vraag een aantal PAR bestanden/blocks aan .."},
    {Cmd::Repost, "repost", kExact, Arg::None, " Voeg PAR bestanden/blocks toe aan deze spot .."},
    {Cmd::NewSort, "nb_sort", kPrefix, Arg::Digit, " Sorteer de Nieuw Binnen lijst .."},
    {Cmd::LoadWatchlist, "loadwlist", kExact, Arg::None, nullptr},
    {Cmd::SaveWatchlist, "savewlist", kExact, Arg::None, nullptr},
    {Cmd::Unblock, "unblock", kExact, Arg::None,
     " Hef de PAR aanvraag blokkade op voor deze spot .."},
    {Cmd::ClearWatchlist, "clearwlist", kPrefix, Arg::Ignored,
     " Maak de watchlist helemaal schoon .."},
    {Cmd::Ko, "ko", kPrefix, Arg::Ignored, " Bekijk het kudos overzicht bij deze spot .."},
    {Cmd::ShowKudos, "showkudos", kExact, Arg::None,
     " Bekijk het kudos overzicht bij deze spot .."},
    {Cmd::WatchlistSort, "dsortmode", kPrefix, Arg::Digit, " Sorteer de watchlist .."},
    {Cmd::Sort, "sortmode", kPrefix, Arg::Digit, " Sorteer het overzicht .."},
    {Cmd::ForumPost, "forumpost", kExact, Arg::None, " Plaats een berichtje bij deze spot .."},
    {Cmd::Kudos, "kudos", kExact, Arg::None, " Maak de spotter blij met een aantal kudos !"},
    {Cmd::Info, "info", kPrefix, Arg::Name, " Bekijk het profiel van gebruiker \"", "\" .."},
    {Cmd::Mail, "pzrmail", kPrefix, Arg::Name, " Stuur een PZR mail naar \"", "\" .. "},
    {Cmd::Add, "add", kPrefix, Arg::Number, " Voeg/verwijder spot #", " van de watchlist .."},
    {Cmd::Remove, "remove", kPrefix, Arg::Number, nullptr},
    {Cmd::OwnEdit, "mypzr-edit", kPrefix, Arg::Number, " Bewerk de informatie .."},
    {Cmd::OwnRemove, "mypzr-remove", kPrefix, Arg::Number,
     " Verwijder deze spot (en verlies de ontvangen kudos voor deze spot !) .."},
    {Cmd::OwnUpdate, "mypzr-update", kPrefix, Arg::Number, " Wijzig de status van deze spot .."},
    {Cmd::Zoom, "zoom", kPrefix, Arg::Group, " Open deze nieuwsgroep .."},
    {Cmd::Delete, "delete", kPrefix, Arg::Number, " Verwijder dit bericht .."},
    {Cmd::Quote, "quote", kPrefix, Arg::Number, " Quote dit bericht .."},
    {Cmd::Reply, "reply", kPrefix, Arg::Number, " Reageer op dit bericht .."},
    {Cmd::Edit, "edit", kPrefix, Arg::Number, " Bewerk dit bericht .. "},
    {Cmd::Post, "post", kPrefix, Arg::Post, " Open spot #", " .."},
    // Links the page shows that do nothing when clicked.
    {Cmd::ShowCategory, "showcat", kPrefix, Arg::Ignored, " Bekijk spots van deze categorie .."},
    {Cmd::Unavailable, "x", kExact, Arg::None, " (deze optie is op dit moment niet beschikbaar)"},
    {Cmd::NewForum, "newforum", kExact, Arg::None,
     " Spring naar de nieuwe forumberichten sinds je laatste bezoek .."},
};

// A prefix row matches whatever the argument looks like; that is judged later, by checked(). So
// "add12x" still belongs to the "add" row, even though it will not run.
bool matches(const std::string& command, const Command& row) {
    return row.match == kExact ? command == row.keyword : startsWith(command, row.keyword);
}

// The result points into the constant table and stays valid for the life of the program. An empty
// command matches no row, as no keyword is empty.
const Command* commandFor(const std::string& command) {
    for (const Command& row : kCommands)
        if (matches(command, row)) return &row;
    return nullptr;
}

}  // namespace

std::string commandOf(std::string_view address) {
    const size_t hash = address.find('#');
    if (hash == std::string_view::npos) return std::string(address.substr(0, kMaxCommand));
    // Cut first and trimmed afterwards, so the spaces around the command count towards the limit.
    return trim(address.substr(hash + 1, kMaxCommand));
}

std::string commandHint(std::string_view address) {
    const size_t hash = address.find('#');
    // Differs from commandOf() for an address without "#": the command stays empty, no row is
    // found and the address itself is shown, even if its text happens to equal a keyword.
    const std::string command = hash == std::string_view::npos
                                    ? std::string()
                                    : trim(address.substr(hash + 1, kMaxCommand));
    const Command* row = commandFor(command);
    if (!row || !row->hint) return " " + std::string(address);
    // Without an end piece the hint is fixed text and the argument is left out. With one,
    // "#add123" gives " Voeg/verwijder spot #123 van de watchlist ..". The argument is not checked
    // here, so a link that would do nothing when clicked can still show its hint.
    if (!row->hintEnd) return row->hint;
    // The argument as it stands in the link (a name still URL-encoded).
    return row->hint + command.substr(std::strlen(row->keyword)) + row->hintEnd;
}

// Only the features are taken over by value. The other collaborators are held by reference, so
// they must outlive this object.
PageCommands::PageCommands(OpenPost& post, Watchlist& watchlist, Browser& browser,
                           RequestLayer& requests, Profile& profile, const CacheTables& tables,
                           UiPort& ui, Activity& activity, PageFeatures features)
    : features_(std::move(features)),
      post_(post),
      watchlist_(watchlist),
      browser_(browser),
      requests_(requests),
      profile_(profile),
      tables_(tables),
      ui_(ui),
      activity_(activity) {}

// pagePost must be positive as well as equal to the open post, so that a page without a post
// cannot match a current ID of zero. A click that is turned away is dropped, not kept for later.
void PageCommands::run(const std::string& address, int32_t pagePost) {
    // A click on the page of a post no longer open, or one that comes in while the page is
    // being replaced or while another command's request waits, would act on the wrong post.
    if (pagePost <= 0 || pagePost != post_.CurrentPost().ID || activity_.postBusy ||
        activity_.requestBusy)
        return;
    const std::string command = commandOf(address);
    // "switch" has no row in the command table. If there is no view, or the view reports that it
    // did not switch, the click goes on and finds no row to run.
    if (command == "switch" && post_.view() && post_.view()->switchTabs()) return;
    // Must come before the table lookup: a web address ending in "#dllist" has to open in the
    // browser, not toggle the open post on the watchlist.
    if (isExternal(address)) return openExternal(address);
    runCommand(command);
}

// While a page is loading the user gets a notice and the address is forgotten; it has to be
// clicked again.
void PageCommands::openExternal(const std::string& address) {
    if (activity_.pageLoading)
        ui_.showNotice("warn", kPageStillLoading);
    else
        ui_.openUrl(address);
}

// Builds the actions anew for each call, because they capture this call's command and post number
// by reference. They are used only inside the loop below and must not be stored anywhere that
// outlives the call.
bool PageCommands::runCommand(const std::string& c) {
    // Taken before any action runs, so the requests built from it name the post the click was
    // meant for.
    const std::string id = std::to_string(post_.CurrentPost().ID);
    // The action of each command on its checked argument. An action returns true to let
    // the rows after its own match the same command too.
    struct Row {
        Cmd id;
        std::function<bool(const std::string& arg)> action;
    };
    // Wraps an action that ends the search: it returns false whatever fn does. fn is captured by
    // value because the lambda passed in is a temporary that is gone once the table has been
    // built.
    auto once = [](auto fn) {
        return [fn](const std::string& arg) {
            fn(arg);
            return false;
        };
    };
    // Hands over the whole command, not only the argument: the editor needs the keyword to tell
    // "quote123" from "reply123". The number has been checked by then, as the loop does that
    // before it calls an action.
    auto editor = [&](const std::string&) {
        features_.commentEditor ? features_.commentEditor(c) : later("Reageren");
    };
    auto kudosOverview = [&](const std::string&) {
        features_.kudosOverview ? features_.kudosOverview() : later("Het kudos-overzicht");
    };
    // The caller picks the mode from the kind of request and the post's ParType: "request" gives 2
    // when ParType is 0 and otherwise 0, "repost" gives 3 or 1.
    auto parDialog = [&](int mode) {
        features_.parDialog ? features_.parDialog(mode) : later("Een PAR-aanvraag");
    };
    // The number is stored before the page is composed, since composing reads the state of the
    // post. Page 0 is the first and "lasttab" passes -1; no upper bound is applied here.
    auto page = [this](int number) {
        post_.ForumPage = number;
        recompose();
    };
    auto toggle = [&](const std::string& n) { watchlist_.toggle(n); };
    // '3' becomes 3. Needs text that starts with a digit, which the Filter, Digit and Folder
    // checks ensure.
    auto digit = [](const std::string& d) { return d[0] - '0'; };
    const Row rows[] = {
        {Cmd::DlList, once([&](auto&) { watchlist_.toggle(id); })},
        {Cmd::FirstTab, once([&](auto&) { page(0); })},
        {Cmd::PrevTab, once([&](auto&) { page(post_.ForumPage - 1); })},
        {Cmd::Autotag, once([&](const std::string& tag) {
             features_.autotag ? features_.autotag(tag) : later("Een automatisch tag-filter");
         })},
        {Cmd::SetForumFilter, once([&](const std::string& d) {
             // Goes back to the first page as well, because a page number picked under the former
             // filter need not suit the new one.
             post_.ForumFilter = digit(d);
             page(0);
         })},
        {Cmd::NextTab, once([&](auto&) { page(post_.ForumPage + 1); })},
        {Cmd::LastTab, once([&](auto&) { page(-1); })},
        {Cmd::Warn, once([&](const std::string& messId) {
             features_.warnModerator ? features_.warnModerator(messId) : later("Een modje sturen");
         })},
        {Cmd::MoveToFolder, once([&](const std::string& a) {
             // For "2123|456" this passes folder 2 and "123|456". The view points into the checked
             // argument, which lives until the action returns.
             watchlist_.moveToFolder(digit(a), std::string_view(a).substr(1));
         })},
        {Cmd::CloseForum, once([&](auto&) {
             // Any reply counts as done and its text is not looked at. Without one the page stays
             // as it is.
             if (requests_.askService("xml-forum.php?m=close&id=" + id)) reopen();
         })},
        {Cmd::ReopenForum, once([&](auto&) {
             if (requests_.askService("xml-forum.php?m=reopen&id=" + id)) reopen();
         })},
        {Cmd::ShowTab, once([&](const std::string& n) { page(int(*parseInteger(n))); })},
        {Cmd::ParReset, once([&](const std::string& stamp) {
             if (!confirm("Weet je zeker dat je dit verzoek wilt resetten ?")) return;
             // A failed request ends the command: nothing changed to show.
             if (requests_.askService("xml-par.php?mode=reset&id=" + id + "&stamp=" + stamp))
                 reopen();
         })},
        {Cmd::Ready2Go, once([&](const std::string& stamp) { ready2go(stamp); })},
        {Cmd::ParRequest,
         once([&](auto&) { parDialog(post_.CurrentStatic().ParType == 0 ? 2 : 0); })},
        {Cmd::Repost, once([&](auto&) { parDialog(post_.CurrentStatic().ParType == 0 ? 3 : 1); })},
        {Cmd::NewSort, once([&](const std::string& d) {
             // The mode has to be set before the list is built, so that the new list comes up in
             // the chosen order.
             setSortMode(digit(d));
             browser_.BuildList("X", "", "Nieuw binnen");
         })},
        {Cmd::LoadWatchlist, once([&](auto&) { watchlist_.load(requests_); })},
        {Cmd::SaveWatchlist, once([&](auto&) { watchlist_.save(requests_); })},
        {Cmd::Unblock, once([&](auto&) {
             if (!confirm("Weet je zeker dat je de blokkade wilt opheffen voor deze spot ?", false,
                          true))
                 return;
             if (requests_.askService("xml-mypzr.php?unblock=" + id)) reopen();
         })},
        {Cmd::ClearWatchlist, once([&](auto&) {
             if (confirm(kConfirmClear)) watchlist_.clear();
         })},
        {Cmd::Ko, once(kudosOverview)},
        {Cmd::ShowKudos, once(kudosOverview)},
        {Cmd::WatchlistSort, once([&](const std::string& d) {
             setSortMode(digit(d));
             // The mode is remembered whichever list is on screen, but only a visible watchlist is
             // drawn again; otherwise the click would replace the list the user is looking at.
             if (browser_.listKind() == kWatchlistList) browser_.showWatchlist();
         })},
        {Cmd::Sort, once([&](const std::string& d) {
             setSortMode(digit(d));
             browser_.rebuildList();
         })},
        {Cmd::ForumPost, once(editor)},
        {Cmd::Kudos,
         once([&](auto&) { features_.giveKudos ? features_.giveKudos() : later("Kudos geven"); })},
        {Cmd::Info, once([&](const std::string& member) {
             features_.showProfile ? features_.showProfile(member) : later("Het gebruikersprofiel");
         })},
        {Cmd::Mail, once([&](const std::string& member) {
             features_.writeMail ? features_.writeMail(member) : later("PZR mail");
         })},
        {Cmd::Add, once(toggle)},
        {Cmd::Remove, once(toggle)},
        {Cmd::OwnEdit, once([&](const std::string& postId) {
             features_.editOwnPost ? features_.editOwnPost(postId) : later("Je spot bewerken");
         })},
        {Cmd::OwnRemove, once([&](const std::string& postId) {
             features_.removeOwnPost ? features_.removeOwnPost(postId)
                                     : later("Je spot verwijderen");
         })},
        {Cmd::OwnUpdate, [&](const std::string& postId) { return updateOwnPost(postId); }},
        {Cmd::Zoom, once([&](const std::string& group) { browser_.zoomToGroup(group); })},
        {Cmd::Delete, once([&](const std::string& messId) { deleteComment(messId); })},
        {Cmd::Quote, once(editor)},
        {Cmd::Reply, once(editor)},
        {Cmd::Edit, once(editor)},
        {Cmd::Post,
         once([&](const std::string& n) { post_.open(int32_t(*parseInteger(n)), false); })},
    };
    // A linear search is enough for so short a table. The row stays valid as long as `rows`, that
    // is until runCommand() returns.
    auto actionOf = [&](Cmd id) -> const Row* {
        for (const Row& row : rows)
            if (row.id == id) return &row;
        return nullptr;  // a link that only shows its hint
    };
    bool ran = false;
    // For "add123" the "add" row matches, checked() returns "123", the toggle runs and its false
    // ends the loop. For "add12x" the same row matches but checked() returns nothing, so the loop
    // ends with the watchlist untouched.
    for (const Command& command : kCommands) {
        if (!matches(c, command)) continue;
        // Set before the argument is checked, so the result says that a keyword was recognised,
        // not that its action ran.
        ran = true;
        const Row* row = actionOf(command.id);
        // An argument that is not what the command takes ends it.
        const auto arg =
            checked(command.arg, std::string_view(c).substr(std::strlen(command.keyword)));
        // The order of the tests matters: the action may be called only once there is a row and an
        // accepted argument. Breaking on a refused argument also keeps later rows from reading the
        // same text in another way.
        if (!row || !arg || !row->action(*arg)) break;
    }
    return ran;
}

std::optional<int> earnedKudos(std::string_view reply) {
    if (!reply.starts_with("KUDOS")) return std::nullopt;
    // "KUDOS15" gives 15. The prefix test guarantees at least five characters, so substr(5, 2)
    // cannot throw, even when nothing follows the word.
    return int(leadingInteger(reply.substr(5, 2)));
}

// For changes made on the service: the same post is opened anew instead of adjusting the copy held
// here.
void PageCommands::reopen() {
    post_.open(post_.CurrentPost().ID, false);
}

// For changes to what is already held here, such as another comment page or filter. Without a view
// there is nothing to draw, but the changed state is kept.
void PageCommands::recompose() {
    if (post_.view()) post_.view()->showPost("forumtab");
}

void PageCommands::setSortMode(int mode) {
    // Must be worked out before sortMode_ is overwritten. Starting from -1, choosing 2 gives the
    // normal order, 2 again the reversed one, 2 a third time the normal one, and 3 then starts
    // normal. The three sort commands share this state, so the same digit from another of them
    // also reverses.
    sortReversed_ = mode == sortMode_ ? !sortReversed_ : false;
    sortMode_ = mode;
    // Only the mode goes into the profile; the direction lives in this object alone.
    profile_.set(&Settings::SortMode, mode);
    browser_.chooseSortMode(mode, sortReversed_);
}

bool PageCommands::confirm(const char* question, bool warning, bool yesNo) {
    const UiPort::Answer a =
        ui_.message(question, warning ? UiPort::Icon::Warning : UiPort::Icon::Question,
                    yesNo ? UiPort::Buttons::YesNo : UiPort::Buttons::OkCancel);
    // Compared with the one agreeing answer that belongs to the buttons shown, so any other
    // outcome counts as a refusal.
    return a == (yesNo ? UiPort::Answer::Yes : UiPort::Answer::Ok);
}

void PageCommands::later(const char* feature) {
    ui_.showNotice("warn", std::string(feature) + " komt in een volgende versie van PZR.");
}

// Acts only on an offer of the open post that has this stamp and was made by the current user. If
// there is none, nothing is asked or sent. Stamps are compared as text, so "0123" does not match
// an offer stamped 123.
void PageCommands::ready2go(const std::string& stamp) {
    for (const Rec_Repost& offer : post_.forum().RepostOffers) {
        if (std::to_string(offer.Stamp) != stamp ||
            !equalsIgnoreCaseAscii(offer.Name, profile_.userName()))
            continue;
        if (!confirm("Weet je zeker dat je deze upload als gereed wil markeren ?")) return;
        const std::string id = std::to_string(post_.CurrentPost().ID);
        const auto reply =
            requests_.askService("xml-par.php?mode=done&id=" + id + "&stamp=" + stamp);
        if (!reply) return;
        // This reply is a refusal, yet the post is still opened again below, so that the page
        // shows what the service now holds.
        if (*reply == "NOTYOU")
            ui_.message(
                "PZR kon jouw gebruikersgegevens niet succesvol koppelen aan deze transactie. "
                "Neem contact op met één van de moderatoren van PZR indien dit probleem zich "
                "blijft voordoen.");
        reopen();
        // Leave at once: `offer` refers into the forum data of the post that was just opened
        // again, so the loop must not go on over it.
        return;
    }
}

void PageCommands::deleteComment(const std::string& messId) {
    if (!confirm("Weet je zeker dat je dit bericht wilt verwijderen ?", true)) return;
    const auto reply = requests_.askService("xml-forum.php?m=delete&messid=" + messId);
    if (!reply) return;
    // The request went through but the service refused the deletion, so the comments are neither
    // fetched nor drawn again.
    if (*reply == "TIMEOUT") {
        ui_.showNotice("error",
                       "Je kan dit bericht niet verwijderen omdat deze langer dan een uur geleden "
                       "geplaatst is.");
        return;
    }
    // Has to come before recompose(), which would otherwise draw the page from the old comments
    // with the deleted one still among them.
    post_.reloadComments();
    ui_.showNotice("forum_ok", "Bericht verwijderd.");
    recompose();
}

// True when the reply let the later rows of the table match the command too.
bool PageCommands::updateOwnPost(const std::string& postId) {
    if (!confirm("Weet je zeker dat je de status van deze spot wilt veranderen ?", true))
        return false;
    const auto reply = requests_.askService("xml-mypzr.php?mode=update&id=" + postId);
    if (!reply) return false;
    // Tests whether there is an amount, not how large it is: a reply of "KUDOS0" also leads to the
    // dialog. Any other reply skips it and goes straight to the user's own posts.
    if (const auto kudos = earnedKudos(*reply))
        features_.receivedKudos ? features_.receivedKudos(*kudos, postId)
                                : later("Het venster met ontvangen kudos");
    features_.showOwnPosts ? features_.showOwnPosts() : later("MyPZR");
    return true;
}

}  // namespace pzr
