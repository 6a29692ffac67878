#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pzr {

// One entry of the language file: the key as written, its text.
struct GUI_Lang {
    std::string Key;
    std::string Text;
};

// The interface texts of "languages/nederlands.lang". A missing text never stops the
// program: it shows as "??".
class Language {
public:
    // Replaces the table with section `Implementation` of the program folder's
    // language file, in file order. A missing or unreadable file gives an empty table.
    void InitLanguage(const std::filesystem::path& programDir);

    // The text of the first entry whose key equals `key` exactly (case-sensitive);
    // "??" when there is none.
    std::string Localize(std::string_view key) const;

    const std::vector<GUI_Lang>& table() const { return table_; }

private:
    std::vector<GUI_Lang> table_;
};

inline constexpr char kMissingText[] = "??";
inline constexpr char kLanguageFile[] = "languages/nederlands.lang";

// A caption of the main window that is set once at start-up. `control` names it:
// "tab.<name>", "toolbar.<name>", "button.sponsor", or "column.<index>" of the post list.
// A rule without a key always shows `fixed`.
struct GuiCaptionRule {
    std::string_view control;
    std::string_view key;
    std::string_view fixed;
};

// Every caption of the main window that comes from the language file, in the order the
// window sets them; each control occurs once.
std::span<const GuiCaptionRule> translateGuiRules();

// The captions to set, as (control, text) pairs in the order of translateGuiRules().
std::vector<std::pair<std::string_view, std::string>> TranslateGUI(const Language& language);

}  // namespace pzr
