/*
 * Drives the filter editor against a real profile file and checks both what the editor shows and
 * what ends up on disk. A test picks a category, selects or starts a filter, ticks values per
 * group, sets name and tag, and saves. Saving, deleting, moving and restoring rewrite the section
 * of the current category, and the helpers read the file afresh to see the result. The editor
 * holds one filter at a time, so a successful save or a change of category empties it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ini.h"
#include "base/text.h"
#include "browse/filters.h"
#include "config/filter_editor.h"
#include "profile/language.h"
#include "profile/profile.h"
#include "support/profile_folder.h"

namespace pzr {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

// The section number is the category and the order of the keys is the order of the list. In a
// definition the letter is the group and the number the value, so d23 is value 23 of group 3. The
// free tag follows TAG: at the end.
constexpr char kProfile[] =
    "[Login]\nUsername=henk\n"
    "[Filter_0]\nDivX=a0|TAG:\nErotiek=d23|d24|TAG:\n"
    "[Filter_1]\nLossless=a2|a4|TAG:\n"
    "[Filter_2]\nEen=a0|TAG:\nTwee=a1|TAG:\nDrie=a2|TAG:\n"
    "[Filter_3]\nMijn apps=a0|TAG:\n";

// A profile "henk" with the filters above, the real language file and an editor on it.
class FilterEditorTest : public ::testing::Test {
protected:
    // Declared before the profile, which is built from this folder's path.
    test::ProfileFolder folder;
    Profile profile{folder.dir.path()};
    Language language;
    // Optional because the editor can only be made in SetUp, once the profile and the language are
    // loaded.
    std::optional<FilterEditor> editor;

    // The user is selected and the file written before load(), so that the profile opens as henk
    // with these filters.
    void SetUp() override {
        folder.select("henk");
        folder.writeProfile("henk", kProfile);
        profile.load();
        language.InitLanguage(PZR_SOURCE_DIR "/resources");
        editor.emplace(profile, language);
    }

    // Loads the file again on each call, so a test sees what was saved and not what the editor
    // remembers.
    Entries section(int cat) const {
        return IniFile::load(profile.profileFile()).entries(filterSection(cat));
    }
    Names stored(int cat) const {
        Names names;
        for (auto& [key, value] : section(cat)) names.push_back(key);
        return names;
    }
    std::string definition(int cat, const std::string& name) const {
        return IniFile::load(profile.profileFile()).readString(filterSection(cat), name, "<none>");
    }
    // setTicked() takes a position in the list, which is sorted by name, so the position of the
    // value is looked up first. The group stays chosen afterwards. A failed assertion leaves only
    // this helper, not the calling test.
    void tick(int group, int value, bool on = true) {
        editor->chooseGroup(group);
        const auto& values = editor->values();
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const GroupValue& v) { return v.value == value; });
        ASSERT_NE(it, values.end()) << "no value " << value << " in group " << group;
        editor->setTicked(int(it - values.begin()), on);
    }
    bool ticked(int value) const {
        for (const GroupValue& v : editor->values())
            if (v.value == value) return v.ticked;
        return false;
    }
};

TEST_F(FilterEditorTest, TabShowsItsFiltersGroupsAndSortedValues) {
    EXPECT_EQ(editor->listTitle(), "Actieve filters voor \"Beeld\"");
    EXPECT_EQ(editor->filterNames(), (Names{"DivX", "Erotiek"}));
    EXPECT_EQ(editor->saveCaption(), "toevoegen");

    editor->chooseCategory(2);
    EXPECT_EQ(editor->categoryCaption(), "Spelletjes");
    EXPECT_EQ(editor->filterNames(), (Names{"Een", "Twee", "Drie"}));
    // Games use four groups, the last being the tag, so the fifth caption is empty.
    EXPECT_EQ(editor->groupCaptions(),
              (std::array<std::string, 5>{"Platform", "Formaat", "Genre", "Tag", ""}));
    EXPECT_EQ(editor->group(), 0);
    EXPECT_FALSE(editor->showsTagField());
    const auto& values = editor->values();
    ASSERT_FALSE(values.empty());
    // The order ignores upper and lower case.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end(), [](auto& a, auto& b) {
        return lowerAscii(a.name) < lowerAscii(b.name);
    }));
    // A value keeps its own number after sorting. Without that, a tick would be stored under the
    // code of another name.
    for (const GroupValue& v : values) EXPECT_EQ(v.name, subCatName(2, 0, v.value));

    editor->chooseGroup(3);
    EXPECT_TRUE(editor->showsTagField());
    EXPECT_TRUE(editor->values().empty());
}

TEST_F(FilterEditorTest, SavingWritesTheDefinitionAtTheEnd) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> ticks;  // group, value
        std::string tag;
        std::string expected;
    };
    // The cases run on one profile, so each saved filter joins the list for the next. Ticks left
    // behind by "Horror" would show up in the definition of "Alles".
    const std::vector<Case> cases = {
        {"Leeg", {}, "", "TAG:"},
        {"Alleen tag", {}, "ISO", "TAG:ISO"},
        // Groups in letter order, values by index, whatever order they were ticked in.
        {"Horror", {{3, 12}, {0, 1}, {0, 0}}, "", "a0|a1|d12|TAG:"},
        {"Alles", {{1, 2}, {0, 10}}, "NL", "a10|b2|TAG:NL"},
    };
    Names expectedOrder = {"DivX", "Erotiek"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [g, v] : c.ticks) tick(g, v);
        editor->setTag(c.tag);
        editor->setName(c.name);
        ASSERT_TRUE(editor->save());
        expectedOrder.push_back(c.name);
        EXPECT_EQ(definition(0, c.name), c.expected);
        EXPECT_EQ(stored(0), expectedOrder);
        EXPECT_EQ(editor->filterNames(), expectedOrder);
        // The editor is empty again for the next filter.
        EXPECT_FALSE(editor->selectedFilter());
        EXPECT_EQ(editor->name(), "");
        EXPECT_EQ(editor->tag(), "");
        EXPECT_FALSE(editor->modified());
        EXPECT_EQ(editor->saveCaption(), "toevoegen");
    }
}

TEST_F(FilterEditorTest, NamesTheFileCannotHoldWriteNothing) {
    const std::string before = folder.profileText("henk");
    // An "=" would split the key, "[" would open a section and ";" would start a comment when the
    // file is read back.
    for (const char* name : {"", "   ", "a=b", "[Login]", ";opmerking"}) {
        editor->setName(name);
        EXPECT_FALSE(editor->save()) << name;
    }
    EXPECT_EQ(folder.profileText("henk"), before);
}

TEST_F(FilterEditorTest, EditingKeepsThePlaceOnlyUnderTheSameName) {
    editor->chooseCategory(2);
    editor->selectFilter(0);
    EXPECT_EQ(editor->saveCaption(), "Aanpassen");
    tick(0, 5);
    ASSERT_TRUE(editor->save());
    // The added tick joins the loaded a0 as a0|a5, and "Een" stays first.
    EXPECT_EQ(section(2),
              (Entries{{"Een", "a0|a5|TAG:"}, {"Twee", "a1|TAG:"}, {"Drie", "a2|TAG:"}}));

    // The save emptied the editor, so the filter has to be selected again before it can be
    // renamed.
    editor->selectFilter(0);
    editor->setName("Vier");
    ASSERT_TRUE(editor->save());
    // A rename removes the old key and appends the new one, with the definition carried over.
    EXPECT_EQ(section(2),
              (Entries{{"Twee", "a1|TAG:"}, {"Drie", "a2|TAG:"}, {"Vier", "a0|a5|TAG:"}}));
    EXPECT_EQ(editor->filterNames(), (Names{"Twee", "Drie", "Vier"}));
}

// Another filter's name, new or by renaming, would overwrite that filter: refused as the
// wizard refuses it; the selected filter keeps its own name, in any case.
TEST_F(FilterEditorTest, AnotherFiltersNameIsRefused) {
    editor->chooseCategory(2);
    const std::string before = folder.profileText("henk");
    editor->newFilter();
    // Differs from the stored "Twee" only in case, which still counts as the same name.
    editor->setName("twee");
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(editor->refusal(), kFilterNameTaken);
    editor->selectFilter(0);
    editor->setName("Drie");
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(folder.profileText("henk"), before);
    // Selecting the filter again loads its stored name in place of the refused "Drie".
    editor->selectFilter(0);
    editor->setName("EEN");
    EXPECT_TRUE(editor->save());
    EXPECT_TRUE(editor->refusal().empty());
    // After the save this is a new filter. Its refusal has another text than a name that is taken.
    editor->setName("a=b");
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(editor->refusal(), kFilterNameRefused);
}

TEST_F(FilterEditorTest, LoadingASavedFilterTicksItsValuesAndTag) {
    std::string text = kProfile;
    // Inserted just before the next section header, so it becomes the last filter of category 0.
    text.insert(text.find("[Filter_1]"), "DVD=a3|a10|d5|TAG:abcdefghijklmnopqrstuvwxyz0\n");
    folder.writeProfile("henk", text);
    // The editor read its list before the file was changed from outside.
    editor->reload();
    ASSERT_EQ(editor->filterNames().back(), "DVD");
    tick(0, 0);  // left over from before: selecting a filter drops it
    editor->selectFilter(2);

    EXPECT_EQ(editor->name(), "DVD");
    EXPECT_EQ(editor->saveCaption(), "Aanpassen");
    EXPECT_EQ(editor->tag(), "abcdefghijklmnopqrstuvwxy");  // characters 5 to 29
    EXPECT_FALSE(editor->modified());
    EXPECT_EQ(editor->group(), 0);
    // Exactly 3 and 10 are ticked: a10 must not tick value 1 as well.
    for (const GroupValue& v : editor->values())
        EXPECT_EQ(v.ticked, v.value == 3 || v.value == 10) << v.name;
    editor->chooseGroup(3);
    for (const GroupValue& v : editor->values()) EXPECT_EQ(v.ticked, v.value == 5) << v.name;

    // Saving it unchanged writes the same definition back, in place.
    ASSERT_TRUE(editor->save());
    // The tag was cut to 25 characters on loading, and the shortened tag is what gets stored.
    EXPECT_EQ(definition(0, "DVD"), "a3|a10|d5|TAG:abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(stored(0), (Names{"DivX", "Erotiek", "DVD"}));
}

TEST_F(FilterEditorTest, SelectionMenuActsOnTheCurrentGroupOnly) {
    tick(3, 1);
    editor->chooseGroup(0);
    editor->selectAll();
    // Runs over all value numbers, including those without a name in this group, which selectAll()
    // must leave out.
    for (int v = 0; v < kValueCount; ++v)
        EXPECT_EQ(editor->isSelected(0, v), !subCatName(0, 0, v).empty()) << v;
    editor->deselectAll();
    tick(0, 4);
    // With only value 4 ticked, inverting clears 4 and ticks 0. In group 3, value 1 stays ticked
    // and 2 stays clear.
    editor->invertSelection();
    EXPECT_FALSE(editor->isSelected(0, 4));
    EXPECT_TRUE(editor->isSelected(0, 0));
    EXPECT_TRUE(editor->isSelected(3, 1));
    EXPECT_FALSE(editor->isSelected(3, 2));
}

TEST_F(FilterEditorTest, DeletingRemovesTheKeyAndEmptiesTheEditor) {
    editor->chooseCategory(2);
    // Nothing is selected yet, so there is nothing to delete.
    EXPECT_FALSE(editor->deleteSelected());
    editor->selectFilter(1);
    ASSERT_TRUE(editor->deleteSelected());
    EXPECT_EQ(stored(2), (Names{"Een", "Drie"}));
    EXPECT_EQ(editor->filterNames(), (Names{"Een", "Drie"}));
    EXPECT_FALSE(editor->selectedFilter());
    EXPECT_EQ(editor->saveCaption(), "toevoegen");
    EXPECT_EQ(editor->name(), "");
}

TEST_F(FilterEditorTest, RestoringGamesLeavesTheOtherCategoriesAlone) {
    editor->chooseCategory(2);
    // An unsaved tick, which restoring has to drop: modified() is false afterwards.
    tick(0, 3);
    ASSERT_TRUE(editor->restoreDefaults());

    Entries defaults;
    for (const DefaultFilter& f : defaultFilters())
        if (f.cat == 2) defaults.emplace_back(f.name, f.definition);
    // Guards the comparison below, which would also pass if both lists were empty.
    ASSERT_EQ(defaults.size(), 6u);
    EXPECT_EQ(section(2), defaults);
    EXPECT_EQ(editor->filterNames().size(), 6u);
    EXPECT_FALSE(editor->modified());
    EXPECT_EQ(section(0), (Entries{{"DivX", "a0|TAG:"}, {"Erotiek", "d23|d24|TAG:"}}));
    EXPECT_EQ(section(1), (Entries{{"Lossless", "a2|a4|TAG:"}}));
    EXPECT_EQ(section(3), (Entries{{"Mijn apps", "a0|TAG:"}}));
}

TEST_F(FilterEditorTest, MovesRewriteTheSectionInListOrder) {
    using M = FilterEditor::Move;
    struct Case {
        int from;
        M move;
        Names order;
        int selectedAfter;
    };
    // Up on the first filter wraps round to the end, but Down on the last one leaves it there.
    // From 1, Up swaps "Twee" with "Een" and the selection follows to 0.
    const std::vector<Case> cases = {
        {0, M::Up, {"Twee", "Drie", "Een"}, 2},  // the first one goes to the end
        {2, M::Down, {"Een", "Twee", "Drie"}, 2},   {0, M::Top, {"Een", "Twee", "Drie"}, 0},
        {2, M::Bottom, {"Een", "Twee", "Drie"}, 2}, {1, M::Up, {"Twee", "Een", "Drie"}, 0},
        {1, M::Down, {"Een", "Drie", "Twee"}, 2},   {2, M::Top, {"Drie", "Een", "Twee"}, 0},
        {0, M::Bottom, {"Twee", "Drie", "Een"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " move " << int(c.move));
        // Each expected order starts from this text, not from the result of the previous case.
        folder.writeProfile("henk", kProfile);
        editor->chooseCategory(2);
        editor->selectFilter(c.from);
        ASSERT_TRUE(editor->move(c.move));
        EXPECT_EQ(editor->filterNames(), c.order);
        EXPECT_EQ(stored(2), c.order);
        EXPECT_EQ(editor->selectedFilter(), c.selectedAfter);
        // Reordering rewrites the section, so the definitions must come along with their names.
        EXPECT_EQ(definition(2, "Een"), "a0|TAG:");
    }
    editor->newFilter();
    EXPECT_FALSE(editor->move(M::Top));
}

TEST_F(FilterEditorTest, TagFieldTakesOnlyLettersDigitsAndBackspace) {
    // '[' (91) and '_' (95) lie between 'Z' and 'a' and are accepted, while '@' (64) and '{'
    // (123), just outside 'A' to 'z', are not. Code 8 is Backspace and 13 is Enter.
    const std::vector<std::pair<int, bool>> keys = {
        {'A', true},  {'z', true},  {'m', true},  {'0', true},   {'9', true},     {8, true},
        {'_', true},  {'[', true},  {' ', false}, {'"', false},  {'|', false},    {'{', false},
        {'@', false}, {'-', false}, {13, false},  {0xE9, false}, {0x20AC, false},
    };
    for (auto [code, accepted] : keys)
        EXPECT_EQ(FilterEditor::acceptsTagKey(code), accepted) << code;

    // setTag() applies the filter to a whole text as well, dropping the spaces and quotes, and
    // keeps at most 25 characters.
    editor->setTag("een \"twee\" drie");
    EXPECT_EQ(editor->tag(), "eentweedrie");
    editor->setTag(std::string(30, 'x'));
    EXPECT_EQ(editor->tag(), std::string(25, 'x'));
}

TEST_F(FilterEditorTest, UnsavedChangesAskBeforeTheTabChanges) {
    EXPECT_EQ(FilterEditor::unsavedChangesQuestion(),
              "Je hebt wijzigingen aangebracht in de filterinstellingen maar deze nog niet in een "
              "filterprofiel opgeslagen.");
    EXPECT_FALSE(editor->needsConfirmation());
    // Looking at another group or typing a name does not count as a change. Ticks and the tag do.
    editor->chooseGroup(2);
    editor->setName("naam");
    EXPECT_FALSE(editor->needsConfirmation());

    tick(0, 1);
    EXPECT_TRUE(editor->needsConfirmation());
    // OK: the new tab starts clean and the ticks are gone.
    editor->chooseCategory(1);
    EXPECT_FALSE(editor->needsConfirmation());
    // Back on the first tab the tick is really gone, not just hidden while another tab was open.
    editor->chooseCategory(0);
    EXPECT_FALSE(editor->isSelected(0, 1));

    editor->setTag("ISO");
    EXPECT_TRUE(editor->needsConfirmation());
    EXPECT_FALSE(editor->save());  // the empty name is refused: still unsaved
    EXPECT_TRUE(editor->needsConfirmation());
}

}  // namespace
}  // namespace pzr
