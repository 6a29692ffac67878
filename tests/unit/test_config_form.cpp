// The configuration: reading a profile into the form, its checks, what saving writes,
// and taking another profile, deleting or resetting one without mixing their files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "base/ini.h"
#include "client/client.h"
#include "config/config_form.h"
#include "store/cache_tables.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"

using namespace pzr;

namespace {

// A program folder with one selected profile whose values the form cannot all show: 600 and 30 are
// not in its lists and 500 posts a page is above the maximum. Groepsfilter names group 2 as
// hidden.
struct ConfigFolder : test::ProfileFolder {
    test::FakeUi ui;
    ConfigFolder() {
        std::filesystem::create_directories(dir / "cache");
        std::filesystem::create_directories(dir / "profiles");
        std::filesystem::copy_file(
            std::filesystem::path(PZR_DIST_DIR) / "profiles" / "default.grps",
            dir / "profiles" / "default.grps");
        select("ida");
        writeProfile("ida",
                     "[Login]\nUsername=Ida\nPassword=pw\n[Config]\nDoNotRegister=1\n"
                     "MaxPostsN=600\nCleanUpN=30\nPostsPerPage=500\nGroepsfilter=|2|\n");
    }
    // A new form on each call, so a load after a save shows what the files hold and not what an
    // earlier form remembered.
    ConfigForm form() const { return ConfigForm(dir.path()); }
    IniFile ini(const std::string& user) const { return IniFile::load(profileFile(user)); }
};

// The files of the profile folder this process holds open.
std::vector<std::string> openProfileFiles(const std::filesystem::path& folder) {
    std::vector<std::string> open;
    std::error_code ec;
    // Each entry is a link to an open file, and Linux adds "(deleted)" to the target when the file
    // is gone. With the error code given, a folder that cannot be read yields an empty list
    // instead of an exception.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const auto target = std::filesystem::read_symlink(fd.path(), ec).string();
        // An entry that cannot be read is passed over, as a descriptor may close while the folder
        // is being walked.
        if (!ec && target.find(folder.string()) != std::string::npos) open.push_back(target);
    }
    return open;
}

}  // namespace

TEST(ConfigForm, NamesAreCheckedAsTheDialogDoes) {
    // No message means the name is accepted. The password is filled in for these rows, so the name
    // alone decides; the empty password has its own check below.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"jan", std::nullopt},
        {"Jan de Vries (2)", std::nullopt},
        {"ja@n", std::string(kInvalidNameCharacter) + "@\n"},
        {"a@b#c", std::string(kInvalidNameCharacter) + "#\n"},  // the last one is named
        {"josé", std::string(kInvalidNameCharacter) + "é\n"},   // a whole character
        {"", std::string(kNameAndPasswordNeeded)},
    };
    for (const auto& [name, message] : cases) {
        ConfigValues v;
        v.userName = name;
        v.password = "pw";
        EXPECT_EQ(ConfigForm::check(v), message) << name;
    }
    ConfigValues noPassword;
    noPassword.userName = "jan";
    EXPECT_EQ(ConfigForm::check(noPassword), std::string(kNameAndPasswordNeeded));
    EXPECT_EQ(ConfigForm::profileName("jan"), "Jan");
    // An 80 character name is cut to 51, the longest a profile name gets.
    EXPECT_EQ(ConfigForm::profileName(std::string(80, 'x')).size(), 51u);
}

