#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

class IniFile;
struct Settings;

// Filter storage: one profile section per main category, keys are filter names in the
// order shown, values are filter definitions ("a0|a1|d12|TAG:" + tag).
std::string filterSection(int cat);  // "Filter_0" .. "Filter_3"

// A filter name the profile file can give back as it was written: no "=" (it splits the
// line) and not starting with "[" (a section) or ";" (a comment).
bool fitsFilterName(std::string_view name);
inline constexpr char kFilterNameRefused[] =
    "Een filternaam mag geen \"=\" bevatten en niet met \"[\" of \";\" beginnen.";
inline constexpr char kFilterNameTaken[] = "Sorry, deze filternaam bestaat al.";

// A definition apart: its subcategory codes and its tag, whole (the tag is free text and
// may hold "|"; each reader cuts it to its own length).
struct FilterDefinition {
    std::vector<std::string> codes;
    std::string tag;
};
FilterDefinition splitFilterDefinition(std::string_view definition);

struct DefaultFilter {
    int cat;
    std::string name;
    std::string definition;
};
const std::vector<DefaultFilter>& defaultFilters();

// True when none of the four filter sections exists (an empty section counts as one).
bool hasNoFilterSections(const IniFile& ini);
// Writes the default filters of one category, or of all four with cat -1.
void writeDefaultFilters(IniFile& ini, int cat = -1);

// The six quick-filter buttons. Each "on" button lies on top of its partner, so its
// visibility alone decides which face of the pair is seen.
enum class QuickButton { NewOff, NewOn, RateOn, RateOff, KillOn, KillOff };

// The three quick filters live in the settings as their persisted meaning: `New` and
// `Kill` are the filter states; `Rate` is true while the low-rating filter is OFF
// (it is the visibility of `f_rate_on`).
bool newOnly(const Settings& s);
bool hideLowRating(const Settings& s);
bool showDeleted(const Settings& s);
// Whether the button is seen (an "on" button by its state, a partner when uncovered).
bool quickButtonVisible(const Settings& s, QuickButton b);

// Left click on a button.
void quickFilterClick(Settings& s, QuickButton b);
// Right button pressed on a button: deleted posts are hidden again, except when the
// press was on `f_kil_on` itself. `f_rate_off` has no such handler: false, nothing
// changed and no rebuild.
bool quickFilterRightPress(Settings& s, QuickButton b);

}  // namespace pzr
