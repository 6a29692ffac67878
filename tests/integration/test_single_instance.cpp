/*
 * Starts real processes that share one runtime folder and checks that only the first stays up. A
 * later start passes its link on, prints no "READY" and ends with code 0, while the first reports
 * what it received. Each test has its own temporary folder, so tests do not find each other's
 * socket.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/process.h"
#include "support/temp_dir.h"

using namespace pzr::test;

namespace {

std::map<std::string, std::string> envFor(const TempDir& dir) {
    return {{"PZR_RUNTIME_DIR", dir.path().string()},
            {"PZR_HOME", (dir.path() / "home").string()},
            {"HOME", (dir.path() / "user").string()},
            {"XDG_CONFIG_HOME", (dir.path() / "user/.config").string()},
            {"XDG_DATA_HOME", (dir.path() / "user/.local/share").string()},
            {"QT_QPA_PLATFORM", "offscreen"}};
}

}  // namespace

TEST(SingleInstance, LaterStartsHandTheirLinkToTheFirstAndEnd) {
    TempDir dir;
    Process first(HANDOFF_PEER, {}, envFor(dir));
    ASSERT_EQ(first.readLine(), "READY");

    struct Case {
        const char* arg;
        const char* received;
    } cases[] = {
        {"pzr://12345/", "SHOWPOST 12345"},
        {"pzr://12345", "SHOWPOST 1234"},
        {"pzr://reauth", "REAUTH"},
        {"", "RAISE"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        // The empty case means a start with no argument at all, not one with an empty argument.
        if (*c.arg) args.push_back(c.arg);
        Process second(HANDOFF_PEER, args, envFor(dir));
        EXPECT_EQ(second.readLine(), std::nullopt) << "the second start must not start up";
        EXPECT_EQ(second.wait(), 0);
        EXPECT_EQ(first.readLine(), c.received) << c.arg;
    }
}

TEST(SingleInstance, TheFirstIsReplacedCleanlyAfterItEnds) {
    TempDir dir;
    {
        Process first(HANDOFF_PEER, {}, envFor(dir));
        ASSERT_EQ(first.readLine(), "READY");
    }  // killed: its socket file stays behind
    Process next(HANDOFF_PEER, {}, envFor(dir));
    EXPECT_EQ(next.readLine(), "READY");
}

TEST(SingleInstance, ASecondClientStartHandsOverWithoutAWindow) {
    TempDir dir;
    std::filesystem::create_directories(dir / "home");
    Process first(DERO3, {}, envFor(dir));
    // The first client listens once its socket exists.
    for (int i = 0; i < 300 && !std::filesystem::exists(dir / "PlazorineV37.sock"); ++i)
        ::usleep(50000);
    ASSERT_TRUE(std::filesystem::exists(dir / "PlazorineV37.sock"));

    Process second(DERO3, {"pzr://12345/"}, envFor(dir));
    EXPECT_EQ(second.wait(15000), 0);
    EXPECT_EQ(first.wait(100), std::nullopt);  // the first one keeps running
}
