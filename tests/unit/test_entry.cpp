#include <gtest/gtest.h>

#include "client/entry.h"
#include "support/fake_ui.h"

using namespace pzr;

TEST(Link, ParsesPostNumbersAndReauth) {
    using K = HandOff::Kind;
    // An empty expected value means the text is no link at all, while a link without leading
    // digits is still a link, to post 0.
    struct Case {
        const char* arg;
        std::optional<HandOff> expected;
    } cases[] = {
        {"pzr://12345/", HandOff{K::ShowPost, 12345}},
        {"pzr://12345", HandOff{K::ShowPost, 1234}},  // the last character is always dropped
        {"pzr://77abc/", HandOff{K::ShowPost, 77}},
        {"pzr://abc/", HandOff{K::ShowPost, 0}},
        {"pzr://", HandOff{K::ShowPost, 0}},
        {"pzr://reauth", HandOff{K::Reauth, 0}},
        {"pzr://reauth/", HandOff{K::Reauth, 0}},
        {"PZR://12345/", std::nullopt},
        {"http://x/", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseLink(c.arg), c.expected) << c.arg;
}

TEST(Link, OnlyTheFirstArgumentCounts) {
    EXPECT_TRUE(parseStartArguments({"-velvetmarbles"}).moderator);
    EXPECT_FALSE(parseStartArguments({"x", "-velvetmarbles"}).moderator);
    EXPECT_FALSE(parseStartArguments({"-VelvetMarbles"}).moderator);
    EXPECT_FALSE(parseStartArguments({"x", "pzr://1/"}).link.has_value());
    EXPECT_EQ(parseStartArguments({"pzr://42/", "-velvetmarbles"}).link->postNumber, 42);
    EXPECT_FALSE(parseStartArguments({}).moderator);
}

TEST(HandOffMessage, RoundTripsAndRejectsNoise) {
    // 9876543210 does not fit in 32 bits, so the post number must stay wide on both sides.
    for (HandOff h : {HandOff{HandOff::Kind::Raise, 0}, HandOff{HandOff::Kind::Reauth, 0},
                      HandOff{HandOff::Kind::ShowPost, 9876543210}})
        EXPECT_EQ(decodeHandOff(encodeHandOff(h)), h);
    // Text after a valid number rejects the message as a whole.
    EXPECT_EQ(decodeHandOff("SHOWPOST 12; rm -rf"), std::nullopt);
    EXPECT_EQ(decodeHandOff("GET / HTTP/1.1"), std::nullopt);
    EXPECT_EQ(decodeHandOff(""), std::nullopt);
}

namespace {

// Keeps the calls as strings in one list, so a single comparison checks their arguments and order.
struct RecordingTarget : HandOffTarget {
    std::vector<std::string> calls;
    void bringToFront() override { calls.push_back("front"); }
    void setSearchText(const std::string& t) override { calls.push_back("search " + t); }
    void setCurrentList(const std::string& k, const std::string& s, const std::string& h) override {
        calls.push_back("list " + k + "|" + s + "|" + h);
    }
    void buildList() override { calls.push_back("build"); }
};

}  // namespace

TEST(HandOffReceiver, ShowsThePostAsASearchResult) {
    RecordingTarget t;
    test::FakeUi ui;
    receiveHandOff(*parseLink("pzr://12345/"), t, ui);
    // The search text and the current list must be set before the list is built.
    EXPECT_EQ(t.calls, (std::vector<std::string>{"front", "search 12345",
                                                 "list X||Gevonden resultaten", "build"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(HandOffReceiver, ReauthAsksToLogInAndZeroIsIgnored) {
    RecordingTarget t;
    test::FakeUi ui;
    receiveHandOff(*parseLink("pzr://reauth"), t, ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Je dient eerst in te loggen in PZR.");

    RecordingTarget zero;
    receiveHandOff(*parseLink("pzr://x/"), zero, ui);
    EXPECT_EQ(zero.calls, std::vector<std::string>{"front"});
}
