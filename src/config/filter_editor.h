#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/categories.h"

namespace pzr {

class IniFile;
class Language;
class Profile;

// The "Filters" page of the configuration dialog without its widgets: one category tab
// at a time, its saved filters in file order and the definition being edited. Every
// save, delete, move and restore goes to the profile file at once.
class FilterEditor {
public:
    static constexpr int kMaxTagLength = 25;
    enum class Move { Top, Up, Down, Bottom };

    FilterEditor(Profile& profile, const Language& language);

    // Choosing a category tab: reloads its filters and clears the whole editor.
    void chooseCategory(int cat);
    // The same for the current tab (the dialog opening, the wizard closing).
    void reload() { chooseCategory(cat_); }

    int category() const { return cat_; }
    std::string categoryCaption() const;
    static std::string categoryCaption(const Language& language, int cat);
    // Title of the filter list: "Actieve filters voor \"Beeld\"".
    std::string listTitle() const;
    const std::vector<std::string>& filterNames() const { return names_; }

    // Localized captions of the five group buttons; empty for a group the category lacks.
    const std::array<std::string, kGroupCount>& groupCaptions() const { return groupCaptions_; }
    int group() const { return group_; }
    void chooseGroup(int group);
    // The "Tag" group shows the tag field instead of the value list.
    bool showsTagField() const { return group_ == tagGroup(cat_); }
    const std::vector<GroupValue>& values() const { return values_; }

    // Ticking an item of the value list; every value of the group with the same name follows.
    void setTicked(int item, bool ticked);
    void selectAll();
    void deselectAll();
    void invertSelection();
    bool isSelected(int group, int value) const;

    const std::string& tag() const { return tag_; }
    // Keeps only the characters a key press could have typed, at most kMaxTagLength.
    void setTag(std::string_view text);
    // A key typed into the tag field: letters and "A".."z" in code order, digits and
    // backspace pass; every other key is dropped, so never a space or a double quote.
    static bool acceptsTagKey(int code);

    const std::string& name() const { return name_; }
    void setName(std::string_view name) { name_ = name; }
    std::string saveCaption() const;

    std::optional<int> selectedFilter() const { return selected_; }
    bool modified() const { return modified_; }
    // Changing tabs with unsaved changes asks this first; Cancel keeps the tab.
    bool needsConfirmation() const { return modified_; }
    static const std::string& unsavedChangesQuestion();

    // Loads a saved filter into the editor; an index out of range acts as newFilter().
    void selectFilter(int index);
    // An empty editor for a new filter, nothing selected.
    void newFilter();
    // Saves under the name field: the same name keeps its place, any other goes last.
    // False when nothing was written (empty name, one the file cannot hold, the name of
    // another filter of this category, write error); refusal() then says why, when the
    // name was the reason.
    bool save();
    const std::string& refusal() const { return refusal_; }
    bool deleteSelected();
    // "Alles herstellen": this category's default filters, the others untouched.
    bool restoreDefaults();
    // Moves the selected filter; it stays selected at its new place.
    bool move(Move where);

private:
    IniFile loadProfile() const;
    bool writeSection(const std::vector<std::string>& order);
    void readNames();
    void fillValues();
    void applyTicks();
    void clearEditor();

    Profile& profile_;
    const Language& language_;
    int cat_ = 0;
    int group_ = 0;
    std::vector<std::string> names_;
    std::array<std::string, kGroupCount> groupCaptions_;
    std::vector<GroupValue> values_;
    std::array<std::array<std::array<bool, kValueCount>, kGroupCount>, kCatCount> selection_{};
    std::string tag_;
    std::string name_;
    std::string refusal_;
    std::optional<int> selected_;
    bool modified_ = false;
};

}  // namespace pzr
