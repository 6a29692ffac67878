#pragma once
#include <QIcon>
#include <QMainWindow>
#include <array>
#include <map>
#include <memory>

#include "art_strip.h"
#include "browse/browse_view.h"
#include "browse/browser.h"
#include "browse/filters.h"
#include "browse/menu_tree.h"
#include "network/request_layer.h"
#include "client/entry.h"
#include "profile/language.h"
#include "profile/profile.h"
#include "gui/qt_ui_port.h"
#include "store/cache_tables.h"
#include "store/post_store.h"
#include "update/update_run.h"
#include "watchlist/watchlist.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QSystemTrayIcon;

namespace pzr {

class LivePanel;
class PostListModel;
class TfrmLoading;

// The main window. It owns the long-lived objects and wires their events; the rules
// live in the core (browsing, update, request layer, settings).
class TfrmMain : public QMainWindow,
                 public HandOffTarget,
                 public BrowseView,
                 public UpdateView,
                 public WindowHooks {
    Q_OBJECT
public:
    explicit TfrmMain(const StartArguments& args, QWidget* parent = nullptr);
    ~TfrmMain() override;

    Profile& profile() { return profile_; }
    PostStore& store() { return store_; }
    RequestLayer& requests() { return requests_; }
    Browser& browser() { return browser_; }
    UpdateRun& updateRun() { return *update_; }
    PostListModel& listModel() { return *model_; }
    QAction* action(const QString& name) const { return actions_.at(name); }

    // HandOffTarget
    void bringToFront() override;
    void setSearchText(const std::string& text) override;
    void setCurrentList(const std::string& listKey, const std::string& subKey,
                        const std::string& header) override;
    void buildList() override;

    // BrowseView
    std::string searchText() override;
    void clearSearchText() override;
    void selectLocalSearch() override;
    void prepareOrdinaryList() override;
    void setStatusText(const std::string& text) override;
    void setTreeEnabled(bool enabled) override;
    void showHeader(const std::string& header, uint32_t colour) override;
    int sortColumn() override;
    void showRows(const std::vector<Rec_ListNode_Extended>& rows, bool enabled) override;
    void showOverviewPage(uint32_t headerColour) override;
    void showTree(const MenuTree& tree) override;
    void selectNode(int node) override;
    void nodeChanged(int node) override;
    void showGroups(const std::vector<std::string>& items) override;
    void quickFiltersChanged() override;
    int32_t openPostId() override { return 0; }
    void openPost(const Rec_ListNode_Extended& row) override;
    void RetroFind(const std::string& number) override {}
    void startWatchlistFlash() override;

    // UpdateView
    void setUpdateEnabled(bool enabled) override;
    void setToolbarEnabled(bool enabled) override;
    void startReEnabledTimer() override;
    void setCaption(const std::string& caption) override;
    void refreshGroupList() override;
    void showNewPosts(bool selectFirstNode) override;

    // WindowHooks
    void liveNotice(const std::string& kind, const std::string& message) override;
    void showLoadingWindow(const LoadingState& state) override;
    void hideLoadingWindow() override;
    void busy(bool on) override;
    void browsingEnabled(bool enabled) override;

public slots:
    void onHandOff(const pzr::HandOff& handOff);

public:
    // The installation files start-up needs; a missing one is reported by name and
    // ends the program.
    static bool NeedFiles(const std::filesystem::path& programDir, UiPort& ui);
    // "Sluiten (geforceerd)": saves the settings and ends at once, without clean-up.
    void forcedClose();
    QtUiPort& port() { return ui_; }
    // Keeps the layout of the list kind shown and shows that of `kind` (0 ordinary,
    // 1 watchlist, 2 MyPZR) with its columns.
    void switchListKind(int kind);
    // Reports a broken banner system and ends the program at once.
    void Crash(const std::string& text);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addAction(const QString& name, const QString& caption, const QString& hint,
                       int picture, bool enabled);
    void buildToolbarAndMenus();
    QWidget* buildLeftPanel();
    QWidget* buildPages();
    void startUp();
    void applySettingsToWidgets();
    void TranslateGUI();
    RunningState runningState() const;
    void ValidateDBsTimer();
    void runUpdate();
    void optimise();
    void onTreeClicked(QTreeWidgetItem* item);
    void onListClicked(const QModelIndex& index, bool doubleClick);
    void quickFilter(QuickButton button, bool rightPress);
    void showHelp();
    void buildTray();
    void sortBy(int column);
    void listPopup(const QPoint& at);

public:
    // "Kopieer PZR nummer / bestandsnaam naar klembord" for the focused row.
    void copyFocused(bool number);

private:
    ColumnLayout currentLayout() const;
    void applyLayout(const ColumnLayout& layout);

    StartArguments args_;
    QString programDir_;
    QtUiPort ui_;
    Profile profile_;
    PostStore store_;
    CacheTables tables_;
    RequestLayer requests_;
    Watchlist watchlist_;
    Browser browser_;
    std::unique_ptr<UpdateRun> update_;
    Language language_;
    std::string currentHeader_ = "Overzicht";
    ListChoice pendingKey_;

    std::map<QString, QAction*> actions_;
    QToolBar* MenuBar_ = nullptr;
    QLineEdit* Zoeken_ = nullptr;
    QRadioButton* Filter1_ = nullptr;
    QRadioButton* Filter4_ = nullptr;
    std::map<QuickButton, QToolButton*> quick_;
    QTreeWidget* MenuVST_ = nullptr;
    QListWidget* GroepenBox_ = nullptr;
    QTabWidget* PageControl_ = nullptr;
    QWidget* TopPanelLeft_ = nullptr;
    QLabel* ListHeader_ = nullptr;
    QTreeView* PZRList_ = nullptr;
    PostListModel* model_ = nullptr;
    QLabel* status1_ = nullptr;
    QLabel* status2_ = nullptr;
    LivePanel* livePanel_ = nullptr;
    TfrmLoading* loading_ = nullptr;
    QTimer* ValidateDBs_ = nullptr;
    QTimer* StartUpTimer_ = nullptr;
    QTimer* ReEnabled_ = nullptr;
    bool treeFilling_ = false;
    QAction* versionCheck_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    std::array<QIcon, 3> trayIcons_;
    QLabel* PZRLogo_ = nullptr;
    art::ArtStrip logoFrames_;
    art::ArtStrip toolbarIcons_;  // loaded once: every button and the flash use it
    QTimer* logoTimer_ = nullptr;
    int logoFrame_ = 0;
    bool checkedConfig_ = false;
    QTimer* DlFlash_ = nullptr;
    bool flashOn_ = false;
    QToolButton* Arrow_Left_ = nullptr;
    QToolButton* Arrow_Right_ = nullptr;
};

}  // namespace pzr
