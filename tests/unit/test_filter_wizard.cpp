/*
 * Walks the filter wizard step by step and checks its texts, its button and the profile it writes.
 * next() moves from the welcome through category, filter choice and an intro to one step per
 * group. A new filter then gets a name, an edited one is saved at once. Ticks belong to the group
 * on show, so they must be set before the next call to next(). The tests look for the result in
 * the profile file, which the fixture reads again each time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/ini.h"
#include "browse/filters.h"
#include "config/filter_wizard.h"
#include "profile/language.h"
#include "profile/profile.h"
#include "support/profile_folder.h"

using namespace pzr;

namespace {

// Category numbers, which also form the section names: Filter_2 and Filter_3.
constexpr int kSpelletjes = 2;
constexpr int kApplicaties = 3;

// The profile of "henk" holding the default filters, and the shipped language file.
struct WizardFolder {
    test::ProfileFolder folder;
    Profile profile{folder.dir.path()};
    Language language;

    // The text in extra is parsed before the defaults are written, so a test can add keys to a
    // default section and still find them there.
    explicit WizardFolder(const std::string& extra = "") {
        IniFile ini = IniFile::parse("[Login]\nUsername=henk\n" + extra);
        writeDefaultFilters(ini);
        folder.select("henk");
        folder.writeProfile("henk", ini.serialize());
        profile.load();
        language.InitLanguage(PZR_SOURCE_DIR "/resources");
    }
    // Read from disk on each call, so it shows what the wizard has saved.
    IniFile ini() const { return IniFile::load(profile.profileFile()); }
    std::vector<std::string> keys(int cat) const {
        std::vector<std::string> keys;
        for (const auto& [key, value] : ini().entries(filterSection(cat))) keys.push_back(key);
        return keys;
    }
};

// Through the welcome and category steps to the filter choice.
void toFilterChoice(FilterWizard& w, int cat) {
    w.next();
    ASSERT_EQ(w.step(), FilterWizard::ChooseCategory);
    EXPECT_FALSE(w.buttonVisible());
    w.chooseCategory(cat);
    EXPECT_TRUE(w.buttonVisible());
    w.next();
    ASSERT_EQ(w.step(), FilterWizard::ChooseFilter);
}

// On to the first group step, editing the filter `name` or (empty) making a new one.
void toFirstGroup(FilterWizard& w, int cat, const std::string& name = "") {
    toFilterChoice(w, cat);
    if (name.empty()) {
        w.chooseEditExisting(false);
    } else {
        const auto& names = w.existingFilters();
        w.chooseFilter(int(std::find(names.begin(), names.end(), name) - names.begin()));
    }
    w.next();
    ASSERT_EQ(w.step(), FilterWizard::EditingIntro);
    w.next();
    ASSERT_EQ(w.step(), FilterWizard::GroupValues);
}

// Ticks by the name on show. Names that are not in the current group are passed over, so a
// misspelt one only shows in a later check.
void tick(FilterWizard& w, const std::vector<std::string>& names) {
    for (size_t i = 0; i < w.values().size(); ++i)
        for (const std::string& n : names)
            if (w.values()[i].name == n) w.setTicked(i, true);
}

// The names come in list order, not in the order they were ticked.
std::vector<std::string> tickedNames(const FilterWizard& w) {
    std::vector<std::string> names;
    for (const GroupValue& v : w.values())
        if (v.ticked) names.push_back(v.name);
    return names;
}

}  // namespace

TEST(FilterWizard, ShowsEveryGroupOfTheCategoryBeforeNaming) {
    struct Case {
        int cat;
        std::vector<std::string> groups;
    };
    // The tag gets no step of its own: games show three groups here, although the editor has the
    // tag as a fourth.
    const Case cases[] = {
        {0, {"Formaat", "Bron", "Ondertitels", "Genre"}},
        {1, {"Formaat", "Bron", "Bitrate", "Genre"}},
        {kSpelletjes, {"Platform", "Formaat", "Genre"}},
        {kApplicaties, {"Platform", "Genre"}},
    };
    for (const Case& c : cases) {
        WizardFolder f;
        FilterWizard w(f.profile, f.language);
        toFirstGroup(w, c.cat);
        std::vector<std::string> shown;
        while (w.step() == FilterWizard::GroupValues) {
            shown.push_back(w.groupName());
            EXPECT_EQ(w.buttonCaption(), "Volgende");
            // Ends the loop if the wizard never leaves the group steps. The longest case has four
            // groups.
            ASSERT_LT(shown.size(), 6u);
            w.next();
        }
        EXPECT_EQ(shown, c.groups) << c.cat;
        EXPECT_EQ(w.step(), FilterWizard::Naming) << c.cat;
    }
}

TEST(FilterWizard, ValuesAreSortedByNameAndTheMenuTicksThemAll) {
    WizardFolder f;
    FilterWizard w(f.profile, f.language);
    toFirstGroup(w, kApplicaties);
    std::vector<std::string> names;
    for (const GroupValue& v : w.values()) names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Linux", "Macintosh", "Navigatiesystemen", "OS2",
                                               "PDA", "Windows"}));
    // "Linux" is first in the list but keeps its value 2, which is the number that goes into the
    // code.
    EXPECT_EQ(w.values().front().value, 2);
    EXPECT_TRUE(tickedNames(w).empty());

    w.tickAll();
    EXPECT_EQ(tickedNames(w).size(), names.size());
    // With all ticked, clearing position 0 and inverting leaves just that one ticked.
    w.setTicked(0, false);
    w.invertTicks();
    EXPECT_EQ(tickedNames(w), std::vector<std::string>{"Linux"});
    w.untickAll();
    EXPECT_TRUE(tickedNames(w).empty());
}

TEST(FilterWizard, EditingTicksTheStoredCodesAndKeepsPlaceAndTag) {
    // The tag is free text: a "|" in it does not make it a code.
    WizardFolder f("[Filter_2]\nBasisfilter=a1|TAG:\n");
    // The edit has to be in the profile before the wizard reads the filters from it.
    f.profile.edit([](IniFile& ini) { ini.writeString("Filter_2", "Windows", "a0|TAG:ISO|a1"); });
    const std::vector<std::string> before = f.keys(kSpelletjes);

    FilterWizard w(f.profile, f.language);
    toFilterChoice(w, kSpelletjes);
    EXPECT_EQ(w.existingFilters(),
              (std::vector<std::string>{"Windows", "Mac / Linux", "PlayStation", "XBox", "Nintendo",
                                        "PDA"}));
    // With filters present, editing the first one is the choice until another is made.
    EXPECT_TRUE(w.editsExisting());
    EXPECT_EQ(w.chosenFilter(), 0);
    w.next();
    EXPECT_EQ(w.filterName(), "Windows");
    EXPECT_NE(w.text().find("\"Windows\""), std::string::npos) << w.text();
    w.next();
    // Only a0 counts as a code. The a1 behind TAG: would otherwise tick "Macintosh".
    EXPECT_EQ(tickedNames(w), std::vector<std::string>{"Windows"});

    tick(w, {"Linux"});
    w.next();  // Formaat
    tick(w, {"ISO", "Rip"});
    w.next();  // Genre
    w.next();  // an edited filter is saved without naming
    EXPECT_EQ(w.step(), FilterWizard::Saved);
    EXPECT_EQ(w.buttonCaption(), "Afsluiten");
    EXPECT_EQ(f.keys(kSpelletjes), before);
    // Within a group the codes follow the names: Linux (a2) before Windows (a0).
    EXPECT_EQ(f.ini().readString("Filter_2", "Windows", ""), "a2|a0|b0|b1|TAG:ISO|a1");
    EXPECT_EQ(f.ini().readString("Filter_2", "Basisfilter", ""), "a1|TAG:");

    // Saving does not end the wizard. The closing step needs one more next().
    EXPECT_FALSE(w.done());
    w.next();
    EXPECT_TRUE(w.done());
}

TEST(FilterWizard, EditingTicksWholeCodesOnly) {
    // "Nintendo" holds a10 and a11, which must not tick a1 (Macintosh).
    WizardFolder f;
    FilterWizard w(f.profile, f.language);
    toFirstGroup(w, kSpelletjes, "Nintendo");
    EXPECT_EQ(tickedNames(w), (std::vector<std::string>{"Gameboy Advance", "Gamecube",
                                                        "Nintendo DS", "Nintendo Wii"}));
}

TEST(FilterWizard, NewFilterIsAppendedWithTheTickedCodes) {
    struct Case {
        std::vector<std::string> platform, genre;
        std::string definition;
    };
    // Without ticks the definition is just the empty tag. "Windows" and "Linux" become a2|a0
    // because the wizard writes codes in name order, where the editor writes them by number.
    const Case cases[] = {
        {{}, {}, "TAG:"},
        {{"Windows", "Linux"}, {"Browsers"}, "a2|a0|b13|TAG:"},
        {{}, {"Usenet software"}, "b16|TAG:"},
    };
    for (const Case& c : cases) {
        WizardFolder f;
        FilterWizard w(f.profile, f.language);
        toFirstGroup(w, kApplicaties);
        tick(w, c.platform);
        w.next();
        tick(w, c.genre);
        w.next();
        ASSERT_EQ(w.step(), FilterWizard::Naming);
        EXPECT_FALSE(w.buttonVisible());
        // The spaces around the name make the button appear as usual and are removed on saving, so
        // the key is "Mijn filter".
        w.setName("  Mijn filter ");
        EXPECT_TRUE(w.buttonVisible());
        w.next();
        EXPECT_EQ(w.step(), FilterWizard::Saved);
        EXPECT_EQ(w.filterName(), "Mijn filter");
        EXPECT_EQ(f.keys(kApplicaties),
                  (std::vector<std::string>{"Windows", "Mac / Linux / OS2", "PDA / Navigatie",
                                            "Mijn filter"}));
        EXPECT_EQ(f.ini().readString("Filter_3", "Mijn filter", ""), c.definition);
    }
}

TEST(FilterWizard, RefusedNamesHideTheButtonUntilTheNameChanges) {
    struct Case {
        std::string name, error, shownName, changed;
    };
    const std::string badKey =
        "Een filternaam mag geen \"=\" bevatten en niet met \"[\" of \";\" beginnen.";
    // Names are compared without regard to case or surrounding spaces. The last column is a name
    // that is accepted afterwards: "b" and "Basis" show that only the full reserved name is
    // refused.
    const Case cases[] = {
        {"windows", "Sorry, deze filternaam bestaat al.", "windows", "windows 7"},
        {"  PDA / NAVIGATIE ", "Sorry, deze filternaam bestaat al.", "PDA / NAVIGATIE", "PDA"},
        {"Basisfilter", "De naam \"Basisfilter\" is gereserveerd.", "Basisfilter", "Basis"},
        {" bASISfilter", "De naam \"Basisfilter\" is gereserveerd.", "bASISfilter", "b"},
        // The profile file would read such keys back differently.
        {"a=b", badKey, "a=b", "a-b"},
        {"[x]", badKey, "[x]", "x]"},
        {";x", badKey, ";x", "x;"},
    };
    for (const Case& c : cases) {
        // A fresh profile per case, since each one ends by saving a filter.
        WizardFolder f;
        const std::string before = f.folder.profileText("henk");
        FilterWizard w(f.profile, f.language);
        toFirstGroup(w, kApplicaties);
        w.next();
        w.next();
        ASSERT_EQ(w.step(), FilterWizard::Naming);

        // Spaces alone count as no name: the button is hidden and next() stays on this step
        // without an error.
        w.setName("   ");
        EXPECT_FALSE(w.buttonVisible());
        w.next();
        EXPECT_EQ(w.step(), FilterWizard::Naming);

        w.setName(c.name);
        EXPECT_TRUE(w.buttonVisible());
        w.next();
        EXPECT_EQ(w.step(), FilterWizard::Naming) << c.name;
        EXPECT_EQ(w.nameError(), c.error) << c.name;
        // The refused name stays in the field, trimmed but in the case it was typed in.
        EXPECT_EQ(w.name(), c.shownName);
        EXPECT_FALSE(w.buttonVisible());
        // The window puts the trimmed name back into the field: no change.
        w.setName(w.name());
        EXPECT_FALSE(w.buttonVisible());
        EXPECT_EQ(f.folder.profileText("henk"), before);

        // A really different name clears the error and brings the button back.
        w.setName(c.changed);
        EXPECT_TRUE(w.nameError().empty());
        EXPECT_TRUE(w.buttonVisible());
        w.next();
        EXPECT_EQ(w.step(), FilterWizard::Saved) << c.name;
        // No group was ticked on the way, so only the empty tag is stored.
        EXPECT_EQ(f.ini().readString("Filter_3", c.changed, "?"), "TAG:");
    }
}

TEST(FilterWizard, CategoryWithoutFiltersOffersOnlyANewOne) {
    WizardFolder f;
    f.profile.edit([](IniFile& ini) {
        // Leaves only the reserved name, in another case, so the category has no filter to offer.
        ini.eraseSection("Filter_1");
        ini.writeString("Filter_1", "basisFILTER", "TAG:");
    });
    FilterWizard w(f.profile, f.language);
    toFilterChoice(w, 1);
    EXPECT_TRUE(w.existingFilters().empty());
    EXPECT_FALSE(w.editsExisting());
    // Asking to edit has no effect while the list is empty.
    w.chooseEditExisting(true);
    EXPECT_FALSE(w.editsExisting());
    w.next();
    EXPECT_TRUE(w.filterName().empty());
    EXPECT_NE(w.text().find("Geluid"), std::string::npos) << w.text();
    // A leftover percent sign would mean a placeholder was not filled in.
    EXPECT_EQ(w.text().find('%'), std::string::npos) << w.text();
}

TEST(FilterWizard, TextsReplaceTheFirstPlaceholderOnly) {
    WizardFolder f;
    // The stream does not create folders, so this one must exist first.
    std::filesystem::create_directories(f.folder.dir / "languages");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the language is loaded.
    std::ofstream(f.folder.dir.path() / kLanguageFile)
        << "[Implementation]\n"
           "applicaties=Apps\nplatform=Platform\ngenre=Soort\n"
           "wiz_line7=%hoofdcategorie% of %hoofdcategorie%?\n"
           "wiz_line6=Nieuw in %hoofdcategorie%, %filternaam%.\n"
           "wiz_line3=%subcategorie%/%subcategorie% in %hoofdcategorie%\n"
           "wiz_line2=%filternaam% %filternaam% in %hoofdcategorie%\n"
           "wiz_repl2=Start\n";
    Language language;
    language.InitLanguage(f.folder.dir.path());

    FilterWizard w(f.profile, language);
    EXPECT_EQ(w.buttonCaption(), "Start");
    toFilterChoice(w, kApplicaties);
    EXPECT_EQ(w.text(), "Apps of %hoofdcategorie%?");
    // This caption is not in the file written above, so a text missing there still has a fallback.
    EXPECT_EQ(w.buttonCaption(), "Volgende pagina");
    w.chooseEditExisting(false);
    w.next();
    // A new filter has no name yet, so its placeholder becomes empty.
    EXPECT_EQ(w.text(), "Nieuw in Apps, .");
    w.next();
    EXPECT_EQ(w.text(), "Platform/%subcategorie% in Apps");
    w.next();
    EXPECT_EQ(w.text(), "Soort/%subcategorie% in Apps");
    w.next();
    // A name holding a placeholder is shown as typed.
    w.setName("%hoofdcategorie%");
    w.next();
    ASSERT_EQ(w.step(), FilterWizard::Saved);
    // The category goes into its own place at the end and not into the placeholder that came in
    // with the name.
    EXPECT_EQ(w.text(), "%hoofdcategorie% %filternaam% in Apps");
}

TEST(FilterWizard, FailedSaveStaysAndCollectsTheCodesOnceOnRetry) {
    WizardFolder f;
    // Kept because removing the folder below takes the profile with it.
    const std::string text = f.folder.profileText("henk");
    FilterWizard w(f.profile, f.language);
    toFirstGroup(w, kSpelletjes, "Windows");
    // From Platform past Formaat to Genre, the last group, where the next step saves.
    w.next();
    w.next();
    // A file in the place of the profiles folder: the profile cannot be written.
    const auto profiles = f.profile.profileFile().parent_path();
    std::filesystem::remove_all(profiles);
    std::ofstream(profiles) << "";
    w.next();
    // The failed save keeps the wizard on the last group, so the same button can try again.
    EXPECT_EQ(w.step(), FilterWizard::GroupValues);
    EXPECT_EQ(w.groupName(), "Genre");
    EXPECT_FALSE(w.saveError().empty());

    std::filesystem::remove(profiles);
    f.folder.writeProfile("henk", text);
    w.next();
    EXPECT_EQ(w.step(), FilterWizard::Saved);
    EXPECT_TRUE(w.saveError().empty());
    // The codes gathered in the failed attempt are not added a second time, which would have given
    // a0|a0|TAG:.
    EXPECT_EQ(f.ini().readString("Filter_2", "Windows", ""), "a0|TAG:");
}
