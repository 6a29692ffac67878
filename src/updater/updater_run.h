#pragma once
#include <filesystem>
#include <string>

#include "base/instance_lock.h"
#include "network/http.h"
#include "updater/version_document.h"

namespace pzr {

inline constexpr char kUpdaterWelcome[] =
    "Welkom bij de automatische updater voor PZR. Dit programma zal automatisch op zoek gaan "
    "naar de meest recente versie van PZR en deze installeren. Zorg er voor dat PZR op dit "
    "moment niet opgestart is aangezien sommige bestanden overschreven dienen te worden.";
inline constexpr char kUpdaterInstalled[] = "Een nieuwe versie van PZR is succesvol geinstalleerd.";
inline constexpr char kUpdaterStartQuestion[] =
    "Een nieuwe versie van PZR is succesvol geinstalleerd. Wil je deze nu direct opstarten?";
inline constexpr int kUpdaterSteps = 9;

// What the Updater shows: a status list of one line a step, an explanation text, and the
// two progress bars.
class UpdaterView {
public:
    enum class Tone { Plain, Error, Success };
    virtual ~UpdaterView() = default;
    // A new line "Bezig..", then the last line marked "OK" or "FOUT".
    virtual void addLine(const std::string& time, const std::string& action) = 0;
    virtual void markLine(bool ok) = 0;
    virtual void explain(const std::string& text, Tone tone) = 0;
    virtual void overallProgress(int step) = 0;
    virtual void downloadProgress(size_t received, size_t total) = 0;
    // The start button may be pressed again (a retry from the first step).
    virtual void allowRetry(bool allowed) = 0;
};

// The update of the client's program file in its program folder, step by step: no client
// running, the member's proxy, the installed version, the version document, a download
// verified by its hash, and the swap that never leaves the folder without a program.
class UpdaterRun {
public:
    enum class Result { Installed, Current, Failed };

    UpdaterRun(std::filesystem::path programDir, UpdaterView& view,
               std::string programName = "DERo3");

    // The steps from the first; a retry after a failure starts over.
    Result run();
    // The step that failed (1..9), 0 when none did.
    int failedStep() const { return failedStep_; }
    // The lock that keeps the client from starting while files change, let go (before the
    // new client starts).
    void releaseLock() { lock_.release(); }
    std::filesystem::path programFile() const { return dir_ / programName_; }

    // Seconds to wait for a client that is closing before giving up (tests shorten it).
    int closingClientWaitMs = 5000;

private:
    bool step(int n, const std::string& action);
    bool fail(const std::string& message, bool retry = true);
    bool noClientRunning();
    bool readProfile();
    bool readProxy();
    bool readInstalledVersion();
    std::optional<Result> compareVersions();
    bool download();
    bool swap();
    void clearLeftovers();

    std::filesystem::path dir_;
    UpdaterView& view_;
    std::string programName_;
    InstanceLock lock_;
    int failedStep_ = 0;
    std::string user_, installedMd5_;
    HttpProxy proxy_;
    VersionDocument version_;
};

// "dd-mm (hh:nn)" of now, local time.
std::string updaterLineTime();

}  // namespace pzr
