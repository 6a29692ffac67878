#pragma once
#include <QDialog>
#include <QPointer>

#include "community/live_notice.h"

class QAction;
class QCheckBox;
class QLabel;

namespace pzr {

class Profile;

// The tips window "Wist je dat ..": not modal, always on top, freed when closed.
class TipsWindow : public QDialog {
    Q_OBJECT
public:
    // Opens the window over `mainWindow`, unless `forced` is false and ShowDidYouKnow is
    // off (nullptr then). `versionCheck` (the menu entry "Controleer voor nieuwe versie")
    // is disabled while the window is open. `profile` must outlive the window.
    static TipsWindow* Wistje(QWidget* mainWindow, Profile& profile, bool forced,
                              QAction* versionCheck = nullptr);

    // Shows tip `index` (0..32) first; Wistje draws it at random.
    TipsWindow(QWidget* mainWindow, Profile& profile, int index);
    ~TipsWindow() override;

    const WistjeTips& tips() const { return tips_; }

private:
    void showTip();
    void closed();

    Profile& profile_;
    WistjeTips tips_;
    QPointer<QAction> versionCheck_;
    bool versionCheckWasEnabled_ = false;
    QLabel* heading_;
    QLabel* counter_;
    QLabel* tip_;
    QCheckBox* dontShowAgain_;
};

}  // namespace pzr