TEST(ConfigForm, LoadShowsWhatTheCombosCanAndSaveWritesIt) {
    ConfigFolder f;
    const std::vector<GroupEntry> groups{{"1", "alt.binaries.een"}, {"2", "alt.binaries.twee"}};
    ConfigValues v = f.form().load("ida", groups);
    EXPECT_EQ(v.password, "pw");
    EXPECT_EQ(v.maxPostsItem, kDefaultMaxPostsItem);  // 600 is no choice: "500"
    // No item is selected, because 30 is not on offer. This is unlike MaxPostsN, which falls back
    // to its default item.
    EXPECT_EQ(v.cleanUpItem, -1);
    EXPECT_EQ(v.settings.PostsPerPage, 100);
    ASSERT_EQ(v.groups.size(), 2u);
    // The filter lists the hidden groups, not the shown ones: |2| leaves group 1 visible. Turning
    // both around below therefore saves |1|.
    EXPECT_TRUE(v.groups[0].visible);
    EXPECT_FALSE(v.groups[1].visible);

    // Saving under another name makes a second profile; ida's file stays, as the list of names
    // shows. The 30 for CleanUpN travels along in the values, since no item was chosen to replace
    // it.
    v.userName = "jan";
    v.groups[0].visible = false;
    v.groups[1].visible = true;
    ASSERT_TRUE(f.form().save(v));
    // Saving writes the name back in the form used for the profile, so the values match the file
    // afterwards.
    EXPECT_EQ(v.userName, "Jan");
    const IniFile jan = f.ini("Jan");
    EXPECT_EQ(jan.readString("Login", "Username", ""), "Jan");
    EXPECT_EQ(jan.readString("Config", "MaxPostsN", ""), "500");
    EXPECT_EQ(jan.readString("Config", "CleanUpN", ""), "30");  // set by hand: kept
    EXPECT_EQ(jan.readString("Config", "PostsPerPage", ""), "100");
    EXPECT_EQ(jan.readString("Config", "Groepsfilter", ""), "|1|");
    EXPECT_NE(jan.readString("Login", "Password", ""), "pw") << "stored protected";
    // Saving also selects the profile, so the next start opens Jan.
    EXPECT_EQ(IniFile::load(f.dir / "PZR.pzr").readString("Settings", "Profile", ""), "Jan");
    EXPECT_EQ(f.form().profileNames(), (std::vector<std::string>{"Ida", "Jan"}));
    // The stored form differs from "pw" but can be turned back, which a login needs.
    EXPECT_EQ(f.form().load("Jan", groups).password, "pw");

    // Proxy login: kept while asked for, gone when not.
    v.proxyAuth = true;
    v.proxyUser = "px";
    v.proxyPassword = "geheim";
    ASSERT_TRUE(f.form().save(v));
    EXPECT_EQ(f.form().load("Jan", groups).proxyPassword, "geheim");
    // Both keys are removed from the file, although the values still hold the name and password.
    v.proxyAuth = false;
    ASSERT_TRUE(f.form().save(v));
    EXPECT_FALSE(f.ini("Jan").hasKey("Proxy", "Password"));
    EXPECT_FALSE(f.ini("Jan").hasKey("Proxy", "Username"));
}

TEST(ConfigForm, DeletingAnotherProfileKeepsTheOneChosen) {
    ConfigFolder f;
    f.writeProfile("bob", "[Login]\nUsername=Bob\n");
    f.form().deleteAccount("Bob");
    EXPECT_FALSE(std::filesystem::exists(f.profileFile("bob")));
    EXPECT_EQ(f.form().selectedProfile(), "ida");
    // Case does not matter in the match with the selected "ida". This time the profile in use is
    // deleted, so the selector has to let go of its name.
    f.form().deleteAccount("IDA");
    EXPECT_EQ(IniFile::load(f.dir / "PZR.pzr").readString("Settings", "Profile", "?"), "");
}

TEST(ConfigForm, AForgottenPasswordLeavesTheFileButNotTheRunningClient) {
    ConfigFolder f;
    Client client(f.dir.path(), f.ui, "");
    ASSERT_TRUE(client.start(false).storeConnected);
    ConfigValues v = client.configForm().load("Ida", client.tables().GroupTable);
    // Only the file forgets the password. The client that runs keeps its copy, because it still
    // has to log in with it during this session.
    v.settings.KeepPW = false;
    // No value means saved; otherwise the optional holds the text for the user.
    ASSERT_EQ(client.saveConfiguration(v), std::nullopt);
    EXPECT_FALSE(f.ini("Ida").hasKey("Login", "Password"));
    EXPECT_EQ(client.profile().connection().Password, "pw");
    EXPECT_TRUE(client.loggedIn());
    // The next opening of the dialog shows no password.
    EXPECT_EQ(client.configForm().load("Ida", {}).password, "");
}

