/*
 * Leads through making or changing one filter as a state machine, in which next() acts on the
 * current step and either moves on or stays. Ticks are gathered group by group into a list of
 * codes until the category's tag group is reached. An edited filter is then saved under its own
 * name, while a new one goes to the naming step first; an empty filterName_ is what tells the two
 * apart. The profile file is read at several steps but changed only by save().
 */
#include "config/filter_wizard.h"

#include <algorithm>

#include "base/ini.h"
#include "base/text.h"
#include "browse/categories.h"
#include "browse/filters.h"
#include "profile/language.h"
#include "profile/profile.h"

namespace pzr {
namespace {

constexpr char kTagElement[] = "TAG:";
constexpr char kReservedName[] = "basisfilter";
constexpr size_t kMaxTagLength = 100;

// Replaces one occurrence at most; a text without the placeholder stays as it is.
void replaceFirst(std::string& text, std::string_view from, std::string_view to) {
    if (size_t at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
}

// Keys of a filter section without the base filter; a key written twice counts once,
// as the file is read by its first occurrence.
std::vector<std::string> filterNames(const IniFile& ini, int cat) {
    std::vector<std::string> names;
    for (const auto& entry : ini.entries(filterSection(cat))) {
        const std::string& key = entry.first;
        if (equalsIgnoreCaseAscii(key, kReservedName)) continue;
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& n) { return equalsIgnoreCaseAscii(n, key); }))
            names.push_back(key);
    }
    return names;
}

}  // namespace

FilterWizard::FilterWizard(Profile& profile, const Language& language)
    : profile_(profile), language_(language) {}

std::string FilterWizard::text() const {
    // Indexed by the numeric value of Step, so the order here must follow that enum. Values 2 and
    // 3 are not steps, and the empty entry at 5 belongs to EditingIntro, whose text depends on the
    // choice made before.
    static constexpr const char* keys[] = {
        "wiz_line0", "wiz_line4", "", "", "wiz_line7", "", "wiz_line3", "wiz_line1", "wiz_line2"};
    std::string text = language_.Localize(
        step_ == EditingIntro ? (editExisting_ ? "wiz_line5" : "wiz_line6") : keys[step_]);
    // Before a category is chosen category_ is -1 and must not be used as an index.
    if (category_ >= 0) {
        replaceFirst(text, "%hoofdcategorie%", categoryNames()[category_]);
        replaceFirst(text, "%subcategorie%", groupName());
    }
    // Last, so that a name holding a placeholder is shown as typed.
    replaceFirst(text, "%filternaam%", filterName_);
    return text;
}

std::string FilterWizard::buttonCaption() const {
    switch (step_) {
        case Welcome:
            return language_.Localize("wiz_repl2");
        case ChooseCategory:
            return language_.Localize("wiz_repl0");
        case ChooseFilter:
            return "Volgende pagina";
        case EditingIntro:
            return language_.Localize("wiz_repl1");
        case GroupValues:
            return language_.Localize("volgende");
        case Naming:
            return language_.Localize("filteropslaan");
        case Saved:
            return language_.Localize("afsluiten");
    }
    return {};
}

bool FilterWizard::buttonVisible() const {
    if (step_ == ChooseCategory) return category_ >= 0;
    // A refused name hides the button until setName() receives a different text and clears the
    // error.
    if (step_ == Naming) return !trimView(name_).empty() && nameError_.empty();
    return true;
}

void FilterWizard::next() {
    switch (step_) {
        case Welcome:
            step_ = ChooseCategory;
            break;
        case ChooseCategory:
            if (category_ < 0) return;
            enterFilterChoice();
            break;
        case ChooseFilter:
            // Emptied first, so that going on with a new filter leaves filterName_ empty.
            // showGroup() and advanceGroup() depend on that.
            filterName_.clear();
            storedDefinition_.clear();
            if (editExisting_ && chosen_ >= 0) {
                filterName_ = existing_[chosen_];
                // Read once here and used to preset the ticks of each group that follows. The tag
                // is not taken from this copy; save() reads it again.
                storedDefinition_ = IniFile::load(profile_.profileFile())
                                        .readString(filterSection(category_), filterName_, "");
            }
            step_ = EditingIntro;
            break;
        case EditingIntro:
            group_ = 0;
            codes_.clear();
            showGroup();
            step_ = GroupValues;
            break;
        case GroupValues:
            advanceGroup();
            break;
        case Naming:
            // next() can be called while the button is hidden, so the same condition is tested
            // here. It also guarantees that nameError_ is empty when checkName() starts, which
            // does not clear it itself.
            if (!buttonVisible() || !checkName()) return;
            // Set before the call, because save() writes under filterName_.
            filterName_ = name_;
            if (save(codes_)) step_ = Saved;
            break;
        case Saved:
            done_ = true;
            break;
    }
}

std::vector<std::string> FilterWizard::categoryNames() const {
    std::vector<std::string> names;
    for (std::string_view name : CatNames) names.push_back(language_.Localize(lowerAscii(name)));
    return names;
}

