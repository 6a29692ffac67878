/*
 * Runs a whole Client against a profile folder made for each test and checks start-up links,
 * opening profiles, shutting down and the refusal of a key folder that others can write to. The
 * folder is filled first and one or more clients are then opened on it. A later client, a fresh
 * Profile or a plain read of the file shows what reached the disk. Texts for the user land in the
 * folder's FakeUi, which gathers them across the clients of one test, so the order in which
 * clients are opened matters to the message checks.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base/files.h"
#include "base/ini.h"
#include "base/secret.h"
#include "client/client.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"

using namespace pzr;

namespace {

// A program folder with a selected member (password in the clear, as older files
// have it) and a cache folder.
struct ClientFolder : test::ProfileFolder {
    // Shared by the clients of one test, so message counts run on: the refused key test expects
    // one message after the second client and two after the third.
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
        // A new folder and client for each round, so the second route cannot pass on state left by
        // the first.
        ClientFolder f;
        Client client(f.dir.path(), f.ui, "");
        HeadlessBrowseView view;
        client.browser().attachView(view);
        ASSERT_TRUE(client.start(false).storeConnected);
        const HandOff link{HandOff::Kind::ShowPost, 4321};
        // False in both rounds: with a link given, and without one when the link follows through
        // handOff. Either way the post number must end up as the search text.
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
        // The scope closes the first client before the file is read, so the comparison is with
        // what it left behind.
        Client client(f.dir.path(), f.ui, "");
        ASSERT_TRUE(client.openProfile().profileLoaded);
        EXPECT_TRUE(client.profile().connection().Password == "pw");
    }
    const std::string once = readFile(file).value_or("");
    EXPECT_TRUE(once.find("Password=pw") == std::string::npos);
    // Taken after the first client's rewrite. Equal contents alone would not show a second write
    // of the same bytes, so the time is compared as well.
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
        // Set in memory only. The fresh Profile below finds it just because shutting down writes
        // the settings.
        client.profile().settings().Dllist = "|5*1|";
        client.forcedShutDown({});
        EXPECT_TRUE(std::filesystem::exists(f.dir / "cache" / "page.tmp"));  // forced: kept
        // The callback adds its own values to the profile being saved; Width comes back as a
        // setting, which shows both went into one file.
        client.shutDown([](IniFile& ini) { ini.writeInteger("WinStat", "Width", 640); });
    }
    EXPECT_FALSE(std::filesystem::exists(f.dir / "cache" / "page.tmp"));
    EXPECT_TRUE(std::filesystem::exists(f.dir / "cache" / "post.html"));
    Profile again(f.dir.path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.settings().Dllist, "|5*1|");
    EXPECT_EQ(again.settings().Width, 640);
}

// A key folder others may write to: the protected password reads as empty and the user
// is told why; a clear one stays as it is; saving refuses with the reason and writes
// nothing.
TEST(Client, ARefusedKeyIsToldAndNothingIsDecryptedOrWritten) {
    ClientFolder f;
    std::filesystem::copy_file(std::filesystem::path(PZR_DIST_DIR) / "profiles" / "default.grps",
                               f.dir / "profiles" / "default.grps");
    {
        Client client(f.dir.path(), f.ui, "");
        ASSERT_TRUE(client.openProfile().profileLoaded);  // protects "pw" with the key
    }
    // Must be quiet up to here, or the counts below shift. The streamed text is evaluated only
    // when the check fails, so an empty list is not indexed.
    ASSERT_TRUE(f.ui.messages.empty()) << f.ui.messages[0].text;
    f.writeProfile("bob", "[Login]\nUsername=bob\nPassword=clear\n[Config]\nDoNotRegister=1\n");
    // Comes after the first client, which needed a usable key to protect "pw". Mode 0777 gives
    // others write access, and from here the key is refused.
    ASSERT_EQ(::chmod(secretKeyDir().c_str(), 0777), 0);
    const std::string why =
        "de sleutelmap " + secretKeyDir().string() + " is schrijfbaar voor anderen";
    auto storedPassword = [&](const char* user) {
        return IniFile::load(f.profileFile(user)).readString("Login", "Password", "");
    };
    // Both are taken before the refusal, so the later comparisons show that neither ida's stored
    // password nor bob's file changed.
    const std::string protectedPassword = storedPassword("ida"), clearFile = f.profileText("bob");

    Client client(f.dir.path(), f.ui, "");
    ASSERT_TRUE(client.openProfile().profileLoaded);
    EXPECT_TRUE(client.profile().connection().Password.empty());
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, kPasswordUnreadable + why + kPasswordUnreadableHint);
    EXPECT_EQ(f.ui.messages[0].icon, UiPort::Icon::Warning);

    ConfigValues v = client.configForm().load("Ida", client.tables().GroupTable);
    v.password = "nieuw";
    // The error comes back as the return value, and the new password reaches the file in no form:
    // the protected one from before is still there.
    EXPECT_EQ(client.saveConfiguration(v),
              "De instellingen konden niet worden opgeslagen: het wachtwoord kan niet beveiligd "
              "worden opgeslagen: " +
                  why);
    EXPECT_TRUE(storedPassword("ida") == protectedPassword);

    f.select("bob");
    // Bob's clear password needs no key to be read, so it stays usable; only the rewrite into
    // protected form fails, which gives the second message.
    Client other(f.dir.path(), f.ui, "");
    ASSERT_TRUE(other.openProfile().profileLoaded);
    EXPECT_TRUE(other.profile().connection().Password == "clear");  // an older file's
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[1].text,
              std::string(kProfileNotUpdated) +
                  "het wachtwoord kan niet beveiligd worden opgeslagen: " + why + ".");
    EXPECT_EQ(f.profileText("bob"), clearFile);
}
