// The Updater without its window, in a program folder of its own against the stand-in's
// version document and mirrors: what it installs, and what it never loses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "base/files.h"
#include "base/instance_lock.h"
#include "base/md5.h"
#include "base/text.h"
#include "client/client.h"
#include "client/version_check.h"
#include "profile/profile.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"
#include "support/temp_dir.h"

namespace pzr {
namespace {

// Runs the real Updater as a headless child process on a throwaway program folder, with a dev
// server child as its only service. Each test sets server faults or prepares the folder, collects
// the step lines and exit code, then compares the program's bytes and the folder listing. Faults
// go in before the run, because the Updater meets them while it works. The last test stays in this
// process and drives the client's version check with a recording callback in place of a real
// start.
constexpr char kOldProgram[] = "#!/bin/sh\necho oud\n";
// The new program says that it ran, next to itself.
constexpr char kNewProgram[] = "#!/bin/sh\necho nieuw > \"$(dirname \"$0\")/gestart\"\n";

// Members are destroyed in reverse order, so the server stops before the folder it reads the new
// build from is removed.
struct UpdaterFolder : ::testing::Test {
    test::TempDir work;
    std::filesystem::path program = work / "program";
    std::unique_ptr<test::RunningDevServer> server;

    // The new build is written before the server gets its path, and it lies outside the program
    // folder so that the folder listing doesn't show it. Port 0 means the server did not start;
    // the fatal assertion then keeps the test body from running.
    void SetUp() override {
        std::filesystem::create_directories(program / "profiles");
        std::ofstream(work / "new-build", std::ios::binary) << kNewProgram;
        write("DERo3", kOldProgram);
        ::chmod((program / "DERo3").c_str(), 0750);
        write("PZR.pzr", "[Settings]\nProfile=tester\n");
        write(profileFileStem("tester") + ".pzr", "[Login]\nUsername=tester\n[Proxy]\nPort=0\n");
        std::filesystem::copy_file(std::filesystem::path(PZR_DIST) / "Updater",
                                   program / "Updater");
        server = std::make_unique<test::RunningDevServer>(
            std::vector<std::string>{"--posts", "5", "--new-build", (work / "new-build").string()});
        ASSERT_NE(server->port(), 0);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(program / name, std::ios::binary) << text;
    }
    // The Updater's runtime folder is the temp folder, so a client really running on this machine
    // doesn't affect the tests.
    std::map<std::string, std::string> env() const {
        return {{"PZR_HOME", program.string()},
                {"PZR_SERVICE_URL", server->url()},
                {"PZR_RUNTIME_DIR", work.path().string()}};
    }
    // Without startClient the installed program is not launched, so it leaves no "gestart" file in
    // the folder.
    test::Process start(bool startClient = false) const {
        std::vector<std::string> args{"--headless"};
        if (startClient) args.push_back("--start-client");
        return test::Process((program / "Updater").string(), args, env());
    }
    struct Run {
        int exit = -1;
        std::vector<std::string> lines;  // "step result" of each line
    };
    // Collects lines until readLine yields none, then waits for the end. Only the first and last
    // tab-separated fields are kept, so "6", a text and "OK" become "6 OK". An exit of -1 means
    // that no exit code was obtained.
    Run run(bool startClient = false) const {
        test::Process p = start(startClient);
        Run r;
        while (auto line = p.readLine(30000)) {
            const auto f = split(*line, '\t');
            r.lines.push_back(f.front() + " " + f.back());
        }
        r.exit = p.wait().value_or(-1);
        return r;
    }
    // Sorted because directory order is unspecified; kFolder is written in the same byte order,
    // capitals before lower case. Only direct entries count, so changes inside profiles go
    // unnoticed.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(program))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    const std::vector<std::string> kFolder{"DERo3", "PZR.pzr", "Updater", "profiles"};
};

TEST_F(UpdaterFolder, TheThirdMirrorInstallsAVerifiedProgram) {
    server->control("update?mirror=0&fault=unreachable");
    server->control("update?mirror=1&fault=wrong");
    const Run r = run(true);
    EXPECT_EQ(r.exit, 0);
    // Mirror 0 fails in the download (6 FOUT). Mirror 1 delivers, but its content is refused (6
    // OK, 7 FOUT). Mirror 2 passes both steps, so a refused file sends the run back to step 6.
    EXPECT_EQ(r.lines,
              (std::vector<std::string>{"1 OK", "2 OK", "3 OK", "4 OK", "5 OK", "6 FOUT", "6 OK",
                                        "7 FOUT", "6 OK", "7 OK", "8 OK", "9 OK"}));
    EXPECT_EQ(readFile(program / "DERo3"), std::string(kNewProgram));
    struct stat st {};
    ASSERT_EQ(::stat((program / "DERo3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);  // the old program's mode
    // The new program was started on its own.
    for (int i = 0; i < 100 && !std::filesystem::exists(program / "gestart"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readFile(program / "gestart"), std::string("nieuw\n"));
    // The new program wrote this file, not the Updater, so it has to go before the listing is
    // compared.
    std::filesystem::remove(program / "gestart");
    EXPECT_EQ(leftovers(), kFolder);

    // Installed once, current from then on: nothing more is fetched.
    const Run again = run();
    // Exit 1 stands for "already current" here, not for a failure: the run stops after the
    // comparison in step 5.
    EXPECT_EQ(again.exit, 1);
    EXPECT_EQ(again.lines.back(), "5 OK");
}

TEST_F(UpdaterFolder, NoGoodMirrorLeavesTheOldProgramAsItWas) {
    // One fault for each mirror: the 404 and the short file both fail in step 6, while the wrong
    // file downloads fully and is caught only in step 7. With no mirror left the run ends with 16.
    for (const char* fault : {"mirror=0&fault=404", "mirror=1&fault=short", "mirror=2&fault=wrong"})
        server->control(std::string("update?") + fault);
    const Run r = run();
    EXPECT_EQ(r.exit, 16);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"1 OK", "2 OK", "3 OK", "4 OK", "5 OK", "6 FOUT",
                                                 "6 FOUT", "6 OK", "7 FOUT"}));
    EXPECT_EQ(readFile(program / "DERo3"), std::string(kOldProgram));
    EXPECT_EQ(leftovers(), kFolder);

    // Documents that are no documents end in the comparison, before any download.
    for (const char* document : {"notxml", "nohash", "noname"}) {
        server->control(std::string("update?reset=1&document=") + document);
        // The first run has already asked the mirrors, so the count is compared with its value
        // before this run and not with zero.
        const size_t fetched = server->requestsTo("/autoupdater/mirror/");
        const Run bad = run();
        EXPECT_EQ(bad.exit, 15) << document;
        EXPECT_EQ(server->requestsTo("/autoupdater/mirror/"), fetched) << document;
    }
}

TEST_F(UpdaterFolder, AKillDuringTheDownloadLosesNothing) {
    server->control("update?mirror=0&fault=hang");
    {
        test::Process p = start();
        // Reading five lines ties the kill to the Updater's progress; the hanging mirror then
        // keeps step 6 from finishing.
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(p.readLine(30000));   // steps 1 to 5
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // inside the download
    }                                                                 // killed
    EXPECT_EQ(readFile(program / "DERo3"), std::string(kOldProgram));
    // The next run clears what the killed one left and installs.
    server->control("update?reset=1");
    EXPECT_EQ(run().exit, 0);
    EXPECT_EQ(readFile(program / "DERo3"), std::string(kNewProgram));
    EXPECT_EQ(leftovers(), kFolder);
}

// A non-empty folder named pzr.tmp can be neither removed by a plain remove nor opened as a file.
// Unlike permission bits, this also holds when the tests run as root.
TEST_F(UpdaterFolder, AFolderItCannotWriteIsToldBeforeAnyDownload) {
    // The download's place is taken by a folder that cannot go.
    std::filesystem::create_directories(program / "pzr.tmp" / "bezet");
    const Run r = run();
    EXPECT_EQ(r.exit, 14);
    EXPECT_EQ(server->requestsTo("/autoupdater/"), 0u);
    EXPECT_EQ(readFile(program / "DERo3"), std::string(kOldProgram));
}

TEST_F(UpdaterFolder, ARunningClientStopsItBeforeAnythingIsTouched) {
    ::setenv("PZR_RUNTIME_DIR", work.path().c_str(), 1);
    // This process plays the client. The variable is set before the lock is taken, with the same
    // value env() gives the Updater, so both look at the same lock.
    InstanceLock client;
    ASSERT_TRUE(client.tryAcquire());
    // A run that got further would clear this file, so finding its text intact shows that step 1
    // ended the run first.
    write("pzr.tmp", "van een vorige keer");
    const Run r = run();
    EXPECT_EQ(r.exit, 11);
    EXPECT_EQ(r.lines, std::vector<std::string>{"1 FOUT"});
    EXPECT_EQ(readFile(program / "pzr.tmp"), std::string("van een vorige keer"));
    EXPECT_EQ(server->requestsTo("/autoupdater/"), 0u);
    // The environment belongs to the whole test process, so the variable is removed again for the
    // tests that follow.
    client.release();
    ::unsetenv("PZR_RUNTIME_DIR");
}

}  // namespace
}  // namespace pzr

namespace pzr {
namespace {

// The client's version check: what the member is told and asked, and when the Updater
// starts.
TEST(VersionCheck, TellsOrOffersAndStartsTheUpdaterNextToTheProgram) {
    // The server announces this hash and the client gets it as its own, so the first check finds
    // the build current.
    const std::string hash = md5Hex("deze build");
    test::TempDir work;
    std::ofstream(work / "nieuw") << "nieuwe build";
    test::RunningDevServer server({"--posts", "5", "--app-hash", hash});
    ASSERT_NE(server.port(), 0);
    ::setenv("PZR_SERVICE_URL", server.url().c_str(), 1);
    test::ProfileFolder folder;
    folder.select("tester");
    folder.writeProfile("tester", "[Login]\nUsername=tester\nPassword=geheim\n");
    test::FakeUi ui;
    Client client(folder.dir.path(), ui, hash);
    ASSERT_TRUE(client.start(false).storeConnected);
    std::vector<std::filesystem::path> started;
    auto check = [&] {
        // The callback only records the path and reports success, so no process is started.
        return checkForNewVersion(client.requests(), ui, folder.dir.path(),
                                  [&](const std::filesystem::path& p) {
                                      started.push_back(p);
                                      return true;
                                  });
    };
    // Drops what the client's start may have shown, so the single message counted below comes from
    // the check.
    ui.messages.clear();
    EXPECT_FALSE(check());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(startsWith(ui.messages[0].text, "Je maakt gebruikt van de meest recente versie"));

    // From here the server offers a file with another hash, which turns the notice into a
    // question.
    ASSERT_EQ(server.control("update?file=" + (work / "nieuw").string()), "OK");
    // Only one answer is queued; the later checks are answered with OK.
    ui.answers = {UiPort::Answer::Cancel};
    EXPECT_FALSE(check());  // not now
    EXPECT_EQ(ui.messages.back().buttons, UiPort::Buttons::OkCancel);
    EXPECT_FALSE(check());  // OK, but there is no Updater
    EXPECT_EQ(ui.messages.back().text, kUpdaterNotStarted);
    // Neither the refusal nor the absent Updater reached the callback.
    EXPECT_TRUE(started.empty());
    // Being there is enough: the file needs no execute permission, since the callback never runs
    // it.
    std::ofstream(folder.dir / "Updater") << "#!/bin/sh\n";
    EXPECT_TRUE(check());
    EXPECT_EQ(started, std::vector<std::filesystem::path>{folder.dir / "Updater"});
}

}  // namespace
}  // namespace pzr
