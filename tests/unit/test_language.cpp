#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "browse/categories.h"
#include "base/text.h"
#include "profile/language.h"
#include "support/temp_dir.h"

using namespace pzr;

namespace {

// A program folder whose language file holds `bytes`.
struct LanguageFolder {
    test::TempDir dir;

    void write(const std::string& bytes) {
        std::filesystem::create_directories(dir / "languages");
        std::ofstream(dir.path() / kLanguageFile, std::ios::binary) << bytes;
    }
    Language load(const std::string& bytes) {
        write(bytes);
        Language lang;
        lang.InitLanguage(dir.path());
        return lang;
    }
};

}  // namespace

TEST(Language, NoFileGivesQuestionMarksEverywhere) {
    LanguageFolder folder;
    Language lang = folder.load("[Implementation]\nkudos=Kudos\n");
    ASSERT_EQ(lang.Localize("kudos"), "Kudos");

    // Loading again replaces the table, also with nothing.
    std::filesystem::remove(folder.dir.path() / kLanguageFile);
    lang.InitLanguage(folder.dir.path());
    EXPECT_TRUE(lang.table().empty());
    EXPECT_EQ(lang.Localize("kudos"), "??");
    EXPECT_EQ(lang.Localize(""), "??");
    for (const auto& [control, text] : TranslateGUI(lang))
        EXPECT_EQ(text, control == "column.6" ? "Spotter" : "??") << control;
}

TEST(Language, Lookup) {
    struct Case {
        const char* file;
        const char* key;
        const char* text;
    } cases[] = {
        // Keys are case-sensitive, in both directions.
        {"[Implementation]\nDatum=Datum\n", "datum", "??"},
        {"[Implementation]\ndatum=Datum\n", "Datum", "??"},
        // The first of two equal keys wins; a key differing only in case is another key.
        {"[Implementation]\nnaam=Eerste\nnaam=Tweede\n", "naam", "Eerste"},
        {"[Implementation]\nNaam=Groot\nnaam=Klein\n", "naam", "Klein"},
        // Only section Implementation counts, wherever it stands.
        {"naam=Voor\n[Other]\nnaam=Ander\n", "naam", "??"},
        {"[Other]\nnaam=Ander\n[Implementation]\nnaam=Goed\n[Third]\nnaam=Derde\n", "naam", "Goed"},
        // INI reading: spaces trimmed, comments skipped, Windows line ends, empty text.
        {"[Implementation]\r\n  titel  =   Titel met spaties  \r\n", "titel", "Titel met spaties"},
        {"[Implementation]\n;naam=Commentaar\n", "naam", "??"},
        {"[Implementation]\nleeg=\n", "leeg", ""},
        // A file from the Windows version is Windows-1252.
        {"[Implementation]\ncat=Categorie\xEBn\n", "cat", "Categorie\xC3\xABn"},
    };
    LanguageFolder folder;
    for (const Case& c : cases) EXPECT_EQ(folder.load(c.file).Localize(c.key), c.text) << c.file;
}

TEST(Language, TableKeepsFileOrderAndCutsLongTexts) {
    LanguageFolder folder;
    Language lang = folder.load("[Implementation]\nb=1\na=2\nb=3\n");
    std::vector<std::pair<std::string, std::string>> entries;
    for (const GUI_Lang& e : lang.table()) entries.emplace_back(e.Key, e.Text);
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"b", "1"}, {"a", "2"}, {"b", "3"}}));

    // 2046 letters and then two two-byte characters: the cut keeps whole characters.
    std::string letters(2046, 'a');
    lang = folder.load("[Implementation]\nlang=" + letters + "\xC3\xA9\xC3\xA9\n");
    EXPECT_EQ(lang.Localize("lang"), letters + "\xC3\xA9");
}

TEST(Language, GarbageFileReadsAsEmpty) {
    std::string binary;
    uint32_t x = 12345;
    for (int i = 0; i < 8192; ++i) {
        x = x * 1103515245u + 12345u;
        binary += static_cast<char>(x >> 16);
    }
    // Near misses in the noise: a header broken by a NUL, a line that starts with one.
    binary += std::string("\n[Impl\0ementation]\nkudos=X\n=\n[\n", 31);
    binary.insert(100, std::string("\0\0[Implementation]\nnaam=Y", 25));

    LanguageFolder folder;
    Language lang = folder.load(binary);
    EXPECT_EQ(lang.Localize("kudos"), "??");
    EXPECT_EQ(lang.Localize("naam"), "??");
}

