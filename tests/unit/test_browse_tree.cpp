// The category vocabulary, the filters and the category tree: what the profile holds,
// what the tree shows and what a click, a quick filter or the group list chooses.
#include <gtest/gtest.h>

#include "browse/categories.h"
#include "browse/filters.h"
#include "browse/list_query.h"
#include "base/ini.h"
#include "support/browse_fixture.h"

using namespace pzr;
using test::BrowseFixture;

TEST(Categories, TablesAsTabled) {
    EXPECT_EQ(CatNames, (CatNameTable{"Beeld", "Geluid", "Spelletjes", "Applicaties"}));
    EXPECT_EQ(GroupNames[2][3], "Tag");
    // The tag comes right after the groups with values: category 0 has groups 0 to 3, so its tag
    // is group 4; category 3 has two, so its tag is group 2.
    EXPECT_EQ(tagGroup(0), 4);
    EXPECT_EQ(tagGroup(1), 4);
    EXPECT_EQ(tagGroup(2), 3);
    EXPECT_EQ(tagGroup(3), 2);
    // Values per group, and the last value of each: a slip in the long lists shows here.
    struct Group {
        int cat, group;
        int count;
        const char* last;
    };
    // The counts fix the codes as well: 11 values in the first group of "Beeld" run from a0 to
    // a10, so "DVD9" is a10. A value put in or left out would shift the codes that filters hold.
    const Group groups[] = {
        {0, 0, 11, "DVD9"},       {0, 1, 10, "Telesync"}, {0, 2, 8, "Engels (instelbaar)"},
        {0, 3, 34, "Kinderfilm"}, {1, 0, 9, "Flac"},      {1, 1, 6, "Vinyl"},
        {1, 2, 10, "Anders"},     {1, 3, 27, "Country"},  {2, 0, 14, "PDA"},
        {2, 1, 5, "Anders"},      {2, 2, 13, "Anders"},   {3, 0, 6, "Navigatiesystemen"},
        {3, 1, 26, "Anders"},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(std::string(GroupNames[g.cat][g.group]) + " of " +
                     std::string(CatNames[g.cat]));
        // A list ends at its first empty entry; the bound is for one that fills the whole array
        // and has no such entry.
        int count = 0;
        while (count < kValueCount && !SubCatNames[g.cat][g.group][count].empty()) ++count;
        EXPECT_EQ(count, g.count);
        EXPECT_EQ(SubCatNames[g.cat][g.group][g.count - 1], g.last);
    }
    // Number 23 is the first of the four values, d23 to d26, that the default filters for "Beeld"
    // keep apart.
    EXPECT_EQ(SubCatNames[0][3][23], "Erotiek (hetero)");
    EXPECT_EQ(SubCatNames[0][4][0], "");  // "Tag" has no values
    // The group gives the letter, 0 for a up to 3 for d, and the value gives the number.
    EXPECT_EQ(subCatCode(3, 27), "d27");
}

