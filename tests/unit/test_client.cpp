#include <gtest/gtest.h>

#include <fstream>

#include "base/ini.h"
#include "client/client.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

using namespace pzr;

namespace {

// A program folder with a selected member and its data folder.
struct ClientFolder {
    test::IsolatedHome home;
    test::TempDir dir;
    test::FakeUi ui;

    ClientFolder() {
        std::filesystem::create_directories(dir / "profiles");
        std::filesystem::create_directories(dir / "cache");
        std::ofstream(dir / "PZR.pzr") << "[Settings]\nProfile=ida\n";
        std::ofstream(dir.path() / (CP("ida") + ".pzr"))
            << "[Login]\nUsername=ida\nPassword=pw\n[Config]\nDoNotRegister=1\n";
    }
};

}  // namespace

// A link the program starts with takes the path of a handed-over one.
TEST(Client, StartUpLinkIsTakenAsAHandedOverOne) {
    for (bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "at start-up" : "handed over");
        ClientFolder f;
        Client client(f.dir.path(), f.ui, "");
        HeadlessBrowseView view;
        client.browser().attachView(view);
        ASSERT_TRUE(client.start(false).storeConnected);
        const HandOff link{HandOff::Kind::ShowPost, 4321};
        EXPECT_FALSE(client.showFirstList(atStart ? std::optional(link) : std::nullopt));
        if (!atStart) client.handOff(link);
        EXPECT_EQ(view.search, "4321");
        EXPECT_EQ(client.browser().CurrentHeader(), kSearchResultsHeader);
    }
}

TEST(Client, ShutDownSavesSettingsAndRemovesOnlyTemporaryFiles) {
    ClientFolder f;
    std::ofstream(f.dir / "cache" / "page.tmp") << "x";
    std::ofstream(f.dir / "cache" / "post.html") << "x";
    {
        Client client(f.dir.path(), f.ui, "");
        ASSERT_TRUE(client.start(false).storeConnected);
        client.profile().settings().Dllist = "|5*1|";
        client.forcedShutDown({});
        EXPECT_TRUE(std::filesystem::exists(f.dir / "cache" / "page.tmp"));  // forced: kept
        client.shutDown([](IniFile& ini) { ini.writeInteger("WinStat", "Width", 640); });
    }
    EXPECT_FALSE(std::filesystem::exists(f.dir / "cache" / "page.tmp"));
    EXPECT_TRUE(std::filesystem::exists(f.dir / "cache" / "post.html"));
    Profile again(f.dir.path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.settings().Dllist, "|5*1|");
    EXPECT_EQ(again.settings().Width, 640);
}
