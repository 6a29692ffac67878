/*
 * Loads the interface texts from an INI file into a table and looks captions up in it.
 * InitLanguage has to run first, because lookups in an empty table give the placeholder.
 * TranslateGUI walks the fixed rules and pairs each control with its text.
 */
#include "profile/language.h"

#include <iterator>

#include "base/ini.h"
#include "base/text.h"

namespace pzr {
namespace {

// The Windows INI reader the file was made for returned at most 2047 characters.
constexpr size_t kMaxTextLength = 2047;

// The control and its key may differ, as with "toolbar.toevoegen" and "posttoevoegen". The views
// point at string literals, so the control names handed out by TranslateGUI stay valid.
constexpr GuiCaptionRule kCaptionRules[] = {
    {"tab.overzicht", "overzicht", {}},
    {"tab.forum", "forum", {}},
    {"tab.email", "email", {}},
    {"toolbar.updaten", "updaten", {}},
    {"toolbar.config", "config", {}},
    {"toolbar.toevoegen", "posttoevoegen", {}},
    {"toolbar.mail", "mail", {}},
    {"toolbar.nieuw", "nieuw", {}},
    {"toolbar.watchlist", "watchlist", {}},
    {"toolbar.mypzr", "mypzr", {}},
    {"toolbar.modje", "modje", {}},
    {"toolbar.kudos", "kudos", {}},
    {"toolbar.chat", "chat", {}},
    {"toolbar.hulp", "hulp", {}},
    {"button.sponsor", "sponsor", {}},
    {"column.0", "s", {}},
    {"column.1", "datum", {}},
    {"column.2", "cat", {}},
    {"column.3", "rtg", {}},
    {"column.4", "titel", {}},
    {"column.5", "l", {}},
    // The poster column has no key of its own.
    {"column.6", {}, "Spotter"},
    {"column.7", "wl", {}},
    {"column.8", "bestandsnaam", {}},
    {"column.9", "nieuwsgroepen", {}},
    {"column.10", "kudos", {}},
    {"column.11", "reposts", {}},
    {"column.12", "verzoek", {}},
    {"column.13", "berichten", {}},
};

}  // namespace

void Language::InitLanguage(const std::filesystem::path& programDir) {
    // Emptied first, so texts from an earlier load don't linger when the new file gives nothing.
    table_.clear();
    IniFile file = IniFile::load(programDir / kLanguageFile);
    for (auto& [key, text] : file.entries("Implementation"))
        table_.push_back({std::move(key), cutUtf8(text, kMaxTextLength)});
}

std::string Language::Localize(std::string_view key) const {
    // A key that is present with an empty text gives that empty text; the placeholder is for
    // absent keys.
    for (const GUI_Lang& entry : table_)
        if (entry.Key == key) return entry.Text;
    return kMissingText;
}

std::span<const GuiCaptionRule> translateGuiRules() {
    return kCaptionRules;
}

std::vector<std::pair<std::string_view, std::string>> TranslateGUI(const Language& language) {
    std::vector<std::pair<std::string_view, std::string>> captions;
    captions.reserve(std::size(kCaptionRules));
    // "column.7" looks up "wl", while "column.6" has no key and shows "Spotter" whatever the file
    // holds.
    for (const GuiCaptionRule& rule : kCaptionRules)
        captions.emplace_back(
            rule.control, rule.key.empty() ? std::string(rule.fixed) : language.Localize(rule.key));
    return captions;
}

}  // namespace pzr