TEST(Filters, DefaultDefinitionsAsListed) {
    // Leaves out d23 to d26, which have the filter "Erotiek" to themselves.
    const std::string video =
        "d0|d1|d2|d3|d4|d5|d6|d7|d8|d9|d10|d11|d12|d13|d14|d15|d16|d17|d18|d19|d20|d21|d22|"
        "d27|d28|d29|d30|d31|d32|d33|TAG:";
    // Within a category each a-code stands in just one filter, and together they cover the whole
    // group: for "Geluid" 0, 1, 3, 5, 6 and 2, 4, 7, 8 make up its nine values. A new value in the
    // first group needs a place here too.
    const std::vector<std::tuple<int, std::string, std::string>> listed = {
        {0, "DivX", "a0|" + video},
        {0, "WMV", "a1|" + video},
        {0, "MPG", "a2|" + video},
        {0, "DVD", "a3|a10|" + video},
        {0, "HD", "a4|a6|a7|a8|a9|" + video},
        {0, "Afbeeldingen", "a5|" + video},
        {0, "Erotiek", "d23|d24|d25|d26|TAG:"},
        {1, "Compressed", "a0|a1|a3|a5|a6|TAG:"},
        {1, "Lossless", "a2|a4|a7|a8|TAG:"},
        {2, "Windows", "a0|TAG:"},
        {2, "Mac / Linux", "a1|a2|TAG:"},
        {2, "PlayStation", "a3|a4|a5|a12|TAG:"},
        {2, "XBox", "a6|a7|TAG:"},
        {2, "Nintendo", "a8|a9|a10|a11|TAG:"},
        {2, "PDA", "a13|TAG:"},
        {3, "Windows", "a0|TAG:"},
        {3, "Mac / Linux / OS2", "a1|a2|a3|TAG:"},
        {3, "PDA / Navigatie", "a4|a5|TAG:"},
    };
    // As written into a profile file and read back, in order.
    IniFile ini;
    writeDefaultFilters(ini);
    // Goes through text and back, so the order of the keys and the bars and colons in the values
    // are checked as a profile file would hold them.
    IniFile back = IniFile::parse(ini.serialize());
    std::vector<std::tuple<int, std::string, std::string>> written;
    for (int cat = 0; cat < 4; ++cat)
        for (const auto& [key, value] : back.entries(filterSection(cat)))
            written.emplace_back(cat, key, value);
    EXPECT_EQ(written, listed);

    IniFile one;
    // With a category as second argument only the section of that one is written.
    writeDefaultFilters(one, 1);
    EXPECT_EQ(one.sections(), std::vector<std::string>{"Filter_1"});
}

// The profile has a login but not one Filter_ section, and that is the condition for adding the
// defaults.
TEST(Makemenu, NoFilterSectionsGetTheDefaults) {
    BrowseFixture f("[Login]\nUsername=henk\n");
    const MenuTree& t = f.browser.tree();
    std::vector<std::string> paths;
    for (int i = 0; i < t.size(); ++i)
        if (t[i].Level == 0) paths.push_back(t.path(i));
    EXPECT_EQ(paths, (std::vector<std::string>{"Overzicht", "Beeld", "Geluid", "Spelletjes",
                                               "Applicaties"}));
    // The seven filters listed for category 0 in the test above, one node for each.
    EXPECT_EQ(t.children(f.node("Beeld")).size(), 7u);
    EXPECT_EQ(t.children(f.node("Applicaties")).size(), 3u);
    // Nodes are found by their path, with " > " between parent and child; the slash is part of the
    // filter's own name.
    const Rec_MenuNode& pda = t[f.node("Applicaties > PDA / Navigatie")];
    EXPECT_EQ(pda.Level, 1);
    EXPECT_EQ(pda.CatId, 3);
    EXPECT_EQ(pda.FilterDef, "a4|a5|TAG:");
    // Written to the file, so the filter editor finds them too.
    EXPECT_EQ(IniFile::load(f.profile.profileFile()).readString("Filter_2", "XBox", ""),
              "a6|a7|TAG:");
}

TEST(Makemenu, WhatTheSectionsHoldIsWhatTheTreeShows) {
    struct Case {
        const char* filters;
        std::vector<std::string> paths;
    };
    // Four empty sections are a choice as well: the member has removed all filters, and the tree
    // then holds the overview alone.
    const Case cases[] = {
        {"[Filter_0]\n[Filter_1]\n[Filter_2]\n[Filter_3]\n", {"Overzicht"}},
        // A category without a section, or with an empty one, has no node; keys keep
        // their file order; an empty value stays empty.
        {"[Filter_3]\nZ=a0|TAG:\nA=\n[Filter_1]\n",
         {"Overzicht", "Applicaties", "Applicaties > Z", "Applicaties > A"}},
    };
    for (const Case& c : cases) {
        BrowseFixture f(std::string("[Login]\nUsername=henk\n") + c.filters);
        std::vector<std::string> paths;
        for (int i = 0; i < f.browser.tree().size(); ++i) paths.push_back(f.browser.tree().path(i));
        EXPECT_EQ(paths, c.paths);
    }
    // Some section exists: no defaults are added.
    BrowseFixture f("[Login]\nUsername=henk\n[Filter_3]\n");
    // The counterpart of the first test: the one empty Filter_3 is enough to keep the defaults out
    // of the file.
    EXPECT_FALSE(IniFile::load(f.profile.profileFile()).hasSection("Filter_0"));
    {}
}

