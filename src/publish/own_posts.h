#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/list_row.h"
#include "store/post_record.h"

namespace pzr {

struct Activity;
class Browser;
class IniFile;
class PostStore;
class Profile;
class RequestLayer;
class UiPort;

inline constexpr char kAwaitingModerator[] = "            (onder moderatie) ";
inline constexpr char kOwnPostNotStored[] =
    "Oops -- er is een kritische fout opgetreden in de postinformatie. PZR kan niet verder "
    "gaan. Excuses.";
inline constexpr size_t kMaxDeleteReason = 255;
inline constexpr char kDeleteReasonTooLong[] =
    "Je mag maximaal 255 tekens gebruiken in dit bericht.";
inline constexpr char kDeleteReasonMissing[] =
    "Je moet een geldige reden opgeven om je post te verwijderen.";

// One own post of the list reply: the row as the store keeps it, and what only the
// member's own list tells.
struct OwnPost {
    PostRecord record;  // texts as received
    bool awaitingModerator = false;
    int64_t kudos = 0, forum = 0, reps = 0, reqs = 0;
    bool editable = false;
};

// The reply of "xml-mypzr.php": every child of the root after the first is a post (those
// without a number left out). nullopt when it is not XML.
std::optional<std::vector<OwnPost>> parseOwnPosts(std::string_view xml);

// The list's row of an own post: its counters less those seen last time (`seen`, the
// ".mypzr" file: keys Kudos, Forum, Rep and Req of the post's section).
ListRow ownPostRow(const OwnPost& post, int64_t cutoff, const IniFile& seen);

// The reason a deletion gives, trimmed in place; the message that refuses it, or nullopt.
std::optional<std::string> deleteReasonProblem(std::string& reason);

// The caption of the reason's box after a key: its length against the limit.
std::string deleteReasonCaption(std::string_view reason);

// "MyPZR": the member's own posts in the post list, each stored as a post so that it opens
// like any other, and what is done with one: its status and its deletion.
class OwnPosts {
public:
    struct Links {
        // A status change earned kudos: thanks, then the post's PAR policy.
        std::function<void(int kudos, const std::string& postId)> receivedKudos;
        // The deletion dialog for a post; it calls remove() with the reason given.
        std::function<void(const std::string& postId)> askDeleteReason;
    };
    OwnPosts(RequestLayer& requests, PostStore& store, Browser& browser, Profile& profile,
             UiPort& ui, Activity& activity, Links links = {});

    // Fetches the list and shows it. False when it could not be shown (a list is being
    // built, no member, the service failed).
    bool show();
    // The status change of one's own post, after `question` is answered OK; the list again.
    void changeStatus(const std::string& postId, const std::string& question);
    // How a status change ended: taken by the service, and the kudos it earned.
    struct StatusChange {
        bool taken = false;
        std::optional<int> kudos;
    };
    // The status change itself: no question, no list.
    StatusChange sendStatusChange(const std::string& postId);
    // "mypzr-remove": the deletion dialog, then the list again.
    void askRemove(const std::string& postId);
    // The list's menu on a row: "Niet langer volgen" and "Verwijderen", each asked first.
    void stopFollowing(const ListRow& row);
    void removeAfterAsking(const ListRow& row);
    // The deletion with its public reason (checked first: false and the message when it
    // is refused, nothing sent). True when the service took it.
    bool remove(const std::string& postId, std::string reason, std::string* refusal = nullptr);

private:
    void storeRows(const std::vector<OwnPost>& posts);

    RequestLayer& requests_;
    PostStore& store_;
    Browser& browser_;
    Profile& profile_;
    UiPort& ui_;
    Activity& activity_;
    Links links_;
};

}  // namespace pzr
