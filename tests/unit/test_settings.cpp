/*
 * Covers settings from the ini text to the opened profile. The Settings tests parse text in memory
 * and check defaults, limits and what is written back. The Profile tests put a selector and
 * profile file in a temporary program folder, call load, change or save values, and often load a
 * second Profile to see what really reached the disk. The last tests run openStoredProfile, which
 * needs a user name before it can connect the store and place the newsgroup file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/files.h"
#include "base/ini.h"
#include "base/md5.h"
#include "base/secret.h"
#include "client/stored_profile.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/post_store.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"
#include "support/temp_dir.h"

using namespace pzr;

namespace {

using ProgramFolder = test::ProfileFolder;

}  // namespace

TEST(Profile, CodeIgnoresLetterCase) {
    EXPECT_EQ(profileFileStem("Alice"), profileFileStem("alice"));
    // The name is upper-cased and hashed, and 15 hex digits are taken from the fourth on. The stem
    // therefore does not show the user name.
    EXPECT_EQ(profileFileStem("Alice"), "profiles/" + md5Hex("ALICE").substr(3, 15));
    EXPECT_NE(profileFileStem("Alice"), profileFileStem("Bob"));
    // Only ASCII letters change case; the digest is over the Windows-1252 bytes.
    EXPECT_EQ(profileFileStem("josé"), "profiles/" + md5Hex("JOS\xE9").substr(3, 15));
}

TEST(Settings, ClampsAndDefaults) {
    // Numbers outside the range move to the nearest limit: 5 posts per page becomes 10, 500
    // becomes 100, and -30 days becomes 7. Text that is no whole number, such as "12x", gives the
    // default instead, not a limit.
    struct Case {
        const char* text;
        int postsPerPage, maxPostsN, cleanUpN;
    } cases[] = {
        {"", 50, 500, 28},
        {"PostsPerPage=5\nMaxPostsN=5000\nCleanUpN=0\n", 10, 2000, 7},  // 0 would empty the store
        {"PostsPerPage=500\nMaxPostsN=2000\nCleanUpN=-30\n", 100, 2000, 7},
        {"PostsPerPage=abc\nMaxPostsN=12x\nCleanUpN=x\n", 50, 500, 28},
        {"PostsPerPage=75\nMaxPostsN=300\nCleanUpN=365\n", 75, 300, 365},
    };
    for (const auto& c : cases) {
        Settings s = readSettings(IniFile::parse(std::string("[Config]\n") + c.text));
        EXPECT_EQ(s.PostsPerPage, c.postsPerPage) << c.text;
        EXPECT_EQ(s.MaxPostsN, c.maxPostsN) << c.text;
        EXPECT_EQ(s.CleanUpN, c.cleanUpN) << c.text;
    }
    // Has no sections at all, so every value below is a default.
    Settings d = readSettings(IniFile{});
    EXPECT_TRUE(d.ViewProgress && d.DisableNew && d.UpdRating && d.KeepPW && d.HideTB);
    EXPECT_FALSE(d.NewBold || d.UpdOnStartup || d.Kill || d.New || d.vis8 || d.vis9);
    EXPECT_EQ(d.Rating, 100);
    EXPECT_EQ(d.CleanUpN, 28);
    EXPECT_EQ(d.Lettergrootte, 12);
    EXPECT_EQ(d.MailCheck, "0");
    // Empty means that no width was ever stored, which a plain number could not tell apart from a
    // real value.
    EXPECT_FALSE(d.Width.has_value());
}

TEST(Settings, LettergrootteIsReadWithinTheRangeTheFontSizesTake) {
    // The range is 5 to 72 and must be applied before the value is narrowed to int. 2147483648 is
    // one more than a 32-bit int holds; narrowed first it would turn negative and end at 5 instead
    // of 72. Text that is no number gives 12.
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"12", 12},
        {"20", 20},
        {"5", 5},
        {"72", 72},
        {"4", 5},
        {"73", 72},
        {"0", 5},
        {"1200000000", 72},
        {"-2147483648", 5},
        {"2147483648", 72},
        {"-9223372036854775808", 5},
        {"9223372036854775807", 72},
        {"abc", 12},
    };
    for (const auto& c : cases) {
        Settings s =
            readSettings(IniFile::parse(std::string("[Config]\nLettergrootte=") + c.value + "\n"));
        EXPECT_EQ(s.Lettergrootte, c.expected) << c.value;
    }
}

TEST(Settings, ConfigSectionRoundTripsAndClampsOnSave) {
    Settings s;
    s.PostsPerPage = 500;
    s.NewBold = true;
    s.GlobalFilter = "a;b";
    IniFile ini = IniFile::parse("[Config]\nUnknownKey=kept\n");
    // Writes into the existing ini instead of building a new one, so keys it does not know
    // survive. The limits apply here as well: 500 is stored as 100.
    writeConfigSection(ini, s);
    EXPECT_EQ(ini.readInteger("Config", "PostsPerPage", 0), 100);
    EXPECT_EQ(ini.readString("Config", "UnknownKey", ""), "kept");
    Settings back = readSettings(ini);
    EXPECT_TRUE(back.NewBold);
    EXPECT_EQ(back.GlobalFilter, "a;b");
    EXPECT_EQ(back.Rating, 100);
}

TEST(Settings, ProxyPortIsReadLeniently) {
    // Unlike the numbers in the Config section, the port may have a space in front and letters
    // behind: the leading digits count, giving 8080.
    auto c = readConnection(IniFile::parse("[Proxy]\nServer=proxy.local\nPort= 8080abc\n"), true);
    EXPECT_EQ(c.Server, "proxy.local");
    EXPECT_EQ(c.Port, 8080);
}

TEST(Profile, FirstStartWithoutSelectorLoadsNothing) {
    ProgramFolder pf;
    // No user has been selected in this folder, so load returns false. The data file path is then
    // empty and the settings keep their defaults.
    Profile p(pf.dir.path());
    EXPECT_FALSE(p.load());
    EXPECT_FALSE(p.hasUser());
    EXPECT_TRUE(p.dataFile(".pzrdb").empty());
    EXPECT_EQ(p.settings().Rating, 100);
}

TEST(Profile, KeepPWDecidesWhetherThePasswordIsRead) {
    ProgramFolder pf;
    pf.select("alice");
    for (bool keep : {true, false}) {
        // The password is in the file both times; only KeepPW differs. With 0 the user name is
        // still read but the password stays empty.
        pf.writeProfile("alice",
                        std::string("[Config]\nKeepPW=") + (keep ? "1" : "0") +
                            "\n[Login]\nUsername=Alice\nPassword=" + *protectSecret("pw-1") + "\n");
        Profile p(pf.dir.path());
        ASSERT_TRUE(p.load());
        EXPECT_EQ(p.userName(), "Alice");
        EXPECT_TRUE(p.connection().Password == (keep ? "pw-1" : "")) << "KeepPW=" << keep;
    }
}

TEST(Profile, SaveRegLeavesNoPasswordInTheClear) {
    ProgramFolder pf;
    pf.select("alice");
    // Both passwords are in clear text, and the PostSettings section is there to show that saving
    // keeps what it does not handle.
    pf.writeProfile("alice",
                    "[Login]\nUsername=alice\nPassword=clear-pw\n[Proxy]\nPassword=proxy-pw\n"
                    "[PostSettings]\nSomething=kept\n");
    Profile p(pf.dir.path());
    ASSERT_TRUE(p.load());
    EXPECT_TRUE(p.connection().Password == "clear-pw");  // old files still work

    // The callback adds its own values to the ini before it is saved, so they reach the disk along
    // with the settings. The window width is one of them and is read back below.
    ASSERT_TRUE(
        p.saveRunningValues([](IniFile& ini) { ini.writeInteger("WinStat", "Width", 900); }));
    const std::string text = pf.profileText("alice");
    EXPECT_TRUE(text.find("clear-pw") == std::string::npos);
    EXPECT_TRUE(text.find("proxy-pw") == std::string::npos);
    EXPECT_NE(text.find("Something=kept"), std::string::npos);

    // A second object has only the file to go by, so matching passwords prove that the protected
    // forms on disk can be read again.
    Profile again(pf.dir.path());
    ASSERT_TRUE(again.load());
    EXPECT_TRUE(again.connection().Password == "clear-pw");
    EXPECT_TRUE(again.connection().ProxyPassword == "proxy-pw");
    EXPECT_EQ(again.settings().Width, 900);
}

TEST(Profile, SaveRegStoresTheCatchUpPointOnlyWhenAsked) {
    ProgramFolder pf;
    pf.select("bob");
    for (bool catchUp : {false, true}) {
        // LastCheck and Cutoff start out different, so a copy is visible. With CatchUpOnExit=1
        // saving sets Cutoff to 1700000000; with 0 it stays 5. Dllist is saved either way.
        pf.writeProfile("bob", std::string("[Config]\nCatchUpOnExit=") + (catchUp ? "1" : "0") +
                                   "\n[General]\nLastCheck=1700000000\nCutoff=5\n");
        Profile p(pf.dir.path());
        ASSERT_TRUE(p.load());
        p.settings().Dllist = "|1|2|";
        ASSERT_TRUE(p.saveRunningValues());
        IniFile ini = IniFile::load(p.profileFile());
        EXPECT_EQ(ini.readInteger("General", "Cutoff", 0), catchUp ? 1700000000 : 5);
        EXPECT_EQ(ini.readString("Login", "Dllist", ""), "|1|2|");
    }
}

TEST(Profile, SetWritesEachKindUnderTheKeyItIsReadFrom) {
    ProgramFolder pf;
    pf.select("bob");
    pf.writeProfile("bob", "[Config]\nRating=40\n[Login]\nUsername=bob\n");
    Profile p(pf.dir.path());
    ASSERT_TRUE(p.load());
    // One call for each value type: int, bool, 64-bit integer and string. The file is written
    // straight away, without a later save.
    ASSERT_TRUE(p.set(&Settings::SortMode, 3));
    ASSERT_TRUE(p.set(&Settings::vis9, true));
    // Far too large for 32 bits, so narrowing anywhere on the way to the file and back would show.
    ASSERT_TRUE(p.set(&Settings::Optimization, int64_t(1700000000123)));
    ASSERT_TRUE(p.set(&Settings::Dllist, std::string("|7|8*2|")));
    EXPECT_EQ(p.settings().SortMode, 3);  // the running value follows
    // The section depends on the member: these two are not under Config. Writing and reading must
    // agree on it, or a stored value would never be found again.
    EXPECT_EQ(settingKey(&Settings::Dllist).section, "Login");
    EXPECT_EQ(settingKey(&Settings::MailCheck).section, "General");

    Profile again(pf.dir.path());
    ASSERT_TRUE(again.load());
    const Settings& s = again.settings();
    EXPECT_EQ(s.SortMode, 3);
    EXPECT_TRUE(s.vis9);
    EXPECT_EQ(s.Optimization, 1700000000123);
    EXPECT_EQ(s.Dllist, "|7|8*2|");
    EXPECT_EQ(s.Rating, 40);  // the rest of the file stays
    EXPECT_EQ(again.userName(), "bob");
}

TEST(Profile, ReadsAWindows1252ProfileFile) {
    ProgramFolder pf;
    // The selector holds the single byte E9, while writeProfile gets the name in UTF-8. Both have
    // to lead to the same profile file, or load would find nothing.
    pf.select("jos\xE9");  // the selector of an older installation
    pf.writeProfile("josé",
                    "[Login]\r\nUsername=jos\xE9\r\n[Config]\r\nGlobalFilter=caf\xE9;xxx\r\n");
    Profile p(pf.dir.path());
    ASSERT_TRUE(p.load());
    EXPECT_EQ(p.userName(), "josé");
    EXPECT_EQ(p.settings().GlobalFilter, "café;xxx");
}

TEST(openStoredProfile, ConnectsTheStoreAndPlacesTheNewsgroupFile) {
    ProgramFolder pf;
    pf.select("dave");
    std::filesystem::create_directories(pf.dir / "profiles");
    // Builds the default newsgroup file that openStoredProfile gives a user who has none yet. It
    // must be complete and closed before that call.
    CacheTable groups(groepenDef());
    groups.setFile(pf.dir / "profiles" / "default.grps");
    groups.open();
    size_t r = groups.appendRow();
    groups.setValue(r, "ID", "123456789");
    groups.setValue(r, "Naam", "alt.binaries.test");
    ASSERT_TRUE(groups.close());

    Profile p(pf.dir.path());
    PostStore store;
    CacheTables tables;
    test::FakeUi ui;
    StoredProfile res = openStoredProfile(p, store, tables, ui);
    EXPECT_TRUE(res.profileLoaded && res.storeConnected && res.groupsReady);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(p.dataFile(".pzrdb")));
    // Reads the placed file back into GroupTable, which shows that it is usable and not merely
    // present.
    ASSERT_TRUE(ReadData(tables, ui));
    ASSERT_EQ(tables.GroupTable.size(), 1u);
    EXPECT_EQ(tables.GroupTable[0].id, "12345");  // identifiers are cut to five characters
    EXPECT_EQ(tables.GroupTable[0].name, "alt.binaries.test");
}

TEST(openStoredProfile, MissingTemplateAndUnwritableFolderGiveClearMessages) {
    {
        // No default.grps is made here. The store connects all the same, and the missing file
        // costs one message and groupsReady.
        ProgramFolder pf;
        pf.select("erin");
        Profile p(pf.dir.path());
        PostStore store;
        CacheTables tables;
        test::FakeUi ui;
        StoredProfile res = openStoredProfile(p, store, tables, ui);
        EXPECT_TRUE(res.storeConnected);
        EXPECT_FALSE(res.groupsReady);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, kDefaultGroupsMissing);
    }
    {
        // The program folder sits under a regular file: nothing can be created.
        test::IsolatedHome home;
        test::TempDir dir;
        // Permissions would not stop root, but nobody can make a folder below a regular file, so
        // this fails for every user.
        std::ofstream(dir / "file") << "x";
        const auto folder = dir / "file" / "pzr";
        Profile p(folder);
        // With the name set by hand, profileLoaded is true although there is no profile file to
        // read. The failure is thus left to the store.
        p.connection().Username = "frank";  // known from an earlier step
        PostStore store;
        CacheTables tables;
        test::FakeUi ui;
        StoredProfile res = openStoredProfile(p, store, tables, ui);
        EXPECT_TRUE(res.profileLoaded);
        EXPECT_FALSE(res.storeConnected);
        // At least one, as later steps may add messages of their own; the store's must come first.
        ASSERT_GE(ui.messages.size(), 1u);
        // rfind with position 0 tests for a prefix, so any detail after the fixed text does not
        // matter.
        EXPECT_EQ(ui.messages[0].text.rfind(kStoreOpenFailed, 0), 0u);
        std::string error;
        // Saving without a callback must also fail in this folder, and say why in error.
        EXPECT_FALSE(p.saveRunningValues({}, &error));
        EXPECT_FALSE(error.empty());
    }
}
