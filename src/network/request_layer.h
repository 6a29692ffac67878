#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/listeners.h"
#include "network/conn_thread.h"

namespace pzr {

struct Activity;
struct PZR_Connection;
class UiPort;

inline constexpr char kNoConnectionNotice[] = "Geen verbinding met de PZR server.";
inline constexpr char kConnectionProblemText[] =
    "Er kan geen verbinding met de PZR server gemaakt worden. Dit kan verschillende oorzaken "
    "hebben:\n"
    "\n"
    "- De communicatie kan verhinderd worden door een actieve firewall of verkeerd ingestelde "
    "router\n"
    "- Er kunnen problemen met de DNS server zijn van je provider\n"
    "- Je hebt proxy gegevens ingevuld terwijl dit niet hoeft (zie laatste tabblad Config)\n"
    "- De PZR server is gecrashed (yikes)\n"
    "\n"
    "Voor meer informatie over dit onderwerp, bezoek het PZR forum.";
inline constexpr char kBanNotice[] = "Je bent (tijdelijk) gebanned";
inline constexpr char kBanText[] =
    "Je bent (tijdelijk) niet welkom op PZR wegens het overtreden van het regelement.\n\n"
    "Gebruik maken van de PZR service is een privilege, geen recht.";
inline constexpr char kUpdateNotice[] =
    "Er is een nieuwe versie beschikbaar van PZR. Dit is een verplichte update.";
inline constexpr char kFailAuthNotice[] =
    "Gebruikersnaam en/of wachtwoord is onjuist. Wijzig je inloggegevens in het "
    "configuratiescherm.";

// The reply tokens any endpoint may answer with ("CONN_TIMEOUT", "MSG", "BAN", "UPD"):
// shows what they say and gives "ERROR"; any other reply comes back unchanged.
std::string applyReplyTokens(std::string reply, UiPort& ui);

// What a reply comes to for the caller of a request: "ERROR" is a failure whose reason
// was already shown, "UNAUTH" a refused login. Anything else is the endpoint's own
// answer, its tokens ("OK", an empty reply) for the caller to read.
enum class ReplyStatus { Ok, Failed, Refused };
ReplyStatus replyStatus(std::string_view reply);

// The envelope of every exchange with the service: signing, one blocking request at a
// time, and the reply tokens any endpoint may answer with.
class RequestLayer {
public:
    RequestLayer(UiPort& ui, Activity& activity, const PZR_Connection& connection,
                 std::string appHash, std::string machineId);

    // One request; returns the reply body (bytes as received), or "ERROR" when the
    // failure has already been reported, or at once when a request is running.
    std::string GetData(const std::string& url);

    // The form for features that must not wait: signed as GetData signs, but without
    // the application hash in the User-Agent, and no reply token is acted on. `onReply`
    // runs later on the user-interface thread with the body, or std::nullopt when no
    // answer came; never once this layer is gone.
    using Reply = std::optional<std::string>;
    void fetch(const std::string& url, std::function<void(Reply)> onReply);

    // A worker filled as GetData fills it, for asynchronous users: no application
    // hash in the User-Agent, and the request password the caller names.
    std::shared_ptr<TConnThread> makeWorker(const std::string& url,
                                            const std::string& authPassword) const;
    // The request password of this member for a URL.
    std::string requestPassword(const std::string& url) const;

    // The reaction to "UNAUTH": the notice, and browsing enabled again. The work that
    // received it ends and lets go of what it holds.
    void FailAuth();
    // replyStatus of a reply, reacting to a refused login (FailAuth) here, once for
    // every caller.
    ReplyStatus checkReply(std::string_view reply);
    // GetData of an endpoint under BaseURL, checked: its reply, or nullopt for "ERROR"
    // (told) and for "UNAUTH" (handled by FailAuth).
    std::optional<std::string> askService(const std::string& path);

    // Told at the end of every GetData (another request may start from a listener).
    Listeners<> requestEnded;

    const std::string& appHash() const { return appHash_; }
    const std::string& machineId() const { return machineId_; }

private:
    UiPort& ui_;
    Activity& activity_;
    const PZR_Connection& connection_;
    std::string appHash_;
    std::string machineId_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pzr