TEST(ConfigForm, ReadingAgainKeepsWhatLivesInMemoryAndTheProfileInUse) {
    ConfigFolder f;
    f.writeProfile("bob", "[Login]\nUsername=Bob\nPassword=b\nDllist=|7*1|\n");
    Client client(f.dir.path(), f.ui, "");
    ASSERT_TRUE(client.start(false).storeConnected);
    // A downloaded list and a quick filter live in memory until they are written.
    client.profile().settings().Dllist = "|9*2|";
    client.profile().settings().New = true;
    // Reading again must go by the profile in use and not by the selector; following it would load
    // Bob and his list |7*1| into Ida's session.
    f.select("bob");  // another program changed the selector meanwhile
    client.rereadSettings();
    EXPECT_EQ(client.profile().userName(), "Ida");
    // The file has no such list for Ida, so reading it back without care would lose what was only
    // in memory.
    EXPECT_EQ(client.watchlist().text(), "|9*2|");
    EXPECT_TRUE(client.profile().settings().New);

    // Loaded before the list changes, so these values are older than the client's. Saving them
    // must not put the earlier list back.
    ConfigValues v = client.configForm().load("Ida", client.tables().GroupTable);
    client.profile().settings().Dllist = "|10*3|";
    ASSERT_EQ(client.saveConfiguration(v), std::nullopt);
    EXPECT_EQ(client.watchlist().text(), "|10*3|");

    // Not while a request waits: the store would be opened again under it.
    client.activity().requestBusy = true;
    // Saving is refused with a text and deleting with false, and the file is still there
    // afterwards: the check comes before anything is changed.
    EXPECT_EQ(client.saveConfiguration(v), std::string(kProfileBusy));
    EXPECT_FALSE(client.deleteAccount("Ida"));
    EXPECT_TRUE(std::filesystem::exists(f.profileFile("ida")));
}

TEST(ConfigForm, AnotherUserTakesItsOwnStoreAndWatchlist) {
    ConfigFolder f;
    f.writeProfile("bob", "[Login]\nUsername=Bob\nPassword=b\nDllist=|7*1|\n");
    Client client(f.dir.path(), f.ui, "");
    ASSERT_TRUE(client.start(false).storeConnected);
    // Gives ida a list of |5*1| in memory. It has to reach ida's own file before the switch, or it
    // would be lost or end up with Bob.
    client.watchlist().toggle("5");
    client.store().exec({"INSERT INTO PZRPosts (ID, Title) VALUES (5, 'van ida')", {}});
    // Copied now, as store() refers to another file after the switch.
    const auto idaStore = client.store().file();

    // Loading only fills the form; the client changes user when these values are saved.
    ConfigValues bob = client.configForm().load("Bob", client.tables().GroupTable);
    bob.password = "b";
    ASSERT_EQ(client.saveConfiguration(bob), std::nullopt);
    EXPECT_EQ(client.profile().userName(), "Bob");
    EXPECT_NE(client.store().file(), idaStore);
    EXPECT_EQ(client.watchlist().text(), "|7*1|");
    // The comment tables have to move along with the store, or Bob would read and write ida's
    // cache.
    EXPECT_EQ(client.tables().ForumDb.file(), client.profile().dataFile(".forum"));
    EXPECT_EQ(f.ini("ida").readString("Login", "Dllist", ""), "|5*1|") << "kept in its own file";
    // Row ID 0 is the no-results row. Post 5 exists only in ida's store, so its row would show
    // that the old list was left standing.
    EXPECT_TRUE(client.browser().rows().empty() || client.browser().rows().front().ID == 0);
}

