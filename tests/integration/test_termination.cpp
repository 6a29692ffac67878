#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/files.h"
#include "base/ini.h"
#include "profile/profile.h"
#include "support/process.h"
#include "support/temp_dir.h"

using namespace pzr;
using namespace pzr::test;

// A logout or `kill` ends the client as closing its window does: the settings are saved.
TEST(Termination, SigtermClosesTheWindowAndSavesTheSettings) {
    TempDir dir;
    const auto program = dir / "program";
    // The installation's files, without its programs and members.
    std::filesystem::create_directories(program / "profiles");
    for (const char* sub : {"cache", "languages", "live"})
        std::filesystem::copy(std::filesystem::path(PZR_DIST) / sub, program / sub,
                              std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(std::filesystem::path(PZR_DIST) / "profiles" / "default.grps",
                               program / "profiles" / "default.grps");
    std::ofstream(program / "PZR.pzr") << "[Settings]\nProfile=tester\n";
    const auto profile = program / (profileFileStem("tester") + ".pzr");
    std::ofstream(profile) << "[Login]\nUsername=tester\nPassword=geheim\nDllist=|12|\n"
                              "[Config]\nDoNotRegister=1\nShowDidYouKnow=0\n";

    Process client(DERO3, {},
                   {{"PZR_RUNTIME_DIR", dir.path().string()},
                    {"PZR_HOME", program.string()},
                    {"HOME", (dir / "user").string()},
                    {"XDG_CONFIG_HOME", (dir / "user/.config").string()},
                    {"XDG_DATA_HOME", (dir / "user/.local/share").string()},
                    {"PZR_SERVICE_URL", "http://127.0.0.1:9"},
                    {"QT_QPA_PLATFORM", "offscreen"},
                    {"QTWEBENGINE_DISABLE_SANDBOX", "1"}});
    // Up once the profile is open: its clear password is rewritten protected.
    auto opened = [&] {
        return readFile(profile).value_or("").find("Password=geheim") == std::string::npos;
    };
    for (int i = 0; i < 300 && !opened(); ++i) ::usleep(50000);
    ASSERT_TRUE(opened());
    ::usleep(1500000);  // the window is built after the profile is read
    client.terminate();
    EXPECT_EQ(client.wait(15000), 0);

    const IniFile saved = IniFile::load(profile);
    EXPECT_TRUE(saved.value("WinStat", "Width").has_value());  // written only at closing
    EXPECT_EQ(saved.readString("Login", "Dllist", ""), "|12|");
}
