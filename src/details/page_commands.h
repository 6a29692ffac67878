#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pzr {

struct Activity;
class Browser;
class CacheTables;
class OpenPost;
class Profile;
class RequestLayer;
class UiPort;
class Watchlist;

// The command of a link address: the text after the first "#" (at most 100 characters,
// trimmed), or the first 100 characters of an address without one.
std::string commandOf(std::string_view address);

// The status-bar text for a hovered link: the hint of its command, or a space and the
// address when its command has none.
std::string commandHint(std::string_view address);

// The amount of kudos a status change of one's own post earned: the two characters after
// "KUDOS" (nullopt for any other reply).
std::optional<int> earnedKudos(std::string_view reply);

inline constexpr char kPageStillLoading[] =
    "Een ogenblik geduld. PZR is nog bezig met het ophalen van spotinformatie.";

// Features the page links to that live elsewhere, wired by the client; until one is, a
// link to it says that it comes in a later version.
struct PageFeatures {
    std::function<void(const std::string& tag)> autotag;
    std::function<void(const std::string& messId)> warnModerator;
    std::function<void(int mode)> parDialog;
    std::function<void()> kudosOverview;
    std::function<void()> giveKudos;
    // "forumpost", or "quote", "reply" or "edit" followed by the comment number.
    std::function<void(const std::string& command)> commentEditor;
    std::function<void(const std::string& member)> showProfile;
    std::function<void(const std::string& member)> writeMail;
    std::function<void(const std::string& postId)> editOwnPost;
    std::function<void(const std::string& postId)> removeOwnPost;
    // A status change earned kudos: the received-kudos and PAR-policy dialogs.
    std::function<void(int kudos, const std::string& postId)> receivedKudos;
    std::function<void()> showOwnPosts;
};

// The commands in the links of the details page, and where its other links go. Only
// addresses from our own composed page may reach run(); the details tab sees to that.
class PageCommands {
public:
    PageCommands(OpenPost& post, Watchlist& watchlist, Browser& browser, RequestLayer& requests,
                 Profile& profile, const CacheTables& tables, UiPort& ui, Activity& activity,
                 PageFeatures features = {});

    // A link clicked in our own page, with its whole address (or "#" and the command);
    // `pagePost` is the post whose page it was. Nothing runs for a page of another post,
    // while an opening is under way or while a blocking request waits.
    void run(const std::string& address, int32_t pagePost);

private:
    // Runs the first row of the command table that matches; true when one did.
    bool runCommand(const std::string& command);
    void openExternal(const std::string& address);
    void reopen();
    // The page of the open post composed again, scrolled to the comments.
    void recompose();
    void setSortMode(int mode);
    // Asks; true for OK (or Yes with `yesNo`).
    bool confirm(const char* question, bool warning = false, bool yesNo = false);
    void later(const char* feature);
    void ready2go(const std::string& stamp);
    void deleteComment(const std::string& messId);
    bool updateOwnPost(const std::string& postId);

    PageFeatures features_;
    OpenPost& post_;
    Watchlist& watchlist_;
    Browser& browser_;
    RequestLayer& requests_;
    Profile& profile_;
    const CacheTables& tables_;
    UiPort& ui_;
    Activity& activity_;
    int sortMode_ = -1;          // the last mode chosen by a sort command
    bool sortReversed_ = false;  // chosen twice in a row: the other way round
};

}  // namespace pzr
