/*
 * Runs one update of the post store: asks for the index, writes the packets it names in one
 * transaction, then applies the ratings in another when they are due. Control circles between the
 * user-interface thread and a worker: StartThread takes a name off the queues, startWorker fetches
 * and writes it, and the posted ChunkComplete records the result and calls StartThread again until
 * the queues are empty. Another thread reads one packet ahead, while writing stays in queue order.
 * LastCheck moves in memory packet by packet and is saved after the commit, so a stopped update
 * resumes where the stored data ends.
 */
#include "update/update_run.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <future>
#include <mutex>
#include <random>

#include "base/clock.h"
#include "base/ini.h"
#include "base/text.h"
#include "base/version.h"
#include "network/http.h"
#include "network/request_layer.h"
#include "port/activity.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/post_store.h"
#include "update/update_formats.h"

namespace pzr {

// The size must match the pick(50) in ChunkComplete. With fewer texts than 50 the remaining
// pointers would be null, and assigning one to a string is undefined.
const char* const kWaitingMessages[50] = {"Bezig met downloaden spotinformatie",
                                          "Heel erg druk, momentje",
                                          "Een ogenblik geduld",
                                          "Heb je nog heel even geduld?",
                                          "Druk druk druk",
                                          "PZR is ontzettend bezig",
                                          "Bezig met updaten",
                                          "Bijwerken data",
                                          "Gegevens binnenhalen",
                                          "Bereken van complexiteitsindex",
                                          "Aanpassen van solarstralen",
                                          "Ontmantelen van druksensoren",
                                          "Parsen van parsers",
                                          "Inschatten drukbehoefte",
                                          "Samenvoegen spotinformatie",
                                          "Analyseren spotinformatie",
                                          "Kudos optellen",
                                          "Kudos vermenigvuldigen",
                                          "Usenet downloaden",
                                          "Ratings inschatten",
                                          "Bewegingssensoren positioneren",
                                          "PAR bestanden aanmaken",
                                          "Usenetprotocol handhaven",
                                          "Pakketjes uitpakken",
                                          "Pakketjes analyseren",
                                          "Bandbreedte optimaliseren",
                                          "Pakketjes optimaliseren",
                                          "Database optimaliseren",
                                          "Afstemmen op gebruikerswensen",
                                          "Ping ? Pong !",
                                          "Interne consistentie controleren",
                                          "Externe consistentie controleren",
                                          "Onzinnige boodschappen plaatsen",
                                          "Informatie parsen",
                                          "Vaatmachine leegruimen",
                                          "Ramen lappen",
                                          "Vloer dweilen",
                                          "Serverruimte stofzuigen",
                                          "Rechtenbeheer controleren",
                                          "Vuilnis buiten zetten",
                                          "Moderatoren bedanken",
                                          "Boodschappenlijstje maken",
                                          "PZR addons controleren",
                                          "Watchlist synchroniseren",
                                          "Op spelfauten controleren",
                                          "Bugs verstoppen",
                                          "Foutmeldingen negeren",
                                          "Medicijnen slikken",
                                          "Sateliet calibreren",
                                          "Spots oppoetsen"};

namespace {

// A deque because StartThread takes names from the front; the order of the index is kept, and an
// empty list gives an empty queue.
std::deque<std::string> names(const std::string& text) {
    const std::vector<std::string> list = packetNames(text);
    return {list.begin(), list.end()};
}

// Progress in tenths, 0 to 10. Multiplying before dividing keeps the fraction: 3 of 7 gives 30 / 7
// = 4. A maximum of 0 or less counts as complete, which also avoids dividing by zero.
int picture(int64_t position, int64_t maximum) {
    if (maximum <= 0) return 10;
    return int(std::clamp<int64_t>(position * 10 / maximum, 0, 10));
}

// An inflated packet takes megabytes. Above the allocator's mapping threshold each one is
// mapped and unmapped again, with a page fault for each of its pages every time (a third
// of a first sync's system time); kept in the heap, the memory serves packet after packet.
void keepPacketMemory() {
#ifdef __GLIBC__
    static std::once_flag once;
    // These settings hold for the whole process, so once is enough. Packet text is capped at 16
    // MiB, below the 32 MiB from which blocks are mapped separately; up to 64 MiB of free memory
    // at the top of the heap is kept for the next packet.
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
#endif
}

// `what` brings its own leading space: 3, 7 and " posts bijgewerkt" give "3 van de 7 posts
// bijgewerkt".
std::string counted(int64_t position, int64_t maximum, const char* what) {
    return std::to_string(position) + " van de " + std::to_string(maximum) + what;
}

std::string localStamp(const char* format) {
    return localTimeText(unixNow(), format);
}

}  // namespace

// What a worker hands back to the user-interface thread.
struct UpdateRun::WorkResult {
    std::string name;
    bool ratings = false;
    // With both this and connectionFailed false, the packet counts as skipped and the update goes
    // on; a failed connection stops it.
    bool fetched = false;
    bool connectionFailed = false;
    bool storeFailed = false;
    PacketWriter::Outcome outcome;
};

// A packet fetched and read on a thread of its own; whoever holds it last waits for it.
// Packets are asked for one after another, in order: each waits until the one before
// has arrived, then fetches while that one is read and written.
struct UpdateRun::Reading {
    std::string name;
    HttpResult http;  // without the body once read
    ParsedPacket packet;
    std::promise<void> arrived;
    // Declared after `arrived`, from which it is initialised. The shared state outlives this
    // object, so the next Reading can wait on its copy even after this one is gone.
    std::shared_future<void> hasArrived = arrived.get_future().share();
    std::atomic<bool> abandoned = false;
    std::thread thread;

