/*
 * Exercises the watchlist, one string of number*folder entries between bars, kept in the Dllist
 * setting. The plain string tests cover splitting, joining and validation. The fixture tests place
 * a list in the settings, act through the watchlist or the browser, and then compare the text in
 * memory, the profile file, or what the view and UI recorded.
 */
#include <gtest/gtest.h>

#include "base/ini.h"
#include "support/browse_fixture.h"
#include "watchlist/watchlist.h"

using namespace pzr;
using test::BrowseFixture;

namespace {

struct WatchlistTest : ::testing::Test {
    BrowseFixture f{test::kNoFilters};
    // Must stay below f, since members are initialised in order and this refers into it.
    Watchlist& wl = f.watchlist;

    // Changes the settings in memory only; the file follows once a watchlist operation writes.
    void set(const std::string& list) { f.settings().Dllist = list; }
    // Reloads the profile from disk, so it proves that a change was written and not just held in
    // memory.
    std::string stored() {
        return IniFile::load(f.profile.profileFile()).readString("Login", "Dllist", "");
    }
};

}  // namespace

TEST(WatchlistString, EntriesAndMembership) {
    // The doubled bar gives no empty entry. 89 is still listed, but without a star its folder is
    // the null character.
    const std::string list = "|1234*1||567*3|89|";
    EXPECT_EQ(watchlistEntries(list), (std::vector<std::string>{"1234*1", "567*3", "89"}));
    EXPECT_EQ(entryNumber("567*3"), "567");
    EXPECT_EQ(entryFolder("567*3"), '3');
    EXPECT_EQ(entryNumber("89"), "89");
    EXPECT_EQ(entryFolder("89"), '\0');
    EXPECT_TRUE(inWatchlist(list, "567"));
    // 67 is the tail of 567, so a match must cover the whole number.
    EXPECT_FALSE(inWatchlist(list, "67"));
    EXPECT_FALSE(inWatchlist(list, "89"));  // no "*": not an entry of a post
    EXPECT_EQ(joinWatchlist({"1*1", "2*4"}), "|1*1|2*4|");
    EXPECT_EQ(folderLabel("Ongesorteerd", 2), " Ongesorteerd (2) ");
}

TEST_F(WatchlistTest, ToggleAddsToUnsortedRemovesAndWritesAtOnce) {
    EXPECT_TRUE(wl.toggle("12"));
    EXPECT_EQ(wl.text(), "|12*1|");
    EXPECT_EQ(stored(), "|12*1|");
    EXPECT_TRUE(wl.contains(12));

    EXPECT_TRUE(wl.toggle("112"));
    // The text 12*1 also ends the entry 112*1, which has to survive this removal.
    EXPECT_FALSE(wl.toggle("12"));
    EXPECT_EQ(stored(), "|112*1|");

    set("|5*2|7*1|5*4|");
    EXPECT_FALSE(wl.toggle("5"));  // a duplicate goes with it
    EXPECT_EQ(wl.text(), "|7*1|");
}

TEST_F(WatchlistTest, MoveTouchesOnlyThatNumber) {
    set("|12*1|112*1|7*2|");
    // Takes several numbers separated by bars; entries keep their place in the list and only the
    // folder digit changes.
    wl.moveToFolder(3, "12|7");
    EXPECT_EQ(wl.text(), "|12*3|112*1|7*3|");
    wl.moveToFolder(kRemoveFromWatchlist, "112");
    EXPECT_EQ(wl.text(), "|12*3|7*3|");
    EXPECT_EQ(stored(), "|12*3|7*3|");

    // What a link may carry beyond post numbers and folders 1..5 changes nothing.
    for (int folder : {0, 6, 9}) wl.moveToFolder(folder, "12");
    // 12 still moves to folder 2, while x and the empty piece after the last bar are skipped.
    wl.moveToFolder(2, "12|x|");
    // False means either removed or refused; the unchanged text below shows that these were
    // refused.
    EXPECT_FALSE(wl.toggle("12a|5*4"));
    EXPECT_FALSE(wl.toggle(""));
    EXPECT_EQ(wl.text(), "|12*2|7*3|");
}

TEST_F(WatchlistTest, FolderCounts) {
    set("|1*1|2*1|3*4|");
    // The first count is the total, followed by folders 1 to 4: three entries, two in folder 1 and
    // one in folder 4.
    EXPECT_EQ(wl.folderCounts(), (FolderCounts{3, 2, 0, 0, 1}));
    set("");
    EXPECT_EQ(wl.folderCounts(), (FolderCounts{0, 0, 0, 0, 0}));
}

