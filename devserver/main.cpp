// pzr-devserver: a local stand-in for the PZR service, for development, the demo and the
// integration tests. It listens on 127.0.0.1 only.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "base/codec.h"
#include "base/files.h"
#include "base/md5.h"
#include "comments.h"
#include "database.h"
#include "mail.h"
#include "newsgroups.h"
#include "options.h"
#include "request_check.h"
#include "seed.h"
#include "service.h"

#ifndef PZR_REQUEST_CONSTANT
#error "PZR_REQUEST_CONSTANT must come from the build (cmake/hosts.cmake)"
#endif

namespace fs = std::filesystem;
using namespace pzr::dev;

namespace {

int fail(const std::string& why, int code = 1) {
    std::fprintf(stderr, "pzr-devserver: %s\n", why.c_str());
    return code;
}

// Holds the database when no --db is given; removed at exit.
class ScratchFolder {
public:
    fs::path create() {
        std::string tmpl = (fs::temp_directory_path() / "pzr-devserver-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
        return path_;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }

private:
    fs::path path_;
};

// Seeds through a temporary file and renames it into place, so an interrupted start never
// leaves a half-seeded database that the next start would reuse.
void seedFile(const fs::path& file, const SeedSettings& settings) {
    fs::path tmp = file;
    tmp += ".seeding-" + std::to_string(::getpid());
    std::error_code ec;
    fs::remove(tmp, ec);
    try {
        Database db(tmp, true);
        seedDatabase(db, settings, parseNewsgroups(builtinNewsgroups()));
    } catch (...) {
        fs::remove(tmp, ec);
        throw;
    }
    fs::rename(tmp, file);
}

bool addAppHashes(const Options& options, AppHashes& hashes, std::string& error) {
    for (const fs::path& file : options.appFiles) {
        auto hash = pzr::md5FileHex(file);
        if (!hash) {
            error = "cannot read --app-file " + file.string();
            return false;
        }
        hashes.add(*hash);
    }
    for (const std::string& hex : options.appHashes) {
        auto hash = normalizeHash(hex);
        if (!hash) {
            error = "--app-hash wants 32 hex digits: " + hex;
            return false;
        }
        hashes.add(*hash);
    }
    return true;
}

// The client build in use (the first --app-file, else the first --app-hash) and the new
// build on offer.
bool releaseSettings(const Options& options, ReleaseSettings& release, std::string& error) {
    release.currentHash = std::string(32, '0');
    if (!options.appFiles.empty())
        release.currentHash = pzr::md5FileHex(options.appFiles.front()).value_or("");
    else if (!options.appHashes.empty())
        release.currentHash = normalizeHash(options.appHashes.front()).value_or("");
    if (options.newBuildName) release.name = pzr::decodeLegacyText(*options.newBuildName);
    if (!options.newBuild) return true;
    auto bytes = pzr::readFile(*options.newBuild);
    if (!bytes || bytes->empty()) {
        error = "cannot read --new-build " + options.newBuild->string() + " (or it is empty)";
        return false;
    }
    release.build = std::move(*bytes);
    return true;
}

void printAccounts(Database& db) {
    for (const Member& m : db.members())
        std::printf("%s\t%s%s\n", m.name.c_str(), m.password.c_str(),
                    m.moderator ? "\tmoderator"
                    : m.banned  ? "\tbanned"
                                : "");
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = parseOptions(argc, argv, error);
    if (!options) {
        std::fputs(usageText(), stderr);
        return fail(error, 2);
    }
    if (options->help) {
        std::fputs(usageText(), stdout);
        return 0;
    }

    // Block the stop signals before any thread starts, so one thread can wait for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up mid-reply must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    AppHashes hashes;
    if (!addAppHashes(*options, hashes, error)) return fail(error, 2);
    ReleaseSettings release;
    if (!releaseSettings(*options, release, error)) return fail(error, 2);

    ScratchFolder scratch;
    fs::path dbFile;
    if (options->db) {
        dbFile = *options->db;
    } else {
        fs::path folder = scratch.create();
        if (folder.empty()) return fail("cannot create a temporary folder");
        dbFile = folder / "devserver.db";
    }

    std::unique_ptr<Database> db;
    try {
        std::error_code ec;
        if (!fs::exists(dbFile, ec)) {
            SeedSettings settings{options->seed, options->posts,
                                  options->now.value_or(int64_t(std::time(nullptr)))};
            seedFile(dbFile, settings);
        }
        db = std::make_unique<Database>(dbFile, false);
        const int version = db->schemaVersion();
        if (!db->upgradeSchema())
            return fail(dbFile.string() +
                        " is not a database of this pzr-devserver; remove it to seed a new one");
        // A database from before comments existed gets the comments its posts would have had.
        if (version < 3) {
            Transaction t(*db);
            seedComments(*db, std::stoull(db->meta("seed").value_or("1")),
                         std::stoll(db->meta("now").value_or("0")));
            t.commit();
        }
        // And one from before mail existed, the demo member's mail.
        if (version < 5) {
            Transaction t(*db);
            seedMail(*db, std::stoll(db->meta("now").value_or("0")));
            t.commit();
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    if (options->accounts) {
        printAccounts(*db);
        return 0;
    }

    Service service(*db, hashes, PZR_REQUEST_CONSTANT, std::move(release));
    int port = service.bind(options->port);
    if (port < 0) return fail("cannot listen on 127.0.0.1:" + std::to_string(options->port));
    if (options->portFile &&
        !pzr::writeFileAtomic(*options->portFile, std::to_string(port) + "\n", &error))
        return fail("cannot write the port file: " + error);
    std::printf("pzr-devserver listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);

    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        service.stop();
    });
    bool ok = service.run();
    pthread_kill(waiter.native_handle(), SIGTERM);  // ends the wait when we stopped on our own
    waiter.join();
    return ok ? 0 : fail("the server stopped unexpectedly");
}
