#pragma once
#include <functional>
#include <optional>
#include <string>

#include "network/request_layer.h"

namespace pzr {

struct Activity;
class Browser;
class PostStore;
class UiPort;

inline constexpr char kSearchTooShortNotice[] = "Zoekterm moet minimaal 3 tekens bevatten.";
inline constexpr char kOnlineSearchBusyNotice[] =
    "Er loopt al een online zoekopdracht. Wacht tot deze klaar is.";
inline constexpr char kOnlineSearchFailedNotice[] =
    "De online zoekopdracht is mislukt: de PZR server gaf geen antwoord.";
inline constexpr char kOnlineSearchUnreadableNotice[] =
    "De online zoekopdracht is mislukt: het antwoord van de PZR server was onleesbaar.";
inline constexpr char kNumberLookupUnreadableNotice[] =
    "Het opzoeken van het PZR ID is mislukt: het antwoord van de PZR server was onleesbaar.";

// Finding posts on the service: the online title search over its whole database
// ("doorzoek online") and the lookup of a post number the store does not have. What
// is found is stored and the list rebuilt.
class PostSearch {
public:
    PostSearch(RequestLayer& requests, PostStore& store, Browser& browser, UiPort& ui,
               Activity& activity);

    // The search box with "doorzoek online": sends the trimmed text and returns; the
    // answer is stored when it arrives. One at a time.
    void searchOnline(const std::string& boxText);
    bool searchingOnline() const { return searching_; }

    // A post number the list did not find: fetched from the service (blocking) and,
    // when it knows the post, stored and the current list rebuilt. A reply that is not
    // a post document is an error notice, not "no such post".
    void lookUpNumber(const std::string& number);

private:
    void onlineReply(const std::string& text, const RequestLayer::Reply& reply);
    void endOnlineSearch();

    RequestLayer& requests_;
    PostStore& store_;
    Browser& browser_;
    UiPort& ui_;
    Activity& activity_;
    bool searching_ = false;
};

}  // namespace pzr
