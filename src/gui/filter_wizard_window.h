#pragma once
#include <QDialog>

#include "config/filter_wizard.h"

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace pzr {

class Language;
class Profile;

// The filter wizard's window "frmWizard": one panel whose controls are rebuilt for each
// step of the FilterWizard it draws. Modal (exec()); it writes only when the filter is
// saved. `profile` and `language` must outlive the window.
class FilterWizardWindow : public QDialog {
    Q_OBJECT
public:
    FilterWizardWindow(Profile& profile, const Language& language, QWidget* parent = nullptr);

    FilterWizard& wizard() { return wizard_; }
    // Draws the wizard's current step; for a caller that stepped the wizard itself.
    void showStep();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nextClicked();
    void buildCategoryStep(QWidget* layer);
    void buildFilterChoiceStep(QWidget* layer);
    void buildValuesStep(QWidget* layer);
    void buildNamingStep(QWidget* layer);
    void buildSavedStep(QWidget* layer);
    void refreshValues();
    void refreshButton();

    FilterWizard wizard_;
    const Language& language_;
    QWidget* panel_;
    QLabel* text_;
    QPushButton* next_;
    QMenu* popup_;
    QWidget* stepLayer_ = nullptr;
    QListWidget* values_ = nullptr;
    QLabel* nameError_ = nullptr;
    int drawnStep_ = -1;
    int drawnGroup_ = -1;
};

// The wizard's picture: a funnel with a sparkle on the brand tile.
QPixmap filterWizardPicture(int size);

}  // namespace pzr
