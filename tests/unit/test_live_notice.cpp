/*
 * Checks the notice panel that slides open and shut, the "Wistje" tips and the links and pages of
 * the help. LiveNotice runs no clock here: each DrawPanel call stands for one timer tick, and the
 * tests read state, width and timer settings between calls. A notice goes from Opening through
 * Showing to Closing and back, and a second notice can arrive in each of those phases. The tips
 * tests cover their texts, paging, and the setting that is stored in the profile and read by the
 * next start.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/ini.h"
#include "community/live_notice.h"
#include "network/hosts.h"
#include "profile/profile.h"
#include "support/temp_dir.h"

using namespace pzr;

namespace {

constexpr int kOpeningTicks = LiveNotice::kFullWidth / LiveNotice::kStep;  // 8

// Ticks until the panel is fully open; the number of ticks taken.
int tickOpen(LiveNotice& n) {
    // The limit of 100 ends the loop if the panel never gets to its full width, so the test fails
    // on the count and does not hang.
    int ticks = 0;
    while (n.state() == LiveNotice::Opening && n.timer().running && ticks < 100) {
        n.DrawPanel();
        ++ticks;
    }
    return ticks;
}

// A closed panel is in state Opening, the same as one that is moving, so the state alone does not
// tell them apart; visible and the timer do.
void expectClosed(const LiveNotice& n) {
    EXPECT_FALSE(n.visible());
    EXPECT_FALSE(n.timer().running);
    EXPECT_EQ(n.width(), 0);
    EXPECT_EQ(n.state(), LiveNotice::Opening);
}

}  // namespace

TEST(LiveNotice, OpensInEightStepsStaysFiveSecondsClosesInEight) {
    LiveNotice n;
    expectClosed(n);
    ASSERT_TRUE(n.showNotice("succes", "Klaar.", true));
    EXPECT_TRUE(n.visible());
    EXPECT_TRUE(n.timer().running);
    EXPECT_EQ(n.timer().interval, LiveNotice::kStepInterval);

    // Covers steps 1 to 7 only, because the eighth tick reaches the full width and changes both
    // state and interval.
    for (int step = 1; step < kOpeningTicks; ++step) {
        n.DrawPanel();
        EXPECT_EQ(n.width(), step * LiveNotice::kStep);
        EXPECT_EQ(n.state(), LiveNotice::Opening);
    }
    n.DrawPanel();
    EXPECT_EQ(n.width(), LiveNotice::kFullWidth);
    EXPECT_EQ(n.state(), LiveNotice::Showing);
    EXPECT_EQ(n.timer().interval, LiveNotice::kShowInterval);

    // The tick that ends the five seconds is also the first closing step.
    for (int step = kOpeningTicks - 1; step > 0; --step) {
        n.DrawPanel();
        EXPECT_EQ(n.width(), step * LiveNotice::kStep);
        EXPECT_EQ(n.state(), LiveNotice::Closing);
        EXPECT_EQ(n.timer().interval, LiveNotice::kStepInterval);
    }
    // The eighth closing tick brings the width to 0, hides the panel and stops the timer.
    n.DrawPanel();
    expectClosed(n);
    // Closing leaves the text in place; only the next notice that is shown replaces it.
    EXPECT_EQ(n.message(), "Klaar.");

    // Closed, the next notice starts from the beginning.
    n.showNotice("warn", "Nog een", true);
    EXPECT_EQ(tickOpen(n), kOpeningTicks);
}

TEST(LiveNotice, SecondNoticeWhileOpeningReplacesAndStaysFiveSecondsFromFullyOpen) {
    LiveNotice n;
    n.showNotice("download_ok", "eerste", true);
    n.DrawPanel();
    n.DrawPanel();
    // A restart with the same interval would not show in the interval, so the tests compare the
    // number of starts.
    const unsigned starts = n.timer().starts;
    n.showNotice("error", "tweede", true);
    EXPECT_EQ(n.kind(), "error");
    EXPECT_EQ(n.message(), "tweede");
    EXPECT_EQ(n.width(), 2 * LiveNotice::kStep);  // the movement goes on
    EXPECT_EQ(n.timer().starts, starts);          // not restarted
    // Two of the eight steps were made before the second notice, so six are left.
    EXPECT_EQ(tickOpen(n), kOpeningTicks - 2);
    EXPECT_EQ(n.timer().interval, LiveNotice::kShowInterval);
    n.DrawPanel();
    EXPECT_EQ(n.state(), LiveNotice::Closing);
}

TEST(LiveNotice, NoticeWhileShowingRestartsTheFiveSeconds) {
    LiveNotice n;
    n.showNotice("succes", "eerste", true);
    tickOpen(n);
    const unsigned starts = n.timer().starts;
    n.showNotice("wlist", "tweede", true);
    EXPECT_EQ(n.state(), LiveNotice::Showing);
    EXPECT_EQ(n.timer().interval, LiveNotice::kShowInterval);
    // The interval was already the showing one, so one more start is the only sign that the time
    // begins again.
    EXPECT_EQ(n.timer().starts, starts + 1);
    EXPECT_EQ(n.width(), LiveNotice::kFullWidth);
}

TEST(LiveNotice, NoticeWhileClosingKeepsClosingWithTheNewText) {
    LiveNotice n;
    n.showNotice("succes", "oud", true);
    tickOpen(n);
    n.DrawPanel();
    n.DrawPanel();
    ASSERT_EQ(n.state(), LiveNotice::Closing);
    n.showNotice("mail_in", "nieuw", true);
    EXPECT_EQ(n.state(), LiveNotice::Closing);
    EXPECT_EQ(n.kind(), "mail_in");
    EXPECT_EQ(n.message(), "nieuw");
    // Two closing ticks were made before the new notice, and the six that remain must shut the
    // panel as if nothing had come in between.
    for (int i = 0; i < kOpeningTicks - 2; ++i) n.DrawPanel();
    expectClosed(n);
}

TEST(LiveNotice, SwitchedOffOnlyErrorsShow) {
    struct Case {
        const char* kind;
        bool showNotifications;
        bool shown;
    };
    const Case cases[] = {
        {"mail_out", false, false}, {"succes", false, false}, {"error", false, true},
        {"mail_out", true, true},   {"error", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.showNotifications ? " on" : " off"));
        LiveNotice n;
        EXPECT_EQ(n.showNotice(c.kind, "tekst", c.showNotifications), c.shown);
        EXPECT_EQ(n.visible(), c.shown);
        // A refused notice leaves no trace: the message of the fresh panel is still empty.
        EXPECT_EQ(n.message(), c.shown ? "tekst" : "");
    }
}

TEST(LiveNotice, PictureOfAKind) {
    EXPECT_EQ(livePicture("kudos_ok"), "live/kudos_ok.bmp");
}

// The service address ends up in the texts in two forms: tip 4 has the host name behind irc. and
// no port, while tip 32 has the full address with its port.
TEST(Wistje, TipsInOrderWithTheServiceAddresses) {
    const auto tips = tipTexts("http://pzr.example.org:8080");
    ASSERT_EQ(tips.size(), size_t(kTipCount));
    for (const std::string& tip : tips) EXPECT_TRUE(tip.starts_with(".. ")) << tip;
    EXPECT_TRUE(tips[0].starts_with(".. je de berichten bij een aanmelding kan filteren"));
    EXPECT_EQ(tips[12], ".. er dagelijks heel veel tijd en energie in PZR gestoken word ?");
    EXPECT_TRUE(tips[31].starts_with(".. snel en makkelijk een overzicht"));
    EXPECT_NE(tips[4].find("irc.pzr.example.org"), std::string::npos);
    EXPECT_NE(tips[32].find("http://pzr.example.org:8080/regels.html"), std::string::npos);
}

// Scheme, port and closing slash are dropped. The irc. prefix is put only before a domain name; a
// numeric address or localhost has no such subdomain and stays bare, with an IPv6 address keeping
// its brackets.
TEST(Wistje, IrcServerFromTheServiceHost) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://pzr.example.org", "irc.pzr.example.org"},
        {"https://pzr.example.org:8443/", "irc.pzr.example.org"},
        {"http://127.0.0.1:8385", "127.0.0.1"},
        {"http://localhost:8385", "localhost"},
        {"http://[::1]:8385", "[::1]"},
    };
    for (const auto& [host, irc] : cases) EXPECT_EQ(ircServer(host), irc) << host;
}

// The index counts from 0 and the counter from 1. Going back from index 0 wraps to the last tip,
// shown as 33, and one step forward returns to index 0.
TEST(Wistje, HeadingCounterAndWrapAround) {
    WistjeTips t("henk", tipTexts("http://pzr.example.org"), 0);
    EXPECT_EQ(t.heading(), "Hoi henk, wist je dat");
    EXPECT_EQ(t.counter(), "Tip 1 / 33");
    t.previous();
    EXPECT_EQ(t.counter(), "Tip 33 / 33");
    EXPECT_TRUE(t.tip().starts_with(".. PZR een aantal belangrijke regels"));
    t.next();
    EXPECT_EQ(t.index(), 0);
    t.next();
    EXPECT_EQ(t.counter(), "Tip 2 / 33");
}

TEST(Wistje, DontShowAgainKeepsItFromStartUpButNotFromTheMenu) {
    test::TempDir dir;
    std::ofstream(dir / "PZR.pzr") << "[Settings]\nProfile=henk\n";
    Profile profile(dir.path());
    ASSERT_TRUE(profile.load());
    ASSERT_TRUE(tipsOpenAtStart(false, profile.settings().ShowDidYouKnow));

    // Closing without the tick must not create a profile file; that makes the file checked after
    // the second close the work of that close alone.
    ASSERT_TRUE(closeWistje(profile, false));
    EXPECT_FALSE(std::filesystem::exists(profile.profileFile()));

    ASSERT_TRUE(closeWistje(profile, true));
    // The default is true, so a missing key would fail here; false has to come from the file.
    EXPECT_FALSE(IniFile::load(profile.profileFile()).readBool("Config", "ShowDidYouKnow", true));
    // A second Profile on the same folder reads the setting from disk and not from the first
    // object's memory.
    Profile nextStart(dir.path());
    nextStart.load();
    EXPECT_FALSE(tipsOpenAtStart(false, nextStart.settings().ShowDidYouKnow));
    // The first argument true stands for opening from the menu, which passes over the stored
    // setting.
    EXPECT_TRUE(tipsOpenAtStart(true, nextStart.settings().ShowDidYouKnow));
}

// The scheme is compared without regard to case and must be http or https, or the link is refused
// even with the fragment open. The fragment is trimmed first and must then match exactly, so Open
// and opener stay in the help window.
TEST(Hulp, OnlyOpenLinksLeaveAndOnlyForTheWeb) {
    struct Case {
        const char* scheme;
        const char* fragment;
        HelpLink expected;
    };
    const Case cases[] = {
        {"http", "open", HelpLink::OpenInBrowser},
        {"HTTPS", " open\t", HelpLink::OpenInBrowser},
        {"http", "", HelpLink::Stay},
        {"http", "opener", HelpLink::Stay},
        {"http", "Open", HelpLink::Stay},
        {"file", "open", HelpLink::Refuse},
        {"javascript", "open", HelpLink::Refuse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(helpLink(c.scheme, c.fragment), c.expected) << c.scheme << "#" << c.fragment;
}

TEST(Hulp, PagesOnTheServiceHost) {
    EXPECT_EQ(helpPage(), serviceHost() + "/3.8.5/free/about.html");
    // The name is percent-encoded, because a bare & would end the user parameter and cut the name
    // to "Jan ".
    EXPECT_EQ(chatPage("Jan & Piet"), serviceHost() + "/chat/?user=Jan%20%26%20Piet");
}
