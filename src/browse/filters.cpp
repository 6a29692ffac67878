/*
 * Reads and writes the stored filter definitions and keeps the rules of the quick-filter buttons.
 * A definition is a row of subcategory codes followed by a free-text tag; the built-in ones have
 * the same form and go into one profile section per category. The quick filters have no state
 * here: each function reads or changes three flags in the settings passed in, and rebuilding the
 * list is left to the caller.
 */
#include "browse/filters.h"

#include "base/ini.h"
#include "base/text.h"
#include "browse/categories.h"
#include "profile/settings.h"

namespace pzr {
// Cuts at the first "TAG:", so "a0|d1|TAG:x|y" gives the codes a0 and d1 and the tag "x|y".
// Without that marker the whole text is read as codes and the tag stays empty.
FilterDefinition splitFilterDefinition(std::string_view definition) {
    FilterDefinition d;
    std::string_view codes = definition;
    if (size_t t = definition.find("TAG:"); t != std::string_view::npos) {
        d.tag = std::string(definition.substr(t + 4));
        codes = definition.substr(0, t);
    }
    // The "|" just before "TAG:" leaves an empty last piece, which must not become a code.
    for (std::string& c : split(codes, '|'))
        if (!c.empty()) d.codes.push_back(std::move(c));
    return d;
}

// An empty name passes; the emptiness test also guards front(), which is undefined on an empty
// view.
bool fitsFilterName(std::string_view name) {
    return name.find('=') == std::string_view::npos &&
           (name.empty() || (name.front() != '[' && name.front() != ';'));
}

std::string filterSection(int cat) {
    return "Filter_" + std::to_string(cat);
}

const std::vector<DefaultFilter>& defaultFilters() {
    // The video filters name every genre except the four erotic ones (d23..d26).
    static const std::string genres =
        "d0|d1|d2|d3|d4|d5|d6|d7|d8|d9|d10|d11|d12|d13|d14|d15|d16|d17|d18|d19|d20|d21|d22|"
        "d27|d28|d29|d30|d31|d32|d33|TAG:";
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // `genres` has to be declared first, as these definitions are joined from it.
    static const std::vector<DefaultFilter> filters = {
        {0, "DivX", "a0|" + genres},
        {0, "WMV", "a1|" + genres},
        {0, "MPG", "a2|" + genres},
        {0, "DVD", "a3|a10|" + genres},
        {0, "HD", "a4|a6|a7|a8|a9|" + genres},
        {0, "Afbeeldingen", "a5|" + genres},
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
    return filters;
}

bool hasNoFilterSections(const IniFile& ini) {
    for (int c = 0; c < kCatCount; ++c)
        if (ini.hasSection(filterSection(c))) return false;
    return true;
}

// A negative category selects all defaults; one without defaults, such as 4, writes nothing. The
// order of the table is the order of writing.
void writeDefaultFilters(IniFile& ini, int cat) {
    for (const DefaultFilter& f : defaultFilters())
        if (cat < 0 || f.cat == cat) ini.writeString(filterSection(f.cat), f.name, f.definition);
}

bool newOnly(const Settings& s) {
    return s.New;
}
bool hideLowRating(const Settings& s) {
    return !s.Rate;
}
bool showDeleted(const Settings& s) {
    return s.Kill;
}

bool quickButtonVisible(const Settings& s, QuickButton b) {
    switch (b) {
        case QuickButton::NewOn:
            return s.New;
        case QuickButton::NewOff:
            return !s.New;
        case QuickButton::RateOn:
            return s.Rate;
        case QuickButton::RateOff:
            return !s.Rate;
        case QuickButton::KillOn:
            return s.Kill;
        case QuickButton::KillOff:
            return !s.Kill;
    }
    return false;
}

// The new state follows from the button and not from the old state, so repeating a click on the
// same face changes nothing more. Each click uncovers the partner face: NewOff sets `New`, after
// which NewOn is the visible one.
void quickFilterClick(Settings& s, QuickButton b) {
    switch (b) {
        case QuickButton::NewOff:
            s.New = true;
            break;
        case QuickButton::NewOn:
            s.New = false;
            break;
        case QuickButton::RateOn:
            s.Rate = false;  // low ratings hidden
            break;
        case QuickButton::RateOff:
            s.Rate = true;
            break;
        case QuickButton::KillOn:
            s.Kill = false;
            break;
        case QuickButton::KillOff:
            s.Kill = true;
            break;
    }
}

bool quickFilterRightPress(Settings& s, QuickButton b) {
    if (b == QuickButton::RateOff) return false;
    // Hide f_kil_on, then show the pressed button: only f_kil_on itself comes back.
    // Showing any other pressed button changes nothing, since it was visible already.
    s.Kill = b == QuickButton::KillOn && s.Kill;
    return true;
}

}  // namespace pzr