void FilterWizard::chooseCategory(int cat) {
    // Ignored outside its own step: the filters and groups of the later steps belong to the
    // category chosen here.
    if (step_ == ChooseCategory && cat >= 0 && cat < kCatCount) category_ = cat;
}

void FilterWizard::enterFilterChoice() {
    existing_ = filterNames(IniFile::load(profile_.profileFile()), category_);
    // With nothing to edit the choice is a new filter.
    chosen_ = existing_.empty() ? -1 : 0;
    editExisting_ = !existing_.empty();
    step_ = ChooseFilter;
}

void FilterWizard::chooseFilter(int index) {
    if (index < 0 || index >= int(existing_.size())) return;
    chosen_ = index;
    editExisting_ = true;
}

void FilterWizard::chooseEditExisting(bool edit) {
    // With no existing filters chosen_ is -1, and a wish to edit falls back to a new filter.
    editExisting_ = edit && chosen_ >= 0;
}

std::string FilterWizard::groupName() const {
    return category_ < 0 ? std::string()
                         : language_.Localize(lowerAscii(GroupNames[category_][group_]));
}

void FilterWizard::showGroup() {
    std::vector<std::string> stored;
    // The ticks start from the stored definition, not from the codes collected so far. A new
    // filter starts with nothing ticked.
    if (!filterName_.empty()) stored = splitFilterDefinition(storedDefinition_).codes;
    values_ = groupValues(category_, group_);
    for (GroupValue& v : values_)
        v.ticked = std::find(stored.begin(), stored.end(), subCatCode(group_, v.value)) != stored.end();
}

void FilterWizard::advanceGroup() {
    // Works on a copy, so a failed save can be tried again without adding the group's codes twice.
    // With two codes collected and three ticked here, the copy holds five; after a failure codes_
    // still holds two, and the next try makes five again, not eight.
    std::vector<std::string> codes = codes_;
    for (const GroupValue& v : values_)
        if (v.ticked) codes.push_back(subCatCode(group_, v.value));
    // The tag group ends the walk and is not shown. If it is group 3, groups 0 to 2 are shown, and
    // advancing from 2 goes to the naming step or the save.
    if (group_ + 1 != tagGroup(category_)) {
        codes_ = std::move(codes);
        ++group_;
        showGroup();
    } else if (filterName_.empty()) {
        codes_ = std::move(codes);
        ++group_;
        values_.clear();
        step_ = Naming;
    } else if (save(codes)) {
        // An edited filter keeps its name: saved at once. A failed save stays here.
        codes_ = std::move(codes);
        ++group_;
        values_.clear();
        step_ = Saved;
    }
}

void FilterWizard::setTicked(size_t item, bool ticked) {
    if (item < values_.size()) values_[item].ticked = ticked;
}

void FilterWizard::toggleTicked(size_t item) {
    if (item < values_.size()) values_[item].ticked = !values_[item].ticked;
}

void FilterWizard::tickAll() {
    for (GroupValue& v : values_) v.ticked = true;
}

void FilterWizard::untickAll() {
    for (GroupValue& v : values_) v.ticked = false;
}

void FilterWizard::invertTicks() {
    for (GroupValue& v : values_) v.ticked = !v.ticked;
}

void FilterWizard::setName(const std::string& name) {
    // Setting the same text again is not a change, so the error stays.
    if (name == name_) return;
    name_ = name;
    nameError_.clear();
}

bool FilterWizard::checkName() {
    // The trimmed name is stored back, so the checks, the saved key and name() agree.
    name_ = trim(name_);
    if (lowerAscii(name_) == kReservedName) {
        nameError_ = "De naam \"Basisfilter\" is gereserveerd.";
    } else if (!fitsFilterName(name_)) {
        nameError_ = kFilterNameRefused;
    } else {
        // The naming step is reached for new filters alone, so a match in the file belongs to
        // another filter. The section is read at this moment rather than taken from existing_.
        for (const std::string& key : filterNames(IniFile::load(profile_.profileFile()), category_))
            if (equalsIgnoreCaseAscii(key, name_))
                nameError_ = kFilterNameTaken;
    }
    return nameError_.empty();
}

bool FilterWizard::save(const std::vector<std::string>& codes) {
    saveError_.clear();
    const std::string section = filterSection(category_);
    return profile_.edit(
        [&](IniFile& ini) {
            std::string definition;
            for (const std::string& code : codes) definition += code + "|";
            // The wizard has no step for the tag, so the one stored under this name is carried
            // over. It must be read before writeString() replaces the entry. Codes X and Y with a
            // stored tag abc give "X|Y|TAG:abc"; a new name has no entry and falls back to an
            // empty definition.
            definition += kTagElement + cutUtf8(splitFilterDefinition(ini.readString(
                                                           section, filterName_, "")).tag,
                                                       kMaxTagLength);
            ini.writeString(section, filterName_, definition);
        },
        &saveError_);
}

}  // namespace pzr