TEST(Makemenu, NoUserNoTreeAndNoList) {
    BrowseFixture f(test::kNoFilters);
    // The fixture starts with a user, so the name is taken away afterwards and the tree made
    // again; it must end up empty, not keep the old nodes.
    f.profile.connection().Username.clear();
    f.browser.Makemenu();
    EXPECT_TRUE(f.browser.tree().empty());
    // Even the key of the overview builds nothing without a user: neither the header nor the rows
    // are touched.
    f.browser.BuildList("X", "", "Overzicht");
    EXPECT_EQ(f.view.header, "");
    EXPECT_TRUE(f.view.rows.empty());
}

TEST(Tree, NodeTextAndHeaderSuffix) {
    struct Case {
        int count;
        const char* text;
        const char* suffix;
    };
    // Three counts for the three forms: nothing at 0, the singular at 1 and the plural from there
    // on.
    for (const Case& c : {Case{0, "DivX", ""}, Case{1, "DivX (1)", " (1 nieuwe spot)"},
                          Case{7, "DivX (7)", " (7 nieuwe spots)"}}) {
        Rec_MenuNode n{"DivX", 1, 0, "a0|TAG:", c.count};
        EXPECT_EQ(nodeText(n), c.text);
        EXPECT_EQ(newCountSuffix(c.count), c.suffix);
    }
}

// Clicks go from a filter to its category and then to the overview, and the search text put in
// beforehand shows which click empties the box.
TEST(Tree, ClickChoosesKeyAndHeader) {
    BrowseFixture f("[Login]\nUsername=henk\n[Filter_2]\nMine=a1|a2|TAG:\n");
    f.view.search = "old search";
    f.browser.clickNode(f.node("Spelletjes > Mine"));
    // The key is the number of the category followed directly by the filter's definition: "2" and
    // "a1|a2|TAG:". A category alone gives just its number, and the overview "X".
    EXPECT_EQ(f.browser.CurrentListKey(), "2a1|a2|TAG:");
    EXPECT_EQ(f.browser.CurrentHeader(), "Spelletjes > Mine");
    EXPECT_EQ(f.view.search, "old search");  // only the overview empties the box
    f.browser.clickNode(f.node("Spelletjes"));
    EXPECT_EQ(f.browser.CurrentListKey(), "2");
    EXPECT_EQ(f.browser.CurrentHeader(), "Spelletjes");
    f.browser.clickNode(f.node("Overzicht"));
    EXPECT_EQ(f.browser.CurrentListKey(), "X");
    EXPECT_EQ(f.view.search, "");
}

TEST(Tree, NodeLook) {
    // The overview belongs to no category, hence -1.
    const Rec_MenuNode overview{"Overzicht", 0, -1};
    const Rec_MenuNode games{"Spelletjes", 0, 2};
    const Rec_MenuNode filter{"XBox", 1, 2, "a6|a7|TAG:"};
    EXPECT_EQ(nodeLook(overview, false).colour, kTreeFontColour);
    EXPECT_EQ(nodeLook(overview, false).picture, 0);
    EXPECT_EQ(nodeLook(games, false).colour, 0x008800u);
    // The pictures differ by kind of node: 0 for the overview, 3 for category 2 itself and 7 for a
    // filter within it.
    EXPECT_EQ(nodeLook(games, false).picture, 3);
    EXPECT_EQ(nodeLook(filter, false).colour, 0x004400u);
    EXPECT_EQ(nodeLook(filter, false).picture, 7);
    const NodeLook sel = nodeLook(filter, true);
    EXPECT_TRUE(sel.bold && sel.italic);
    EXPECT_EQ(sel.colour, 0x000000u);
    // A selected category turns white, while a selected filter turns black.
    EXPECT_EQ(nodeLook(games, true).colour, 0xFFFFFFu);
}

