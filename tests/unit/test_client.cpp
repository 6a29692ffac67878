#include <gtest/gtest.h>

#include <fstream>

#include "base/files.h"
#include "base/ini.h"
#include "client/client.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"

using namespace pzr;

namespace {

// A program folder with a selected member (password in the clear, as older files
// have it) and a cache folder.
struct ClientFolder : test::ProfileFolder {
    test::FakeUi ui;

    ClientFolder() {
        std::filesystem::create_directories(dir / "cache");
        select("ida");
        writeProfile("ida", "[Login]\nUsername=ida\nPassword=pw\n[Config]\nDoNotRegister=1\n");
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

// Opening protects a clear password once; a file without one is not written again.
TEST(Client, OpeningRewritesTheProfileOnlyForAClearPassword) {
    ClientFolder f;
    const auto file = f.profileFile("ida");
    {
        Client client(f.dir.path(), f.ui, "");
        ASSERT_TRUE(client.openProfile().profileLoaded);
        EXPECT_TRUE(client.profile().connection().Password == "pw");
    }
    const std::string once = readFile(file).value_or("");
    EXPECT_TRUE(once.find("Password=pw") == std::string::npos);
    const auto stamp = std::filesystem::last_write_time(file);
    Client again(f.dir.path(), f.ui, "");
    ASSERT_TRUE(again.openProfile().profileLoaded);
    EXPECT_TRUE(again.profile().connection().Password == "pw");
    EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
    EXPECT_EQ(readFile(file).value_or(""), once);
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