TEST(ConfigForm, DeletingOrResettingTheProfileInUseLeavesNothingOfItOpen) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "delete");
        ConfigFolder f;
        Client client(f.dir.path(), f.ui, "");
        ASSERT_TRUE(client.start(false).storeConnected);
        client.store().exec({"INSERT INTO PZRPosts (ID, Title) VALUES (5, 'weg')", {}});
        // Fills the list from the store first, so there are rows that have to disappear.
        client.browser().BuildList("X", "", "Overzicht");
        // Kept beforehand, since after a delete the client has no store to ask.
        const auto oldStore = client.store().file();

        reset ? client.resetAccount("Ida") : client.deleteAccount("Ida");
        // A file that is removed but still open would mean the client goes on using the old data,
        // and writes to it would be lost.
        for (const std::string& open : openProfileFiles(f.dir.path()))
            EXPECT_EQ(open.find("(deleted)"), std::string::npos) << open;
        if (reset) {
            EXPECT_TRUE(client.store().connected());
            // The path is the same but the store is a new, empty one, and the list has been built
            // again from it.
            EXPECT_EQ(client.store().file(), oldStore);
            EXPECT_EQ(client.browser().rows().size(), 1u);
            EXPECT_EQ(client.browser().rows().front().ID, 0) << "only the no-results row";
            EXPECT_TRUE(f.ini("ida").hasSection("Filter_2"));
            EXPECT_EQ(f.ui.notices.back(),
                      (std::pair<std::string, std::string>{"succes", kResetDone}));
        } else {
            // After a delete no user is left, so there is also no store to connect to and no row
            // to show, not even the one for no results.
            EXPECT_FALSE(client.profile().hasUser());
            EXPECT_FALSE(client.store().connected());
            EXPECT_TRUE(client.browser().rows().empty());
            EXPECT_FALSE(std::filesystem::exists(oldStore));
            EXPECT_FALSE(std::filesystem::exists(f.profileFile("ida")));
        }
        EXPECT_TRUE(openProfileFiles(f.dir.path()).size() <= 1u);  // at most the new store
    }
}

TEST(ConfigForm, KeysReadAndTakeValuesAsTheControlsDo) {
    ConfigValues v;
    // Filled by hand: set and get work on the values alone and need no folder or file.
    v.groups = {{"1", "een", true}, {"2", "twee", true}};
    // Some values are brought within bounds instead of refused: 500 posts a page becomes 100, a
    // rating of 1 becomes 5 and a size of 40 becomes 20. Groepsfilter gets its bars, and a
    // password reads back as a mask.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        // key, value set, value read back
        {"MaxPostsN", "750", "750"},
        {"CleanUpN", "60", "60"},
        {"PostsPerPage", "500", "100"},
        {"Rating", "1", "5"},
        {"Lettergrootte", "40", "20"},
        {"ShowForum", "true", "1"},
        {"vis8", "1", "1"},
        {"GlobalFilter", "xxx;yyy", "xxx;yyy"},
        {"Groepsfilter", "2", "|2|"},
        {"Groepsfilter", "", "||"},  // none hidden
        {"Password", "geheim", "********"},
        {"Proxy.Port", "8080", "8080"},
        {"Proxy.AuthReq", "1", "1"},
    };
    // The rows share one set of values, and the checks after the loop build on what they leave: 60
    // for CleanUpN, 750 for MaxPostsN and 5 for Rating.
    for (const auto& [key, value, back] : cases) {
        EXPECT_EQ(ConfigForm::set(v, key, value), std::nullopt) << key;
        EXPECT_EQ(ConfigForm::get(v, key), std::string(back)) << key << "=" << value;
    }
    // Read from the field itself, because get gives only the mask.
    EXPECT_EQ(v.password, "geheim");
    // A word that is no yes or no, a text where a number belongs and an unknown key each return a
    // message.
    EXPECT_TRUE(ConfigForm::set(v, "ShowForum", "misschien").has_value());
    EXPECT_TRUE(ConfigForm::set(v, "Rating", "veel").has_value());
    EXPECT_EQ(ConfigForm::get(v, "Rating"), "5") << "a refused value changes nothing";
    EXPECT_TRUE(ConfigForm::set(v, "Bestaatniet", "1").has_value());
    // A value the combo does not offer is refused with the choices, and changes nothing.
    EXPECT_EQ(ConfigForm::set(v, "CleanUpN", "90"),
              std::string(kNotAChoice) +
                  "\"90\"; kies uit 7, 14, 21, 28, 35, 45, 60, 100, 125, 150, 175, 200, 300, 365");
    EXPECT_EQ(ConfigForm::get(v, "CleanUpN"), "60");
    // 600 lies between accepted values but is not on the list, so it is refused here, whereas
    // loading it from a file falls back to the default.
    EXPECT_TRUE(ConfigForm::set(v, "MaxPostsN", "600").has_value());
    EXPECT_EQ(ConfigForm::get(v, "MaxPostsN"), "750");
    EXPECT_EQ(ConfigForm::get(v, "Dllist"), std::nullopt) << "not the dialog's";
}
