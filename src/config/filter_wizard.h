#pragma once
#include <string>
#include <vector>

#include "browse/categories.h"

namespace pzr {

class Language;
class Profile;

// The filter wizard without its window: the steps from choosing a main category to the
// saved filter, as a state machine the window draws. Nothing is written before the save,
// so closing the window early leaves the profile as it was.
class FilterWizard {
public:
    enum Step {
        Welcome = 0,
        ChooseCategory = 1,
        ChooseFilter = 4,
        EditingIntro = 5,
        GroupValues = 6,
        Naming = 7,
        Saved = 8,
    };

    FilterWizard(Profile& profile, const Language& language);

    Step step() const { return step_; }
    // The explanatory text of the step, its placeholders filled in.
    std::string text() const;
    std::string buttonCaption() const;
    bool buttonVisible() const;
    // Does what the Next button does; a step that cannot advance yet stays. After the
    // saved step the wizard is done and its window closes.
    void next();
    bool done() const { return done_; }
    // Why the last save failed; empty after a successful one.
    const std::string& saveError() const { return saveError_; }

    // Category step. The localized names of the four main categories.
    std::vector<std::string> categoryNames() const;
    int category() const { return category_; }
    void chooseCategory(int cat);

    // Filter choice step: the filters of the category (its "Basisfilter" left out), and
    // whether one of them is edited or a new filter is made.
    const std::vector<std::string>& existingFilters() const { return existing_; }
    int chosenFilter() const { return chosen_; }
    bool editsExisting() const { return editExisting_; }
    // Picking an entry also chooses to edit an existing filter.
    void chooseFilter(int index);
    void chooseEditExisting(bool edit);

    // The filter being edited or saved; empty for a new filter until it is named.
    const std::string& filterName() const { return filterName_; }

    // Values step.
    int group() const { return group_; }
    std::string groupName() const;  // localized
    const std::vector<GroupValue>& values() const { return values_; }
    void setTicked(size_t item, bool ticked);
    void toggleTicked(size_t item);
    void tickAll();
    void untickAll();
    void invertTicks();

    // Naming step. Every change of the name clears the error.
    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    const std::string& nameError() const { return nameError_; }

    // The codes collected so far, in collection order.
    const std::vector<std::string>& codes() const { return codes_; }

private:
    void enterFilterChoice();
    void showGroup();
    void advanceGroup();
    bool checkName();
    bool save(const std::vector<std::string>& codes);

    Profile& profile_;
    const Language& language_;
    Step step_ = Welcome;
    bool done_ = false;
    int category_ = -1;
    std::vector<std::string> existing_;
    int chosen_ = -1;
    bool editExisting_ = true;
    std::string filterName_;
    std::string storedDefinition_;
    int group_ = 0;
    std::vector<GroupValue> values_;
    std::vector<std::string> codes_;
    std::string name_;
    std::string nameError_;
    std::string saveError_;
};


}  // namespace pzr