// Each case sets the three switches, does one click or right press and checks all three
// afterwards, so a side effect on another switch shows as well.
TEST(QuickFilters, ClicksAndRightPresses) {
    using B = QuickButton;
    struct Case {
        const char* name;
        bool New, Rate, Kill;  // before
        bool right;
        B button;
        bool newAfter, rateAfter, killAfter;
    };
    // The buttons are named after the state they show, not after what a click does: NewOff is
    // there while New is off, and clicking it turns New on. A right press on NewOn or RateOn
    // leaves that switch alone and only hides the deleted posts.
    const Case cases[] = {
        {"new on", false, true, false, false, B::NewOff, true, true, false},
        {"new off", true, true, false, false, B::NewOn, false, true, false},
        {"hide low ratings", false, true, false, false, B::RateOn, false, false, false},
        {"show low ratings", false, false, false, false, B::RateOff, false, true, false},
        {"show deleted", false, true, false, false, B::KillOff, false, true, true},
        {"hide deleted", false, true, true, false, B::KillOn, false, true, false},
        {"right on f_new_on hides deleted", true, true, true, true, B::NewOn, true, true, false},
        {"right on f_rate_on hides deleted", false, true, true, true, B::RateOn, false, true,
         false},
        {"right on f_kil_on keeps them", false, true, true, true, B::KillOn, false, true, true},
        {"right on f_rate_off: nothing", false, false, true, true, B::RateOff, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        s.New = c.New, s.Rate = c.Rate, s.Kill = c.Kill;
        // Both branches of a conditional need the same type. The right press returns a value,
        // which is dropped here so that it matches the click.
        c.right ? (void)quickFilterRightPress(s, c.button) : quickFilterClick(s, c.button);
        EXPECT_EQ(s.New, c.newAfter);
        EXPECT_EQ(s.Rate, c.rateAfter);
        EXPECT_EQ(s.Kill, c.killAfter);
        EXPECT_EQ(quickButtonVisible(s, B::RateOn), s.Rate);
        // Rate means that low ratings are shown, so hiding them is its opposite.
        EXPECT_EQ(hideLowRating(s), !s.Rate);
    }
}

TEST(QuickFilters, ChangeRebuildsTheCurrentList) {
    BrowseFixture f(test::kNoFilters);
    // Status -2 marks a deleted post. The other post has a low rating, so each switch decides
    // about one of them.
    f.add({.id = 1, .status = "-2"});
    f.add({.id = 2, .rating = 10});
    f.browser.BuildList("X", "", "Mijn kop");
    EXPECT_EQ(f.view.ids(), std::vector<int32_t>{2});
    f.browser.quickFilterClick(QuickButton::KillOff);
    EXPECT_EQ(f.view.ids().size(), 2u);
    // Rebuilding must keep the header the list was opened with.
    EXPECT_EQ(f.view.header, "Mijn kop");
    // The right press hides the deleted post and leaves the low rating visible; the plain click
    // that follows hides that one too, and nothing remains.
    f.browser.quickFilterRightPress(QuickButton::RateOn);
    EXPECT_EQ(f.view.ids(), std::vector<int32_t>{2});
    f.browser.quickFilterClick(QuickButton::RateOn);
    EXPECT_TRUE(f.view.ids().empty());
}

TEST(Filters, DeleteAsksAndKeepsTheOthersInOrder) {
    BrowseFixture f("[Login]\nUsername=henk\n[Filter_1]\nA=a0|TAG:\nB=a1|TAG:\nC=a2|TAG:\n");
    // A category can't be deleted, so its node gets no caption.
    EXPECT_FALSE(f.browser.filterDeleteCaption(f.node("Geluid")));
    EXPECT_EQ(f.browser.filterDeleteCaption(f.node("Geluid > B")), "Filter \"B\" verwijderen");

    // Queues one answer for the first attempt. Nothing is queued for the second, and the fixture
    // then lets the deletion go through.
    f.ui.answers = {UiPort::Answer::Cancel};
    EXPECT_FALSE(f.browser.deleteFilter(f.node("Geluid > B")));
    EXPECT_TRUE(f.browser.tree().find("Geluid > B"));

    EXPECT_TRUE(f.browser.deleteFilter(f.node("Geluid > B")));
    EXPECT_EQ(f.ui.messages.back().text,
              "Weet je zeker dat je het filter \"B\" wilt verwijderen ?");
    EXPECT_EQ(f.ui.messages.back().buttons, UiPort::Buttons::OkCancel);
    const auto left = IniFile::load(f.profile.profileFile()).entries("Filter_1");
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].first, "A");
    EXPECT_EQ(left[1].first, "C");
    EXPECT_FALSE(f.browser.tree().find("Geluid > B"));
    // The tree has been made again from the file: C has moved up to the place after A and is the
    // last node.
    EXPECT_EQ(f.browser.tree().path(f.browser.tree().size() - 1), "Geluid > C");
}

