/*
 * Runs the pzr link registration against throwaway home folders and checks the files it leaves on
 * disk. In the first two tests protocolFiles() supplies the paths, so the isolated home has to
 * exist before it is called; writeProtocolRegistration then fills the desktop entry and
 * mimeapps.list, and the tests read both back. The last test sets the paths by hand so that
 * writing must fail, and follows RegisterProtocol from the question to the stored answer.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/files.h"
#include "base/ini.h"
#include "profile/profile.h"
#include "client/protocol_registration.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

using namespace pzr;

TEST(RegisterProtocol, WritesOnceThenLeavesCorrectFilesAlone) {
    test::IsolatedHome home;
    const ProtocolFiles files = protocolFiles();
    EXPECT_EQ(files.desktopFile.parent_path(), home.path() / ".local/share/applications");
    // The space in the folder name is deliberate: unquoted, the Exec line would split into two
    // arguments.
    const std::filesystem::path exe = "/opt/my pzr/DERo3";

    // Someone else's defaults in mimeapps.list are kept.
    std::filesystem::create_directories(files.mimeappsList.parent_path());
    std::ofstream(files.mimeappsList) << "[Default Applications]\ntext/html=browser.desktop\n";

    EXPECT_EQ(writeProtocolRegistration(exe, files), RegisterOutcome::Written);
    const std::string entry = *readFile(files.desktopFile);
    EXPECT_NE(entry.find("Exec=\"/opt/my pzr/DERo3\" %u"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=x-scheme-handler/pzr;"), std::string::npos);
    IniFile mime = IniFile::load(files.mimeappsList);
    EXPECT_EQ(mime.readString("Default Applications", "x-scheme-handler/pzr", ""),
              "pzr-dero3.desktop");
    EXPECT_EQ(mime.readString("Default Applications", "text/html", ""), "browser.desktop");

    // Both times are taken after the first write. Equal times later prove that the second call
    // left the files alone, which comparing contents could not, as a rewrite would give the same
    // text.
    const auto stamp = std::filesystem::last_write_time(files.desktopFile);
    const auto mimeStamp = std::filesystem::last_write_time(files.mimeappsList);
    EXPECT_EQ(writeProtocolRegistration(exe, files), RegisterOutcome::AlreadyRight);
    EXPECT_EQ(std::filesystem::last_write_time(files.desktopFile), stamp);
    EXPECT_EQ(std::filesystem::last_write_time(files.mimeappsList), mimeStamp);

    // A moved program is registered again.
    EXPECT_EQ(writeProtocolRegistration("/elsewhere/DERo3", files), RegisterOutcome::Written);
}

TEST(RegisterProtocol, ALinkedMimeappsListStaysALink) {
    test::IsolatedHome home;
    const ProtocolFiles files = protocolFiles();
    const auto real = home.path() / "dotfiles" / "mimeapps.list";
    std::filesystem::create_directories(real.parent_path());
    std::filesystem::create_directories(files.mimeappsList.parent_path());
    std::ofstream(real) << "[Default Applications]\ntext/html=browser.desktop\n";
    // Replacing mimeapps.list by renaming a new file over it would destroy this link. The test
    // therefore checks that the link survives and reads the result through its target.
    std::filesystem::create_symlink(real, files.mimeappsList);

    EXPECT_EQ(writeProtocolRegistration("/opt/DERo3", files), RegisterOutcome::Written);
    EXPECT_TRUE(std::filesystem::is_symlink(files.mimeappsList));
    IniFile mime = IniFile::load(real);
    EXPECT_EQ(mime.readString("Default Applications", "x-scheme-handler/pzr", ""),
              "pzr-dero3.desktop");
    EXPECT_EQ(mime.readString("Default Applications", "text/html", ""), "browser.desktop");
}

TEST(RegisterProtocol, AFailureAsksAndNoStoresDoNotRegister) {
    // Each answer gets its own home and profile, because a No is stored and would carry over into
    // the next round.
    for (auto answer : {UiPort::Answer::Yes, UiPort::Answer::No}) {
        test::IsolatedHome home;
        test::TempDir program;
        std::ofstream(program / "PZR.pzr") << "[Settings]\nProfile=gina\n";
        Profile p(program.path());
        ASSERT_TRUE(p.load());

        // The applications folder cannot be made: its parent is a regular file.
        std::ofstream(home.path() / "blocked") << "x";
        ProtocolFiles files{home.path() / "blocked" / "apps" / "pzr.desktop",
                            home.path() / "mimeapps.list"};
        test::FakeUi ui;
        ui.answers.push_back(answer);
        EXPECT_EQ(RegisterProtocol("/opt/DERo3", p, ui, files), RegisterOutcome::Failed);
        // Stops here if there is no message, since the next lines index the first one.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, kRegisterQuestion);
        EXPECT_EQ(ui.messages[0].buttons, UiPort::Buttons::YesNo);
        // The answer is checked twice, in the profile file on disk and in the running settings, as
        // one could change without the other.
        const bool stored =
            IniFile::load(p.profileFile()).readBool("Config", "DoNotRegister", false);
        EXPECT_EQ(stored, answer == UiPort::Answer::No);
        EXPECT_EQ(p.settings().DoNotRegister, answer == UiPort::Answer::No);
    }
}