TEST(Language, TranslateGuiCoversTheMainWindowOnce) {
    LanguageFolder folder;
    Language lang = folder.load("[Implementation]\nkudos=Punten\ndatum=Wanneer\nspotter=Nee\n");

    std::set<std::string> controls, columns;
    for (const auto& [control, text] : TranslateGUI(lang)) {
        EXPECT_TRUE(controls.insert(std::string(control)).second) << control;
        if (startsWith(control, "column.")) columns.insert(std::string(control));
    }
    EXPECT_EQ(columns.size(), 14u);
    for (int c = 0; c < 14; ++c) EXPECT_TRUE(columns.count("column." + std::to_string(c))) << c;
    for (const char* c : {"tab.overzicht", "tab.forum", "tab.email", "toolbar.updaten",
                          "toolbar.hulp", "button.sponsor"})
        EXPECT_TRUE(controls.count(c)) << c;

    auto captions = TranslateGUI(lang);
    auto caption = [&](std::string_view control) {
        for (const auto& [c, text] : captions)
            if (c == control) return text;
        return std::string("(none)");
    };
    // One key for the toolbar button and the column; the poster column is fixed.
    EXPECT_EQ(caption("toolbar.kudos"), "Punten");
    EXPECT_EQ(caption("column.10"), "Punten");
    EXPECT_EQ(caption("column.1"), "Wanneer");
    EXPECT_EQ(caption("column.6"), "Spotter");
    EXPECT_EQ(caption("toolbar.updaten"), "??");
}

// The language file we ship has a text for every key the program asks for.
TEST(Language, ShippedFileHasEveryKey) {
    std::vector<std::string> keys = {
        // status bar and watchlist folders
        "gereedmetdownloaden", "alles", "ongesorteerd", "bezigmetdownloaden", "belangrijk",
        "gedownload",
        // configuration dialog
        "pzrconfiguratie", "pzr", "algemeen", "postoverzicht", "filters", "groepsfilter",
        "geavanceerd", "onthoudwachtwoord", "verwijderuittaakbalk", "icoonsystray",
        "toonallenotificaties", "toonavatars", "toonemoticons", "postforathreaded",
        "verberggroepen", "foruminklappen", "nieuwbinnenfilter", "wistjedat", "ratingsschaal",
        "aantalforumperpagina", "lettergrootteteksten", "pixels", "ratings", "linksnaarweb",
        "posternaam", "bestandsnaam", "nieuwsgroepen", "emailnotificatieweergeven",
        "forumtabweergeven", "updatebijstart", "ratingsbijwerken", "openenenkelresultaat",
        "catchupafsluiten", "postsenkelvoudigeklik", "nieuwepostsvet", "sorteersubcategorie",
        "datum", "subcategorie", "titel", "globaalfilter", "proxyserverpoort",
        "proxyserverauthenticatie", "maximaalpostsuitdb", "posts", "postsverwijderen", "dagen",
        "nieuwaccount", "accountinformatie", "gebruikersnaam", "wachtwoord", "wachtwoordkwijt",
        "verwijderdaccount", "annuleren", "opslaan", "algemeneinstellingen", "zichtbarekolommen",
        "postoverzichtinstellingen", "hulpnodigwizard", "selecteercategorie",
        "nieuwsgroepenzichtbaar", "filteralles", "toonalles", "verbinding", "cache",
        "verwijdergegevens",
        // filter editor
        "filtersvoor", "toevoegen", "aanpassen",
        // sign-up dialog
        "accountaanmaken", "disclaimer", "geldigemail", "emailzichtbaar", "aanmaken",
        // filter wizard
        "wiz_line0", "wiz_line1", "wiz_line2", "wiz_line3", "wiz_line4", "wiz_line5", "wiz_line6",
        "wiz_line7", "wiz_repl0", "wiz_repl1", "wiz_repl2", "naam", "filteropslaan", "afsluiten",
        "opgeslagen", "volgende", "basisfilteraanpassen", "categorie", "bestaandfilter",
        "nieuwfilteraanmaken"};
    for (const GuiCaptionRule& rule : translateGuiRules())
        if (!rule.key.empty()) keys.emplace_back(rule.key);
    // The filter editor and the wizard show the lower-cased category and group names.
    for (int cat = 0; cat < kCatCount; ++cat) {
        keys.push_back(lowerAscii(CatNames[cat]));
        for (std::string_view group : GroupNames[cat])
            if (!group.empty()) keys.push_back(lowerAscii(group));
    }

    Language lang;
    lang.InitLanguage(PZR_SOURCE_DIR "/resources");
    for (const std::string& key : keys) {
        std::string text = lang.Localize(key);
        EXPECT_NE(text, "??") << key;
        EXPECT_FALSE(text.empty()) << key;
    }
}
