/*
 * Brings the program file in one folder to the version named by the server's document, in nine
 * numbered steps reported to an UpdaterView. run() chains them and stops at the first that fails;
 * what a step finds stays in members for the later ones: the profile name leads to the proxy
 * settings, the installed hash decides whether a download is needed, and the version document
 * supplies the mirrors and the expected hash. step() opens a line in the view and markLine() or
 * fail() closes it before the next one opens. The instance lock taken in step 1 is still held when
 * run() returns after an installation.
 */
#include "updater/updater_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "base/clock.h"
#include "base/files.h"
#include "base/ini.h"
#include "base/md5.h"
#include "base/secret.h"
#include "base/text.h"
#include "profile/profile.h"

namespace pzr {
namespace {

constexpr char kInstallFolder[] =
    " Zorg ervoor dat de AutoUpdater in de installatiemap van PZR staat geinstalleerd.";
// Lies in the program folder itself, because swap() renames it over the program and a rename works
// only within one file system.
constexpr char kDownloadFile[] = "pzr.tmp";
// A client program is some tens of megabytes; the version document a few lines.
constexpr size_t kMaxProgramBytes = size_t(512) << 20;
constexpr size_t kMaxDocumentBytes = 64 << 10;

// Looks at the entry itself and not through a link, so a dangling symbolic link counts as present.
// An error, such as a folder that may not be searched, counts as absent.
bool present(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// Best effort: a missing file is fine and a failed removal passes silently.
void removeFile(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
}

}  // namespace

std::string updaterLineTime() {
    const int64_t now = int64_t(std::time(nullptr));
    return localTimeText(now, "%d-%m") + " " + localTimeText(now, "(%H:%M)");
}

UpdaterRun::UpdaterRun(std::filesystem::path programDir, UpdaterView& view, std::string programName)
    : dir_(std::move(programDir)), view_(view), programName_(std::move(programName)) {}

// The order of the first four steps matters: the lock comes before any file is touched, and
// readProfile() finds the name that readProxy() needs. The || chain stops at the first false, and
// by then fail() has already told the view why.
UpdaterRun::Result UpdaterRun::run() {
    failedStep_ = 0;
    view_.allowRetry(false);
    view_.downloadProgress(0, 0);
    if (!noClientRunning() || !readProfile() || !readProxy() || !readInstalledVersion())
        return Result::Failed;
    // A value here ends the run, as Current or as Failed; an empty optional means that there is
    // something to download.
    if (const auto current = compareVersions()) return *current;
    if (!download() || !swap()) return Result::Failed;
    step(9, "Afronden installatie en klaar maken voor gebruik.");
    view_.explain(kUpdaterInstalled, UpdaterView::Tone::Success);
    view_.markLine(true);
    return Result::Installed;
}

// The number is recorded before the work begins, so a failure anywhere in the step is already
// attributed to it and fail() needs no number.
bool UpdaterRun::step(int n, const std::string& action) {
    failedStep_ = n;
    view_.overallProgress(n);
    view_.addLine(updaterLineTime(), action);
    return true;
}

// Returns false in every case, so that a step can mark, explain and end with a single return. With
// `retry` false the start stays barred.
bool UpdaterRun::fail(const std::string& message, bool retry) {
    view_.markLine(false);
    view_.explain(message, UpdaterView::Tone::Error);
    view_.allowRetry(retry);
    return false;
}

// The client holds the instance lock while it runs; one that is closing gets a moment.
// The lock is then ours, so that no client starts while its files change.
bool UpdaterRun::noClientRunning() {
    step(1, "Bezig met controleren of PZR niet actief is of op de achtergrond draait");
    // A retry on the same object can arrive with the lock still held from the failed run; it then
    // neither waits nor acquires again.
    if (!lock_.held()) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(closingClientWaitMs);
        while (InstanceLock::isHeldElsewhere() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The wait only improves the odds: another process can take the lock between the last poll
        // and this call, so this result decides.
        if (!lock_.tryAcquire())
            return fail(
                "Er is een versie van PZR actief op de achtergrond. Sluit PZR eerst af en herstart "
                "de AutoUpdater !",
                false);
    }
    // Done only under the lock, since it renames and deletes files beside the program.
    clearLeftovers();
    view_.markLine(true);
    return true;
}

// What an earlier run left: its download, and an old program kept aside (put back when
// the program itself is missing).
void UpdaterRun::clearLeftovers() {
    const auto program = programFile();
    const auto old = dir_ / (programName_ + ".old");
    std::error_code ec;
    // Putting the old program back comes before deleting it. If this rename fails, the program is
    // still absent, the next line leaves the ".old" file alone, and the only copy survives.
    if (!present(program) && present(old)) std::filesystem::rename(old, program, ec);
    if (present(program)) removeFile(old);
    removeFile(dir_ / kDownloadFile);
    removeFile(dir_ / (std::string(kDownloadFile) + ".part"));
}

bool UpdaterRun::readProfile() {
    step(2, "Zoeken naar een actief PZR account om instellingen automatisch toe te passen");
    const auto selector = dir_ / "PZR.pzr";
    if (!present(selector))
        return fail(std::string("Kan het bestand PZR.pzr niet vinden.") + kInstallFolder);
    const auto text = readFile(selector);
    if (!text) return fail(std::string("Kan het bestand PZR.pzr niet lezen.") + kInstallFolder);
    user_ = trim(IniFile::parse(*text).readString("Settings", "Profile", ""));
    if (user_.empty())
        return fail(std::string("Kan de profielnaam niet lezen uit het bestand PZR.pzr.") +
                    kInstallFolder);
    view_.markLine(true);
    return true;
}

bool UpdaterRun::readProxy() {
    step(3, "Gebruik gegevens account \"" + user_ + "\", uitlezen verbindingsinstellingen");
    const auto file = dir_ / (profileFileStem(user_) + ".pzr");
    if (!present(file))
        return fail(std::string("Kan het gebruikersprofiel niet vinden.") + kInstallFolder);
    const auto text = readFile(file);
    if (!text) return fail(std::string("Kan het gebruikersprofiel niet lezen.") + kInstallFolder);
    const IniFile ini = IniFile::parse(*text);
    // Starts from defaults, so that a retry keeps nothing of an earlier reading.
    proxy_ = {};
    proxy_.auth = ini.readBool("Proxy", "Authreq", false);
    proxy_.server = ini.readString("Proxy", "Server", "");
    proxy_.username = ini.readString("Proxy", "Username", "");
    // Clamped in 64 bits before narrowing, so a huge number cannot wrap into a plausible port:
    // 70000 becomes 65535 and -1 becomes 0.
    proxy_.port = int(std::clamp<int64_t>(ini.readInteger("Proxy", "Port", 0), 0, 65535));
    const std::string stored = ini.readString("Proxy", "Password", "");
    // A stored password that cannot be decoded ends the step, instead of going online with an
    // empty one.
    const auto password = unprotectSecret(stored);
    if (!password)
        return fail(std::string("Kan het gebruikersprofiel niet lezen.") + kInstallFolder);
    proxy_.password = *password;
    view_.markLine(true);
    return true;
}

bool UpdaterRun::readInstalledVersion() {
    step(4, "Zoeken naar PZR executable en versienummer bepalen");
    if (!present(programFile()))
        return fail("Kan " + programName_ + " niet vinden." + kInstallFolder);
    const auto md5 = md5FileHex(programFile());
    if (!md5) return fail(std::string("Kan PZR versie niet bepalen.") + kInstallFolder);
    installedMd5_ = *md5;
    // A folder the update cannot write is told now, before anything is fetched.
    const auto probe = dir_ / kDownloadFile;
    // Creating a file tests the right that the rename in swap() needs, which is on the folder and
    // not on the program file. O_EXCL demands a new file, so a leftover of this name would fail
    // the probe; clearLeftovers() has tried to remove it in step 1.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail("Kan niet schrijven in de installatiemap van PZR (" + dir_.string() +
                    "). Start de AutoUpdater als de gebruiker die PZR heeft geinstalleerd.");
    ::close(fd);
    removeFile(probe);
    view_.markLine(true);
    return true;
}

std::optional<UpdaterRun::Result> UpdaterRun::compareVersions() {
    step(5, "Verbinden met server en versienummers vergelijken");
    HttpGet get;
    get.url = versionDocumentUrl();
    get.proxy = proxy_;
    get.limit = {kMaxDocumentBytes, 60000};
    const HttpResult reply = httpGet(get);
    if (!reply.ok) {
        fail(
            "Kan geen verbinding met de PZR servers maken. Controleer je internet instellingen en "
            "probeer het (later) nogmaals. ");
        return Result::Failed;
    }
    std::string problem;
    const auto doc = parseVersionDocument(reply.body, &problem);
    if (!doc) {
        fail(problem);
        return Result::Failed;
    }
    version_ = *doc;
    std::string text = "De meest recente versie van PZR is \"" + version_.name + "\".";
    // The hash decides, not the version name: any difference from the installed file leads to a
    // download, even under the same name.
    if (version_.md5 == installedMd5_) {
        view_.explain(text +
                          " Je bezit de meest recente versie van PZR en je hoeft verder niet te "
                          "updaten.",
                      UpdaterView::Tone::Success);
        view_.markLine(true);
        // Steps 6 to 9 are not needed, so the bar jumps from 5 to full, and the step number
        // returns to 0 because nothing failed.
        view_.overallProgress(kUpdaterSteps);
        failedStep_ = 0;
        return Result::Current;
    }
    view_.explain(text + " Het updateproces is gestart (" +
                      std::to_string(version_.mirrors.size()) +
                      " mirrors actief). Een ogenblik geduld.",
                  UpdaterView::Tone::Plain);
    view_.markLine(true);
    return std::nullopt;
}

// Every mirror in turn until one gives a file with the expected hash.
bool UpdaterRun::download() {
    const auto file = dir_ / kDownloadFile;
    // Steps 6 and 7 repeat for each mirror tried, so the overall bar can go back from 7 to 6. An
    // empty list skips the loop and ends in the failure below.
    for (size_t i = 0; i < version_.mirrors.size(); ++i) {
        step(6, "Download van mirror " + std::to_string(i + 1) + " @ " + version_.mirrors[i]);
        removeFile(file);
        HttpGet get;
        get.url = version_.mirrors[i];
        get.proxy = proxy_;
        get.saveTo = file.string();
        get.limit = {kMaxProgramBytes, 30 * 60 * 1000};
        get.progress = [this](size_t received, size_t total) {
            view_.downloadProgress(received, total);
        };
        if (!httpGet(get).ok) {
            view_.markLine(false);
            continue;
        }
        view_.markLine(true);
        step(7, "Controleren gedownload bestand van mirror " + std::to_string(i + 1) + " .. ");
        // An unreadable file gives an empty optional, which equals no string, so it is rejected
        // like a wrong hash.
        if (md5FileHex(file) != version_.md5) {
            removeFile(file);
            view_.markLine(false);
            continue;
        }
        view_.markLine(true);
        return true;
    }
    // Every mirror's line is marked already.
    failedStep_ = 6;
    // The failure counts as step 6 even if the last mirror got as far as the check of step 7.
    view_.overallProgress(0);
    view_.downloadProgress(0, 0);
    view_.explain(
        "Kan de update niet downloaden van de verschillende mirrors. Probeer het later nogmaals.",
        UpdaterView::Tone::Error);
    view_.allowRetry(false);
    return false;
}

// The verified download takes the program's place in one rename, with the program's own
// mode; the old program stays aside until the new one is in place and checked, and comes
// back on any failure.
bool UpdaterRun::swap() {
    step(8, "Kopieren essentiele bestanden met behoud van instellingen");
    const auto program = programFile();
    const auto old = dir_ / (programName_ + ".old");
    const auto file = dir_ / kDownloadFile;
    auto failed = [&](const std::string& message) {
        removeFile(file);
        return fail(message);
    };
    struct stat st {};
    // The mode is set before the rename, so the new program is executable from the moment it
    // appears. The mask drops the file type and keeps the permission bits: 0100755 gives 0755.
    if (::stat(program.c_str(), &st) != 0 || ::chmod(file.c_str(), st.st_mode & 07777) != 0)
        return failed("Kan " + programName_ +
                      " niet benaderen aangezien deze in gebruik is. Zorg ervoor dat PZR niet "
                      "actief is tijdens het updaten.");
    std::error_code ec;
    // A copy and not a rename, so the program's name never disappears from the folder. If the copy
    // or the rename after it fails, the program is still the old one and the copy can go.
    std::filesystem::copy_file(program, old, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec || std::rename(file.c_str(), program.c_str()) != 0) {
        removeFile(old);
        return failed(
            "Kan nieuwe bestanden niet kopieren. Zorg ervoor dat PZR niet actief is tijdens het "
            "updaten.");
    }
    // Hashes the file again under its final name; on a mismatch the old program is renamed back
    // over it.
    if (md5FileHex(program) != version_.md5) {
        std::rename(old.c_str(), program.c_str());
        return failed(
            "Kan nieuwe bestanden niet kopieren. Zorg ervoor dat PZR niet actief is tijdens het "
            "updaten.");
    }
    removeFile(old);
    view_.markLine(true);
    return true;
}

}  // namespace pzr