TEST_F(WatchlistTest, ConsistencyKeepsOnlyPostsOfTheStore) {
    f.add({.id = 1});
    f.add({.id = 3});
    set("|1*1|2*2|3*4|0 OR 1=1*1|");
    // 2 goes because no such post is stored, and the last entry because its number part is not a
    // number. The others keep their order and folder.
    wl.dropPostsNotStored();
    EXPECT_EQ(wl.text(), "|1*1|3*4|");
    EXPECT_EQ(stored(), "|1*1|3*4|");
}

TEST_F(WatchlistTest, CheckAfterUpdateNamesChangedPostsAndReleasesTheControls) {
    f.settings().Cutoff = 1000;
    f.add({.id = 1, .title = "Oud", .updated = 1000});
    f.add({.id = 2, .title = "Nieuw", .updated = 1001});
    set("|1*1|2*1|3*1|");
    f.activity.listBusy = true;  // held by whoever took it, never released here
    // Post 1 was updated exactly at the cutoff of 1000 and does not count as changed; post 2 at
    // 1001 does. Post 3 is not stored and gives no notice.
    EXPECT_TRUE(wl.reportChangedPosts());
    EXPECT_EQ(f.ui.notices, (std::vector<std::pair<std::string, std::string>>{
                                {"wlist", "Post \"Nieuw\" is van status gewijzigd."}}));
    EXPECT_TRUE(f.activity.listBusy);
    EXPECT_EQ(f.ui.events.back(), "browsing on");

    set("|1*1|");
    EXPECT_FALSE(wl.reportChangedPosts());

    // Even a failing store gives the controls back.
    f.ui.events.clear();
    // The events were cleared first, so the one checked below can only come from the call that
    // throws.
    f.store.disconnect();
    EXPECT_THROW(wl.reportChangedPosts(), StoreError);
    EXPECT_EQ(f.ui.events.back(), "browsing on");
}

TEST_F(WatchlistTest, FlashAfterTheCounts) {
    f.settings().Cutoff = 10;
    f.add({.id = 1, .updated = 11});
    set("|1*2|");
    // The recount also checks the watchlist: 11 is past the cutoff of 10, hence one flash.
    f.browser.recountNewPosts();
    EXPECT_EQ(f.view.flashes, 1);
}

TEST(WatchlistString, WhatTheServiceMayHandBack) {
    // A valid entry has digits, a star and one folder digit from 1 to 4, with bars at both ends of
    // the list. Empty pieces between bars are accepted.
    const std::pair<const char*, bool> cases[] = {
        {"", true},        {"|", true},       {"|1*1|", true},   {"|12*4|7*1|", true},
        {"|1*1", false},   {"1*1|", false},   {"|1*0|", false},  {"|1*5|", false},
        {"|1*12|", false}, {"|*1|", false},   {"|a1*1|", false}, {"|1*1||2*2|", true},
        {"||", true},      {"<html>", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(isWatchlistString(text), ok) << text;
}

TEST_F(WatchlistTest, TheViewShowsTheChosenFolderAndItsCounts) {
    for (int64_t id : {1, 2, 3}) f.add({.id = id});
    set("|1*1|2*4|3*1|44*2|");
    f.browser.openWatchlist();
    EXPECT_EQ(f.view.header, kWatchlistHeader);
    EXPECT_EQ(f.view.headerColour, kWatchlistHeaderColour);
    EXPECT_EQ(wl.text(), "|1*1|2*4|3*1|") << "a post the store lacks is dropped on opening";
    EXPECT_EQ(f.view.ids(), (std::vector<int32_t>{1, 2, 3}));
    // 44 was dropped before counting, so folder 2 shows 0.
    EXPECT_EQ(f.view.folderCounts, (std::array<int, 5>{3, 2, 0, 0, 1}));

    wl.setCurrentFolder(1);
    EXPECT_EQ(f.view.ids(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(f.view.shownFolder, 1);
    // Moving a post out of the folder on show refreshes both the rows and the counts without
    // reopening the list.
    wl.moveToFolder(4, "3");
    EXPECT_EQ(f.view.ids(), std::vector<int32_t>{1});
    EXPECT_EQ(f.view.folderCounts, (std::array<int, 5>{3, 1, 0, 0, 2}));

    wl.setCurrentFolder(2);
    EXPECT_TRUE(f.view.ids().empty());
    EXPECT_TRUE(f.view.listEnabled) << "an empty folder is an empty list, not a no-results row";

    // Any other list puts the folder bar away.
    f.browser.BuildList("X", "", "Overzicht");
    EXPECT_EQ(f.view.shownFolder, -1);
}
