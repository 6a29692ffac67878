#pragma once
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "config/filter_editor.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QTreeWidget;

namespace pzr {

class Language;
class Profile;

// The "Filters" page of the configuration dialog: one tab per main category over one
// set of controls, all drawn from FilterEditor.
class FilterEditorPage : public QWidget {
    Q_OBJECT
public:
    FilterEditorPage(Profile& profile, const Language& language, QWidget* parent = nullptr);

    // Opens the filter wizard modally; the page reloads its tab afterwards.
    std::function<void()> startWizard;
    // Asks an OK/Cancel question; true for OK. Defaults to a message box.
    std::function<bool(const std::string&)> confirm;

    // Rereads the current tab from the profile file and clears the editor.
    void reload();
    // Asks about unsaved changes; false keeps the dialog on this page.
    bool mayLeave();

    FilterEditor& editor() { return editor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseTab(int index);
    void fillFilterList();
    void showEditor();
    void showValues();
    void filterSelectionChanged();
    void valueChanged(QListWidgetItem* item);
    void newFilter();
    void save();
    void move(FilterEditor::Move where);
    void runWizard();

    FilterEditor editor_;
    const Language& language_;
    QTabBar* tabs_;
    QLabel* categoryLabel_;
    QTreeWidget* filterList_;
    std::array<QToolButton*, 4> moveButtons_{};
    std::array<QPushButton*, kGroupCount> groupButtons_{};
    QLabel* wizardLink_;
    QStackedWidget* valueStack_;  // the value list, or the tag field for the "Tag" group
    QListWidget* valueList_;
    QLabel* tagLabel_;
    QLineEdit* tagField_;
    QLineEdit* nameField_;
    QPushButton* saveButton_;
    bool filling_ = false;  // widgets set from the editor, not by the user
};

}  // namespace pzr