    // The thread uses `this` and the address of `abandoned`, so a Reading must stay at one
    // address; it is held through shared_ptr. Starting the thread in the body ensures that the
    // members exist before it runs.
    Reading(std::string packetName, HttpGet req, std::shared_future<void> previous)
        : name(std::move(packetName)) {
        req.cancel = &abandoned;
        thread = std::thread([this, req = std::move(req), previous = std::move(previous)] {
            // The first packet has no predecessor and passes an invalid future, on which wait()
            // may not be called.
            if (previous.valid()) previous.wait();
            http = httpGet(req);
            // Signalled after a failed fetch too, or the next Reading would wait forever. It comes
            // before parsing, so the next download overlaps with this packet's inflating and
            // reading.
            arrived.set_value();
            if (http.ok) packet = parsePacket(http.body);
            http.body = std::string();
        });
    }
    // Not taken by a worker (the update stopped early): a service that hangs on it does
    // not hold up the end of the update.
    ~Reading() {
        // Set before waiting, so that httpGet can give up early. The join must finish before the
        // members the thread writes to are destroyed.
        abandoned = true;
        wait();
    }
    // After this returns, `http` and `packet` can be read without a lock. A second call, as from
    // the destructor after a worker has waited, does nothing.
    void wait() {
        if (thread.joinable()) thread.join();
    }
};

namespace {
// Until a window attaches its part: nothing to show.
class NoUpdateView : public UpdateView {
    void setUpdateEnabled(bool) override {}
    void setToolbarEnabled(bool) override {}
    void startReEnabledTimer() override {}
    void setCaption(const std::string&) override {}
};
// Stands in wherever no window is attached, so view_ is not null and its callers need no check.
NoUpdateView noUpdateView;
}  // namespace

UpdateRun::UpdateRun(RequestLayer& requests, PostStore& store, CacheTables& tables,
                     Profile& profile, UiPort& ui, Activity& activity, Links links)
    : requests_(requests),
      store_(store),
      tables_(tables),
      profile_(profile),
      ui_(ui),
      activity_(activity),
      links_(std::move(links)),
      view_(&noUpdateView) {
    // pick(n) returns 0 to n - 1, so n must be at least 1.
    pick = [](int n) {
        static std::mt19937 rng{std::random_device{}()};
        return int(std::uniform_int_distribution<int>(0, n - 1)(rng));
    };
    // The rating interval is measured between two values of this clock: the current one and the
    // RatingCheck that CleanupDownload stored.
    now = [] { return localNowAsUnix(); };
}

void UpdateRun::attachView(UpdateView* view) {
    view_ = view ? view : &noUpdateView;
}

UpdateRun::~UpdateRun() {
    // This comes first because posted callbacks test alive_ before touching the object. ahead_
    // goes after the worker, since its thread may still be waiting for the worker's packet to
    // arrive.
    alive_.reset();  // completions still on their way are dropped
    if (worker_.joinable()) worker_.join();
    ahead_.reset();
}

void UpdateRun::show() {
    ui_.showLoading(loading_);
}

// True means the update was begun, not that it succeeded: a failed or refused index also returns
// true and is recorded in summary_.
bool UpdateRun::start() {
    if (running()) {
        ui_.showNotice("warn", kUpdateBusyNotice);
        return false;
    }
    summary_ = Summary{};
    phase_ = Phase::Index;
    view_->setUpdateEnabled(false);
    view_->setToolbarEnabled(false);
    view_->startReEnabledTimer();
    Settings& s = profile_.settings();
    // Must precede GetEvents, after which each finished packet moves LastCheck on.
    s.Cutoff = s.LastCheck;  // what the previous update brought counts as seen from now on
    GetEvents();
    // Built after GetEvents, which fills the online counts; without new counts the previous ones
    // are shown.
    view_->setCaption(" DERo3 -- " + profile_.userName() + " -- " + online_ + " van de " + total_ +
                      " leden online. Laatst bijgewerkt op " + localStamp("%d-%m-%Y") + ", " +
                      localStamp("%H:%M") + ".");
    return true;
}

void UpdateRun::ReEnabled() {
    view_->setUpdateEnabled(true);
}

void UpdateRun::catchUp() {
    Settings& s = profile_.settings();
    profile_.set(&Settings::Cutoff, s.LastCheck);
}

void UpdateRun::GetEvents() {
    ui_.setBrowsingEnabled(false);
    // Held beyond this method, while the packets come in, and released in finish() or end().
    listLock_.emplace(activity_.listBusy);
    ui_.setStatusText(kFetchingStatus);
    loading_ = LoadingState{kSearchingServer, "", 100, 0, 0};
    show();
    const std::string reply = requests_.GetData(indexURL(profile_.settings().LastCheck));
    ui_.hideLoading();
    const ReplyStatus status = requests_.checkReply(reply);
    // An index is parsed only from an Ok reply, so an empty one together with Ok means unreadable
    // content, which gets its own notice below.
    const std::optional<UpdateIndex> index =
        status == ReplyStatus::Ok ? parseUpdateIndex(reply, now()) : std::nullopt;
    if (status == ReplyStatus::Failed || (!index && status == ReplyStatus::Ok)) {
        // Nothing of a broken index is used: no group, no packet, LastCheck as it was.
        if (status == ReplyStatus::Ok) ui_.showNotice("error", kUnreadableIndexNotice);
        summary_.indexFailed = true;
        ui_.setBrowsingEnabled(true);
        listLock_.reset();
        view_->setToolbarEnabled(true);
        end();
        return;
    }
    if (status == ReplyStatus::Refused) {
        summary_.indexFailed = true;
        summary_.loginRefused = true;
        view_->setToolbarEnabled(true);
        end();
        return;
    }
    if (index->hasCounts) online_ = index->online, total_ = index->total;
    // The listener hears of new groups only once they are stored; a failure to store them does not
    // hold back the packets.
    if (!index->groups.empty() && applyIndexGroups(*index, tables_, ui_) && links_.newGroups)
        links_.newGroups();
    DownloadChunks(index->Chunks, index->BigChunks);
}

void UpdateRun::DownloadChunks(const std::string& chunks, const std::string& bigChunks) {
    ordinary_ = names(chunks);
    big_ = names(bigChunks);
    if (ordinary_.empty() && big_.empty()) {
        ui_.setBrowsingEnabled(true);
        listLock_.reset();
        view_->setToolbarEnabled(true);
        if (links_.newPosts) links_.newPosts(false);
        end();
        return;
    }
    phase_ = Phase::Packets;
    // Fixed for the whole run; ChunkComplete derives progress from it and what is left in the
    // queues.
    maximum_ = int64_t(ordinary_.size() + big_.size());
    loading_ = LoadingState{kDownloadingSpots, "", maximum_, 0, 0};
    show();
    keepPacketMemory();
    // One transaction spans all packets and is closed by commitPackets. Bulk writing stays on
    // through the ratings as well, until end().
    store_.beginTransaction();
    store_.setBulkWriting(true);
    StartThread();
}

void UpdateRun::StartThread() {
    if (ordinary_.empty() && big_.empty()) {
        if (workerBusy_) return;  // its completion calls again
        loading_.position = maximum_;
        loading_.line2 = counted(maximum_, maximum_, " pakketjes gedownload");
        loading_.picture = 10;
        loading_.line1 = kBuildingOverview;
        show();
        // Must come before GetRatings, which opens a transaction of its own.
        commitPackets();
        ui_.hideLoading();
        ui_.showNotice("download_ok", kUpdateDoneNotice);
        GetRatings();
        return;
    }
    if (workerBusy_) return;
    // Big packets go first. readAhead chooses by the same rule, or the packet read ahead would not
    // be the one asked for next.
    const bool big = !big_.empty();
    std::string name = big ? big_.front() : ordinary_.front();
    (big ? big_ : ordinary_).pop_front();
    startWorker(packetURL(name, big), name, false);
}

// Called on the user-interface thread; the request carries its own settings, so the fetching
// threads need not touch the profile.
HttpGet UpdateRun::packetRequest(const std::string& url, bool ratings) const {
    HttpGet req;
    req.url = url;
    req.userAgent = kClientVersion;
    req.proxy = proxyOf(profile_.connection());
    req.limit = ratings ? kRatingsLimit : kPacketLimit;
    return req;
}

// The packet after the one being started, fetched and read while that one is written.
// Packets are still written one after another, in order: only the next worker takes it.
void UpdateRun::readAhead(const Reading& current) {
    const bool big = !big_.empty();
    if (big_.empty() && ordinary_.empty()) return;
    // Looks at the front without removing it: StartThread takes it later, and progress does not
    // count it yet. With big B and ordinary O1, starting B reads O1 ahead.
    const std::string& name = big ? big_.front() : ordinary_.front();
    ahead_ = std::make_shared<Reading>(name, packetRequest(packetURL(name, big), false),
                                       current.hasArrived);
}

void UpdateRun::startWorker(const std::string& url, const std::string& name, bool ratings) {
    // Assigning to a std::thread that is still joinable would end the program.
    if (worker_.joinable()) worker_.join();  // the previous one has reported already
    workerBusy_ = true;

    const HttpGet req = packetRequest(url, ratings);
    std::shared_ptr<Reading> read;
    if (!ratings) {
        // A Reading with another name is dropped by the reset below, which cancels it and waits
        // for its thread.
        if (ahead_ && ahead_->name == name) read = std::move(ahead_);
        ahead_.reset();
        if (!read) read = std::make_shared<Reading>(name, req, std::shared_future<void>());
        readAhead(*read);
    }
    auto post = ui_.uiPoster();
    std::weak_ptr<bool> alive = alive_;
    PostStore* store = &store_;
    worker_ = std::thread([this, req, name, ratings, post, alive, store, read] {
        auto r = std::make_shared<WorkResult>();
        r->name = name;
        r->ratings = ratings;
        HttpResult http;
        ParsedPacket packet;
        if (read) {
            read->wait();
            http = std::move(read->http);
            packet = std::move(read->packet);
        } else {
            http = httpGet(req);
        }
        r->fetched = http.ok;
        r->connectionFailed = http.connectionFailed;
        if (http.ok) {
            try {
                PacketWriter writer(*store);
                if (ratings) {
                    r->outcome = writer.applyRatings(http.body, [&](int64_t p, int64_t m) {
                        // Values are captured by copy because this runs later on the
                        // user-interface thread, when the worker has moved on.
                        post([this, alive, p, m] {
                            if (alive.expired()) return;
                            loading_.maximum = m;
                            loading_.position = p;
                            loading_.line2 = counted(p, m, " posts bijgewerkt");
                            loading_.picture = picture(p, m);
                            show();
                        });
                    });
                } else {
                    r->outcome = writer.applyPacket(packet);
                }
            } catch (const StoreError& e) {
                // An exception leaving the thread function would end the program, so it travels as
                // a result. The outcome was not assigned, so its applied count stays 0.
                r->storeFailed = true;
                r->outcome.ok = false;
                r->outcome.fault = e.what();
            }
        }
        post([this, alive, r] {
            if (!alive.expired()) ChunkComplete(*r);
        });
    });
}

void UpdateRun::ChunkComplete(const WorkResult& r) {
    // Cleared before StartThread is called below, which returns at once while a worker is busy.
    workerBusy_ = false;
    if (r.ratings) {
        commitPackets();
        CleanupDownload(r);
        return;
    }
    summary_.rows += r.outcome.applied;
    if (r.connectionFailed || r.storeFailed) {
        // Not lost: LastCheck stays before this packet, so the next update asks again.
        summary_.packetFailed = r.name;
        // Emptied so that no later packet is written past the gap; the packets before it are still
        // committed.
        ordinary_.clear();
        big_.clear();
        commitPackets();
        ui_.hideLoading();
        ui_.showNotice("error", r.storeFailed ? std::string(kPacketsMissedNotice) + " (" +
                                                    r.outcome.fault + ")"
                                              : std::string(kPacketsMissedNotice));
        finish(true);
        return;
    }
    // A skipped packet moves LastCheck on as well, so a damaged one is not requested again at
    // every update.
    r.outcome.ok ? ++summary_.packetsApplied : ++summary_.packetsSkipped;
    // In memory only: the file gets it together with the commit.
    profile_.settings().LastCheck = leadingInteger(r.name);

    // With 5 packets and 2 still queued, 3 are done and the picture is 30 / 5 = 6.
    const int64_t done = maximum_ - int64_t(ordinary_.size() + big_.size());
    loading_.position = done;
    loading_.line2 = counted(done, maximum_, " pakketjes gedownload");
    loading_.picture = picture(done, maximum_);
    if (done % 4 == 0) loading_.line1 = kWaitingMessages[pick(50)];
    show();
    StartThread();
}

void UpdateRun::commitPackets() {
    Settings& s = profile_.settings();
    try {
        store_.commitTransaction();
    } catch (const StoreError& e) {
        // Nothing of this update was kept: neither may LastCheck move on.
        store_.rollbackTransaction();
        // The file still holds the value of the last successful commit, while the one in memory
        // has moved with the packets.
        s.LastCheck = readSettings(IniFile::load(profile_.profileFile())).LastCheck;
        ui_.showNotice("error", std::string("Opslaan van de update is mislukt: ") + e.what());
        return;
    }
    // Saved only after the commit: an interruption in between makes the next update fetch packets
    // again rather than miss them. The ratings commit leaves LastCheck alone.
    if (phase_ == Phase::Packets) {
        profile_.set(&Settings::LastCheck, s.LastCheck);
        store_.refreshStatistics();
    }
}

void UpdateRun::GetRatings() {
    const Settings& s = profile_.settings();
    // A difference of exactly 3600 is enough to run again.
    if (s.UpdRating && timeDiff(now(), s.RatingCheck) >= 3600) {
        phase_ = Phase::Ratings;
        summary_.ratingsRun = true;
        loading_ = LoadingState{kUpdatingRatings, "", 100, 0, 0};
        show();
        store_.beginTransaction();
        startWorker(ratingsURL(), "", true);
        return;
    }
    finish(true);
}

void UpdateRun::CleanupDownload(const WorkResult& r) {
    const int64_t stamp = now();
    // Stamped after a failure too, so a failing ratings file is not tried again at every update.
    profile_.set(&Settings::RatingCheck, stamp);
    summary_.ratingsOk = r.fetched && r.outcome.ok;
    summary_.ratingEntries = r.outcome.total;
    if (summary_.ratingsOk)
        ui_.showNotice("rating_ok", "Ratings van de meest recente " +
                                        std::to_string(r.outcome.total) +
                                        " spots zijn succesvol bijgewerkt.");
    else
        ui_.showNotice("error", kRatingsFailedNotice);
    finish(true);
}

// The ending for updates that had packets; the earlier exits restore the window themselves and
// call end() directly.
void UpdateRun::finish(bool selectFirstNode) {
    ui_.hideLoading();
    listLock_.reset();
    ui_.setBrowsingEnabled(true);
    view_->setToolbarEnabled(true);
    if (links_.newPosts) links_.newPosts(selectFirstNode);
    end();
}

void UpdateRun::end() {
    // Idle before finished() is called, so that whoever is told finds the run over.
    phase_ = Phase::Idle;
    ahead_.reset();  // read for nothing when the update stopped early
    store_.setBulkWriting(false);
    listLock_.reset();  // whichever way it ended (a refused login too)
    finished();
}

}  // namespace pzr
