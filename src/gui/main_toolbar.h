#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <map>

#include "art_strip.h"

class QAction;
class QLabel;
class QMainWindow;
class QTimer;
class QToolBar;

namespace pzr {

class Client;

// The toolbar `MenuBar` with its buttons, the three menus, the hide/show arrows at the
// top right, the logo that turns while a request runs, and the flashing watchlist
// button. Each action calls one operation of the client or asks the window for one of
// its own (`showHelp`, `showTips`).
class MainToolbar : public QObject {
    Q_OBJECT
public:
    MainToolbar(QMainWindow& window, Client& client, const QString& programDir);

    QAction* action(const QString& name) const { return actions_.at(name); }
    const std::map<QString, QAction*>& actions() const { return actions_; }
    QToolBar* bar() const { return MenuBar_; }
    // "Controleer voor nieuwe versie": the tips window disables it while it is open.
    QAction* versionCheck() const { return versionCheck_; }

    // The turning logo while busy.
    void setBusy(bool on);
    // A watched post changed: the "Watchlist" button flashes until the watchlist shows.
    void startWatchlistFlash();
    void stopWatchlistFlash();
    // The "Mail" button's picture: the second one while new mail waits and it flashes.
    void showMailFlash(bool second);
    // The toolbar shown again (a tab that wants the room gave it back).
    void showBar();

    // forcedClose: the program ends as "Sluiten (geforceerd)" ends it (for the Updater).
    std::function<void()> showHelp, showTips, startUpdate, showConfig, forcedClose;

private:
    QAction* addAction(const QString& name, const QString& caption, const QString& hint,
                       int picture, bool enabled);
    void buildToolbar();
    void buildMenus();
    void buildArrows();

    QMainWindow& window_;
    Client& client_;
    QString programDir_;
    std::map<QString, QAction*> actions_;
    QToolBar* MenuBar_ = nullptr;
    QAction* versionCheck_ = nullptr;
    QLabel* PZRLogo_ = nullptr;
    art::ArtStrip logoFrames_;
    art::ArtStrip toolbarIcons_;  // loaded once: every button and the flash use it
    QTimer* logoTimer_ = nullptr;
    int logoFrame_ = 0;
    QTimer* DlFlash_ = nullptr;
    QWidget* arrowUp_ = nullptr;
    QWidget* arrowDown_ = nullptr;
    bool flashOn_ = false;
};

}  // namespace pzr
