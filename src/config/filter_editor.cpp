/*
 * Edits the saved filters of one category at a time. The ticks live in a table indexed by
 * category, group and value, while the value list on show is a copy for the current group; ticking
 * changes the copy and then carries it back into the table. Selecting a filter decodes its stored
 * text into the table and the tag, and saving encodes them again. A selected filter is an index
 * into the list of names, so a write that changes the section has to be followed by rereading or
 * replacing that list.
 */
#include "config/filter_editor.h"

#include <algorithm>

#include "base/ini.h"
#include "base/text.h"
#include "browse/filters.h"
#include "profile/language.h"
#include "profile/profile.h"

namespace pzr {
namespace {

constexpr int kBackspace = 8;
constexpr std::string_view kTagPrefix = "TAG:";
// Definitions name the groups "a".."d"; the fifth group is at most the tag.
constexpr int kCodedGroups = 4;

}  // namespace

FilterEditor::FilterEditor(Profile& profile, const Language& language)
    : profile_(profile), language_(language) {
    chooseCategory(0);
}

void FilterEditor::chooseCategory(int cat) {
    // Clamped rather than refused, because cat_ is used below as an index into GroupNames and
    // selection_ without another check.
    cat_ = std::clamp(cat, 0, kCatCount - 1);
    readNames();
    for (int g = 0; g < kGroupCount; ++g) {
        std::string_view group = GroupNames[cat_][g];
        groupCaptions_[g] = group.empty() ? "" : language_.Localize(lowerAscii(group));
    }
    // Clears the ticks of all categories, not just this one. This has to come before
    // chooseGroup(), which copies ticks from the table into the value list.
    selection_ = {};
    tag_.clear();
    name_.clear();
    selected_.reset();
    chooseGroup(0);
    modified_ = false;
}

std::string FilterEditor::categoryCaption(const Language& language, int cat) {
    return language.Localize(lowerAscii(catName(cat)));
}

std::string FilterEditor::categoryCaption() const {
    return categoryCaption(language_, cat_);
}

std::string FilterEditor::listTitle() const {
    return language_.Localize("filtersvoor") + " \"" + categoryCaption() + "\"";
}

void FilterEditor::chooseGroup(int group) {
    group_ = std::clamp(group, 0, kGroupCount - 1);
    fillValues();
}

void FilterEditor::fillValues() {
    values_.clear();
    // The tag group has no value list. With values_ empty, setTicked() finds no valid item and the
    // loops over the list do nothing.
    if (showsTagField()) return;
    values_ = groupValues(cat_, group_);
    for (GroupValue& v : values_) v.ticked = selection_[cat_][group_][v.value];
}

void FilterEditor::setTicked(int item, bool ticked) {
    if (item < 0 || item >= int(values_.size())) return;
    const std::string name = values_[item].name;
    for (GroupValue& v : values_)
        if (v.name == name) v.ticked = ticked;
    applyTicks();
}

void FilterEditor::selectAll() {
    for (GroupValue& v : values_) v.ticked = true;
    applyTicks();
}

void FilterEditor::deselectAll() {
    for (GroupValue& v : values_) v.ticked = false;
    applyTicks();
}

void FilterEditor::invertSelection() {
    for (GroupValue& v : values_) v.ticked = !v.ticked;
    applyTicks();
}

// A group may name one value twice: the table follows the item text, not its index.
void FilterEditor::applyTicks() {
    // Goes over all value indexes of the group, so a value that shares its name with a list item
    // gets that item's tick even when its own index is not the item's.
    for (const GroupValue& item : values_)
        for (int v = 0; v < kValueCount; ++v)
            if (subCatName(cat_, group_, v) == item.name) selection_[cat_][group_][v] = item.ticked;
    modified_ = true;
}

bool FilterEditor::isSelected(int group, int value) const {
    if (group < 0 || group >= kGroupCount || value < 0 || value >= kValueCount) return false;
    return selection_[cat_][group][value];
}

bool FilterEditor::acceptsTagKey(int code) {
    // The range from 'A' to 'z' also takes in the six characters between 'Z' and 'a'. The '|' that
    // separates codes in a stored definition is 124, above 'z' at 122, so it cannot be typed into
    // a tag.
    return (code >= 'A' && code <= 'z') || (code >= '0' && code <= '9') || code == kBackspace;
}

void FilterEditor::setTag(std::string_view text) {
    std::string kept;
    // Backspace passes as a key but is not text, so it is left out here. For example "a b|c" is
    // kept as "abc", and characters beyond kMaxTagLength are dropped.
    for (char c : text)
        if (c != kBackspace && acceptsTagKey(static_cast<unsigned char>(c)) &&
            kept.size() < kMaxTagLength)
            kept += c;
    // The tag is part of the definition: losing it on a tab change deserves the question too.
    if (kept != tag_) modified_ = true;
    tag_ = std::move(kept);
}

std::string FilterEditor::saveCaption() const {
    return selected_ ? language_.Localize("aanpassen")
                     : lowerAscii(language_.Localize("toevoegen"));
}

const std::string& FilterEditor::unsavedChangesQuestion() {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string text =
        "Je hebt wijzigingen aangebracht in de filterinstellingen maar deze nog niet in een "
        "filterprofiel opgeslagen.";
    return text;
}

void FilterEditor::clearEditor() {
    // Empties the current category's ticks, the list on show and the tag. The name, the selection
    // and the modified flag are left to the callers.
    selection_[cat_] = {};
    for (GroupValue& v : values_) v.ticked = false;
    tag_.clear();
}

void FilterEditor::newFilter() {
    selected_.reset();
    clearEditor();
    name_.clear();
    // Nothing is left unsaved once the editor is empty again.
    modified_ = false;
}

void FilterEditor::selectFilter(int index) {
    if (index < 0 || index >= int(names_.size())) {
        newFilter();
        return;
    }
    selected_ = index;
    clearEditor();
    // Read from the file at each selection, so the editor shows what is stored now and not what
    // was there when the names were listed.
    const std::string definition = loadProfile().readString(filterSection(cat_), names_[index], "");
    const FilterDefinition stored = splitFilterDefinition(definition);
    tag_ = cutUtf8(stored.tag, kMaxTagLength);
    for (const std::string& element : stored.codes) {
        // A code is a group letter followed by a value number: "b12" ticks group 1, value 12,
        // provided 12 is below kValueCount. Elements of another shape are skipped, and as save()
        // writes from the table alone, they are gone after the next save.
        if (element.size() < 2 || element[0] < 'a' || element[0] >= 'a' + kCodedGroups) continue;
        auto value = parseInteger(std::string_view(element).substr(1));
        if (!value || *value < 0 || *value >= kValueCount) continue;
        selection_[cat_][element[0] - 'a'][*value] = true;
    }
    // The group on show stays the same, so its list has to be refreshed from the table by hand.
    for (GroupValue& v : values_) v.ticked = selection_[cat_][group_][v.value];
    name_ = names_[index];
    // The editor now shows what is stored.
    modified_ = false;
}

IniFile FilterEditor::loadProfile() const {
    return IniFile::load(profile_.profileFile());
}

void FilterEditor::readNames() {
    names_.clear();
    for (auto& [key, value] : loadProfile().entries(filterSection(cat_)))
        names_.push_back(std::move(key));
}

// Rewrites the section in the given order; a name no longer stored is skipped.
bool FilterEditor::writeSection(const std::vector<std::string>& order) {
    return profile_.edit([&](IniFile& ini) {
        const std::string section = filterSection(cat_);
        // A copy taken before the section is erased, since the values written back below come from
        // it. An entry that the given order does not name is dropped from the file.
        const auto stored = ini.entries(section);
        ini.eraseSection(section);
        for (const std::string& name : order) {
            auto it = std::find_if(stored.begin(), stored.end(), [&](const auto& e) {
                return equalsIgnoreCaseAscii(e.first, name);
            });
            // A name may occur twice in the order; its first place counts. save() relies on this
            // when it appends the name to the old list.
            if (it != stored.end() && !ini.hasKey(section, it->first))
                ini.writeString(section, it->first, it->second);
        }
    });
}

bool FilterEditor::save() {
    refusal_.clear();
    const std::string name = trim(name_);
    // An empty name fails without a refusal text; the other name checks set one.
    if (name.empty()) return false;
    if (!fitsFilterName(name)) {
        refusal_ = kFilterNameRefused;
        return false;
    }
    // Another filter's name would overwrite that filter; the selected one keeps its own.
    for (size_t i = 0; i < names_.size(); ++i)
        if (equalsIgnoreCaseAscii(names_[i], name) && (!selected_ || size_t(*selected_) != i)) {
            refusal_ = kFilterNameTaken;
            return false;
        }

    // Each code is followed by a bar and the tag comes last: codes X and Y with tag abc give
    // "X|Y|TAG:abc", and an empty editor gives "TAG:". Ticks outside the coded groups are not
    // written.
    std::string definition;
    for (int g = 0; g < kCodedGroups; ++g)
        for (int v = 0; v < kValueCount; ++v)
            if (selection_[cat_][g][v]) definition += subCatCode(g, v) + "|";
    definition += std::string(kTagPrefix) + tag_;

    const std::string section = filterSection(cat_);
    bool written = profile_.edit([&](IniFile& ini) {
        // On a rename the old key must go, or the filter would be stored under both names.
        if (selected_) ini.deleteKey(section, names_[*selected_]);
        ini.writeString(section, name, definition);
    });
    if (!written) return false;
    // The old entry is still in the list, so an unchanged name keeps its place.
    std::vector<std::string> order = names_;
    // With A, B, C stored, saving B unchanged gives the order A, B, C, B and B stays second.
    // Renaming B to D gives A, B, C, D; B is no longer stored and is skipped, leaving A, C, D.
    order.push_back(name);
    written = writeSection(order);
    readNames();
    newFilter();
    return written;
}

bool FilterEditor::deleteSelected() {
    if (!selected_) return false;
    const std::string name = names_[*selected_];
    bool written = profile_.edit([&](IniFile& ini) { ini.deleteKey(filterSection(cat_), name); });
    if (!written) return false;
    readNames();
    // The editor showed the deleted filter; saving it again must add, not "aanpassen".
    newFilter();
    return true;
}

bool FilterEditor::restoreDefaults() {
    bool written = profile_.edit([&](IniFile& ini) {
        ini.eraseSection(filterSection(cat_));
        writeDefaultFilters(ini, cat_);
    });
    // Runs whether or not the write succeeded, so the editor is emptied and the first group chosen
    // in both cases.
    reload();
    return written;
}

bool FilterEditor::move(Move where) {
    if (!selected_) return false;
    // A selected filter implies at least one name, so last is never negative here.
    const int last = int(names_.size()) - 1;
    const int from = *selected_;
    int to = from;
    switch (where) {
        case Move::Top:
            to = 0;
            break;
        case Move::Up:
            to = from == 0 ? last : from - 1;  // the first one wraps round to the end
            break;
        case Move::Down:
            to = std::min(from + 1, last);
            break;
        case Move::Bottom:
            to = last;
            break;
    }
    std::vector<std::string> order = names_;
    std::string name = order[from];
    order.erase(order.begin() + from);
    // The target counts places in the final list, so the name is taken out before it is put in.
    // Moving B down in A, B, C, D gives to = 2: A, C, D becomes A, C, B, D. Moving A up wraps to 3
    // and gives B, C, D, A.
    order.insert(order.begin() + to, name);
    if (!writeSection(order)) return false;
    // The list and the selection change after the write succeeded, so a failed move leaves both as
    // they were.
    names_ = std::move(order);
    selected_ = to;
    return true;
}

}  // namespace pzr