TEST(Groups, SortedAllFirstAndGroupFilterRespected) {
    BrowseFixture f(test::kNoFilters);
    f.tables.GroupTable = {{"3", "alt.binaries.zz"},
                           {"12", "Alt.binaries.hidden"},
                           {"1", "alt.binaries.AA"},
                           {"2", "a.b"}};
    // The bars enclose a whole number, so "|12|" hides group 12 and leaves groups 1 and 2, whose
    // digits also occur in it.
    f.settings().Groepsfilter = "|12|";
    const std::vector<std::string> expected = {kAllGroups, "a.b", "alt.binaries.AA",
                                               "alt.binaries.zz"};
    EXPECT_EQ(f.browser.refreshGroupList(), expected);
    EXPECT_EQ(f.view.groups, expected);
}

TEST(ListKey, SplitAndSearchText) {
    // The first character is the category, the codes up to "TAG:" are split at the bars, and what
    // follows "TAG:" is the tag.
    const ListKey k = splitListKey("2a1|a2|TAG:iso");
    EXPECT_EQ(k.category, '2');
    EXPECT_EQ(k.codes, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(k.tag, "iso");
    // No codes must give an empty list, not a list with one empty code.
    EXPECT_TRUE(splitListKey("1TAG:").codes.empty());
    EXPECT_EQ(splitListKey("X").category, 'X');

    struct Case {
        const char* box;
        const char* text;
        int32_t number;
    };
    // The number is set only if the box holds a plain whole number that fits 32 bits: " 42 " is
    // trimmed and counts, while "042" and 99999999999 give 0. A quote on either side is removed
    // from the text but forces a search for text, so the number is 0. Capitals are made of ASCII
    // letters only; the bytes of é stay as they are.
    for (const Case& c :
         {Case{" 42 ", "42", 42}, Case{"042", "042", 0}, Case{"99999999999", "99999999999", 0},
          Case{"-3", "-3", -3}, Case{"\"42", "42", 0}, Case{"42\"", "42", 0},
          Case{"caf\xC3\xA9", "CAF\xC3\xA9", 0}}) {
        SCOPED_TRACE(c.box);
        const SearchText s = readSearchText(c.box);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.number, c.number);
    }
}
