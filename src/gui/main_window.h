#pragma once
#include <QMainWindow>
#include <filesystem>

#include "client/client.h"
#include "gui/qt_ui_port.h"

class QLabel;
class QTabWidget;
class QTimer;

namespace pzr {

class LivePanel;
class MainToolbar;
class NavigationPanel;
class PostListModel;
class PostListPart;
class MailPart;
class PublishPart;
class SearchPart;
class TrayIcon;
class UpdatePart;
class DetailsPart;

// The main window: the frame (toolbar, menus, page control, panels, status bar) and one
// part per feature. The rules live in the client core; the parts show it.
class MainWindow : public QMainWindow, public WindowHooks {
    Q_OBJECT
public:
    explicit MainWindow(const StartArguments& args, QWidget* parent = nullptr);
    ~MainWindow() override;

    Client& client() { return *client_; }
    Profile& profile() { return client_->profile(); }
    PostStore& store() { return client_->store(); }
    Browser& browser() { return client_->browser(); }
    UpdateRun& updateRun() { return client_->update(); }
    QtUiPort& port() { return ui_; }
    QAction* action(const QString& name) const;
    PostListPart& postList() { return *list_; }
    DetailsPart& details() { return *details_; }
    PostListModel& listModel();

    // The installation files start-up needs; a missing one is reported by name and
    // ends the program.
    static bool NeedFiles(const std::filesystem::path& programDir, UiPort& ui);
    // "Sluiten (geforceerd)": saves the settings and ends at once, without clean-up.
    void forcedClose();
    // Reports a broken banner system and ends the program at once.
    void reportBannerFailure(const std::string& text);

    // WindowHooks
    void liveNotice(const std::string& kind, const std::string& message) override;
    void showLoadingWindow(const LoadingState& state) override;
    void hideLoadingWindow() override;
    void busy(bool on) override;
    void browsingEnabled(bool enabled) override;
    void statusText(const std::string& text) override;
    void bringToFront() override;

public slots:
    void onHandOff(const pzr::HandOff& handOff);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildPages();
    void startUp();
    // The caption and the widgets follow the settings.
    void applySettings();
    void translate();
    void showTips(bool forced);
    std::function<void(IniFile&)> settingsOfWindow() const;

    StartArguments args_;
    QString programDir_;
    QtUiPort ui_;
    std::unique_ptr<Client> client_;
    std::vector<Subscription> following_;  // of the client's events

    MainToolbar* toolbar_ = nullptr;
    NavigationPanel* navigation_ = nullptr;
    PostListPart* list_ = nullptr;
    UpdatePart* update_ = nullptr;
    SearchPart* search_ = nullptr;
    MailPart* mail_ = nullptr;
    PublishPart* publish_ = nullptr;
    DetailsPart* details_ = nullptr;
    class PageTabs* pageTabs_ = nullptr;
    TrayIcon* tray_ = nullptr;
    LivePanel* livePanel_ = nullptr;
    QTabWidget* PageControl_ = nullptr;
    QLabel* status1_ = nullptr;
    QLabel* status2_ = nullptr;
    QTimer* ValidateDBs_ = nullptr;
    bool checkedConfig_ = false;
};

}  // namespace pzr
