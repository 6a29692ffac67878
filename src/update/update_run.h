#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/listeners.h"
#include "port/activity.h"
#include "port/ui_port.h"

namespace pzr {

class CacheTables;
struct HttpGet;
class PostStore;
class Profile;
class RequestLayer;

// The main window's part of an update.
class UpdateView {
public:
    virtual ~UpdateView() = default;
    virtual void setUpdateEnabled(bool enabled) = 0;  // "Updaten" button and menu item
    virtual void setToolbarEnabled(bool enabled) = 0;
    virtual void startReEnabledTimer() = 0;  // 30000 ms, then UpdateRun::ReEnabled
    virtual void setCaption(const std::string& caption) = 0;
};

inline constexpr char kSearchingServer[] = "Bezig met het zoeken naar de PZR server ..";
inline constexpr char kDownloadingSpots[] = "Bezig met het downloaden van spots ..";
inline constexpr char kBuildingOverview[] = "Klaar. Bezig met opbouwen overzicht.";
inline constexpr char kUpdatingRatings[] = "Bezig met bijwerken ratings";
inline constexpr char kFetchingStatus[] = "   Ophalen van nieuwe spots ..";
inline constexpr char kUpdateDoneNotice[] = "Het overzicht is succesvol bijgewerkt.";
inline constexpr char kUpdateBusyNotice[] =
    "Er loopt al een update. Wacht tot deze klaar is en probeer het dan opnieuw.";
inline constexpr char kPacketsMissedNotice[] =
    "Niet alle pakketjes konden worden opgehaald. De volgende update haalt ze opnieuw op.";
inline constexpr char kRatingsFailedNotice[] = "De ratings konden niet worden bijgewerkt.";
inline constexpr char kUnreadableIndexNotice[] =
    "De updategegevens van de server zijn onleesbaar. Er is niets bijgewerkt.";

// The 50 texts shown while packets arrive.
extern const char* const kWaitingMessages[50];

// One update: the index request, the packets one at a time on a worker thread inside
// one transaction, then the ratings in a second one, then the "Nieuw binnen" list.
// Runs on the user-interface thread; workers report back through the port.
class UpdateRun {
public:
    enum class Phase { Idle, Index, Packets, Ratings };

    // What the last update did (for the headless companion and tests).
    struct Summary {
        bool indexFailed = false;
        bool loginRefused = false;
        int packetsApplied = 0;
        int packetsSkipped = 0;    // arrived damaged, or no longer on the server
        std::string packetFailed;  // the connection failed here; fetched again next time
        int64_t rows = 0;
        bool ratingsRun = false;
        bool ratingsOk = false;
        int64_t ratingEntries = 0;
    };

    // What an update asks of other features.
    struct Links {
        // The index brought newsgroups: the group list is to be refilled.
        std::function<void()> newGroups;
        // The update brought what it could: the list "Nieuw binnen" is to be built, first
        // selecting the tree's first node and resetting the counters when asked.
        std::function<void(bool selectFirstNode)> newPosts;
    };
    UpdateRun(RequestLayer& requests, PostStore& store, CacheTables& tables, Profile& profile,
              UiPort& ui, Activity& activity, Links links = {});
    ~UpdateRun();  // waits for a running worker

    Phase phase() const { return phase_; }
    bool running() const { return phase_ != Phase::Idle; }
    const Summary& summary() const { return summary_; }
    const std::string& online() const { return online_; }
    const std::string& total() const { return total_; }

    // Starts an update. Refused (false, with a notice) while one runs.
    bool start();
    // The ReEnabled timer fired.
    void ReEnabled();
    // Menu "Catchup": everything up to the last update counts as seen.
    void catchUp();

    // The window's part of an update; without one nothing is shown.
    void attachView(UpdateView* view);

    // An update has ended, whichever way.
    Listeners<> finished;
    // Chooses one of n waiting messages; random unless a test fixes it.
    std::function<int(int)> pick;
    // The local time read as if UTC.
    std::function<int64_t()> now;

private:
    struct WorkResult;
    struct Reading;

    void GetEvents();
    void DownloadChunks(const std::string& chunks, const std::string& bigChunks);
    void StartThread();
    void ChunkComplete(const WorkResult& r);
    void GetRatings();
    void CleanupDownload(const WorkResult& r);
    void commitPackets();
    void finish(bool selectFirstNode);
    void end();
    void startWorker(const std::string& url, const std::string& name, bool ratings);
    HttpGet packetRequest(const std::string& url, bool ratings) const;
    void readAhead(const Reading& current);
    void show();

    RequestLayer& requests_;
    PostStore& store_;
    CacheTables& tables_;
    Profile& profile_;
    UiPort& ui_;
    Activity& activity_;
    Links links_;
    UpdateView* view_;
    std::optional<BusyFlag> listLock_;  // held from the index to the end

    Phase phase_ = Phase::Idle;
    Summary summary_;
    std::deque<std::string> ordinary_, big_;
    int64_t maximum_ = 0;
    bool workerBusy_ = false;
    std::thread worker_;
    // The next packet, fetched and read while the one before is written.
    std::shared_ptr<Reading> ahead_;
    LoadingState loading_;
    std::string online_ = "0", total_ = "0";
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pzr
