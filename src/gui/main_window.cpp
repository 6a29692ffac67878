/*
 * Assembles the main window from its parts, connects them to the client and carries out what the
 * client asks of the user interface. The constructor builds the parts, sets itself as the hooks of
 * ui_ and then runs startUp, which starts the client, applies language and settings and shows the
 * first list. Rereading the settings leads back to applySettings through a subscription. On
 * closing, the client shuts down with a function that writes the window's own settings. Parts hold
 * references to the client and to each other, so the order of building and deleting matters.
 */
#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "base/files.h"
#include "base/ini.h"
#include "base/version.h"
#include "gui/config_dialog.h"
#include "gui/details_part.h"
#include "gui/help_window.h"
#include "gui/live_panel.h"
#include "gui/loading_window.h"
#include "gui/mail_part.h"
#include "gui/main_toolbar.h"
#include "gui/navigation_panel.h"
#include "gui/page_tabs.h"
#include "gui/post_list.h"
#include "gui/post_list_part.h"
#include "gui/publish_part.h"
#include "gui/qt_helpers.h"
#include "gui/search_part.h"
#include "gui/tips_window.h"
#include "gui/tray_icon.h"
#include "gui/update_part.h"
#include "gui/watchlist_part.h"
#include "gui/window_state.h"
#include "network/auth.h"

namespace pzr {
namespace {

// Tabs are addressed by number, so the order in which the pages are added must match these values.
constexpr int kOverviewPage = PageTabs::kOverview, kDetailsPage = PageTabs::kDetails,
              kForumPage = PageTabs::kForum, kMailPage = PageTabs::kEmail;

}  // namespace

// The client takes ui_ at construction, but the hooks are set after all parts exist, because hooks
// such as busy and showLoadingWindow use the parts without checking for null.
MainWindow::MainWindow(const StartArguments& args, QWidget* parent)
    : QMainWindow(parent),
      args_(args),
      programDir_(q(programDir().string())),
      ui_(this),
      client_(std::make_unique<Client>(programDir(), ui_, GetMD5())) {
    setWindowTitle(kMainCaption);
    setObjectName("frmMain");
    setMinimumSize(650, 450);
    resize(1041, 793);
    setWindowIcon(QIcon(art::artPath(programDir_, art::kAppIcon.file)));

    toolbar_ = new MainToolbar(*this, *client_, programDir_);
    // The window lives on the stack; exec returns once the user closes it.
    toolbar_->showHelp = [this] {
        HelpWindow hulp(this);
        hulp.exec();
    };
    toolbar_->showTips = [this] { showTips(true); };
    toolbar_->forcedClose = [this] { forcedClose(); };
    toolbar_->showConfig = [this] {
        ConfigDialog::ShowConfig(*client_, ConfigDialog::General, this);
    };
    navigation_ = new NavigationPanel(*client_, programDir_, this);
    navigation_->editFilters = [this] {
        ConfigDialog::ShowConfig(*client_, ConfigDialog::Filters, this);
    };
    auto* split = new QSplitter(this);
    split->addWidget(navigation_);
    split->addWidget(buildPages());
    // Extra width goes to the pages while the navigation panel keeps its size. The starting
    // widths, 210 and 831, add up to the window's 1041.
    split->setStretchFactor(1, 1);
    split->setSizes({210, 831});
    setCentralWidget(split);

    status1_ = new QLabel(kClientVersion);
    status1_->setAlignment(Qt::AlignCenter);
    status1_->setMinimumWidth(50);
    status2_ = new QLabel;
    // Plain text, so characters that look like markup are shown literally.
    status2_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(status1_);
    statusBar()->addWidget(status2_, 1);

    livePanel_ = new LivePanel(PageControl_, client_->profile().settings());
    update_ = new UpdatePart(*this, *client_, *toolbar_, programDir_);
    search_ = new SearchPart(*this, *client_, *navigation_, *toolbar_);
    tray_ = new TrayIcon(this, programDir_);
    tray_->bringToFront = [this] { bringToFront(); };
    tray_->forcedClose = [this] { forcedClose(); };
    // Comes after the toolbar and the tray icon, because it takes references to both and enables
    // its actions in the toolbar.
    mail_ = new MailPart(*this, *client_, *toolbar_, *tray_, programDir_);
    publish_ = new PublishPart(*this, *client_, *toolbar_);
    // Possible from here on, since buildPages has created the list and the panel exists.
    client_->browser().attachViews(navigation_, list_);
    // The subscriptions are kept in following_ for as long as the window lives.
    following_.push_back(client_->settingsReread.listen([this] { applySettings(); }));
    following_.push_back(
        client_->browser().watchedPostChanged.listen([this] { toolbar_->startWatchlistFlash(); }));
    // Once the user sees the watchlist, the flashing started by watchedPostChanged ends.
    list_->watchlistBar().viewShown = [this] { toolbar_->stopWatchlistFlash(); };
    pageTabs_ = new PageTabs(*client_, *PageControl_, *navigation_, *toolbar_);
    // Set before startUp, whose work already needs the hooks for status text, progress and
    // messages.
    ui_.setHooks(this);

    ValidateDBs_ = new QTimer(this);
    // One check, a second after startUp starts the timer, so it does not hold up the start itself.
    ValidateDBs_->setSingleShot(true);
    ValidateDBs_->setInterval(1000);
    connect(ValidateDBs_, &QTimer::timeout, this, [this] { client_->validateTables(); });

    startUp();
}

MainWindow::~MainWindow() {
    // First of all, so that no port call reaches parts that are being deleted.
    ui_.setHooks(nullptr);
    client_->browser().attachViews(nullptr, nullptr);
    // The parts use the client and one another: they go here, while the client lives and
    // in this order, not as the window's children once it is gone. No tab changes while
    // the pages go (their behaviour would build a page or fold the panel just deleted).
    PageControl_->blockSignals(true);
    delete takeCentralWidget();  // the panel; the pages with the list, details and tabs parts
    // The mail part goes before the tray icon and the toolbar, because it holds references to
    // both; the toolbar goes last as the one most parts were given.
    delete search_;
    delete update_;
    delete mail_;
    delete publish_;
    delete tray_;
    delete toolbar_;
}

QAction* MainWindow::action(const QString& name) const {
    return toolbar_->action(name);
}

PostListModel& MainWindow::listModel() {
    return list_->model();
}

QWidget* MainWindow::buildPages() {
    PageControl_ = new QTabWidget(this);
    PageControl_->setObjectName("PageControl");
    list_ = new PostListPart(*client_, programDir_, PageControl_);
    list_->showOverview = [this] { PageControl_->setCurrentIndex(kOverviewPage); };
    // Lets the list ask whether it is in view without knowing about the tabs.
    list_->overviewShown = [this] { return PageControl_->currentIndex() == kOverviewPage; };
    // Returns false without switching when the details tab is hidden, so the list learns that the
    // page did not open.
    list_->showDetails = [this] {
        if (!PageControl_->isTabVisible(kDetailsPage)) return false;
        PageControl_->setCurrentIndex(kDetailsPage);
        return true;
    };
    PageControl_->addTab(list_, "Overzicht");
    details_ = new DetailsPart(*client_, *PageControl_);
    PageControl_->addTab(new QWidget, "PZR Forum");
    PageControl_->addTab(new QWidget, "Email Notificatie");
    return PageControl_;
}

// Checks the installation by loading files from the cache folder as pictures, "PZR.dat" included.
// A file that exists but cannot be decoded therefore counts as missing too. The first failure is
// reported and ends the program with code 1.
bool MainWindow::NeedFiles(const std::filesystem::path& dir, UiPort& ui) {
    const char* files[] = {"icon_0.ico", "icon_1.ico", "icon_2.ico", "PZR.dat"};
    for (const char* f : files) {
        if (!QPixmap(q((dir / "cache" / f).string())).isNull()) continue;
        ui.message(std::string("Oops, kan het bestand \"") + f +
                       "\" niet vinden. PZR is niet juist geinstalleerd. Installeer PZR opnieuw.",
                   UiPort::Icon::Error);
        ui.endProgram(1);
        return false;
    }
    return true;
}

void MainWindow::startUp() {
    // endProgram need not stop this code at once, so the rest of the start is skipped explicitly.
    if (!NeedFiles(programDir(), ui_)) return;
    // Comes before translate and applySettings, which read the client's language, profile and
    // settings.
    client_->start(args_.moderator);
    translate();
    applySettings();
    // No taskbar button only when the tray icon can bring the window back. Set before the
    // window shows, and only then: changing it on a shown window unmaps the window.
    setWindowFlag(Qt::Tool, client_->profile().settings().HideTB && tray_->shown());
    // The result of showing the first list decides whether an update follows.
    if (client_->showFirstList(args_.link)) update_->startSoon();
    client_->registerLinks(
        std::filesystem::path(QCoreApplication::applicationFilePath().toStdString()));
    ValidateDBs_->start();
    if (client_->profile().hasUser()) showTips(false);
}

// Forced is true when the user picks the menu entry and false at the start. The version check
// action goes along because the tips window disables it while open.
void MainWindow::showTips(bool forced) {
    TipsWindow::Wistje(this, client_->profile(), forced, toolbar_->versionCheck());
}

// CheckConfig: without a user name or password the configuration opens once the
// window shows.
void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (checkedConfig_) return;
    // The event comes again whenever the window is shown anew, for example from the tray, so the
    // check is marked as done before anything else.
    checkedConfig_ = true;
    // The zero timer opens the dialog from the event loop, after this event has been handled.
    // Opened directly, it would block inside showEvent.
    if (!client_->loggedIn())
        QTimer::singleShot(
            0, this, [this] { ConfigDialog::ShowConfig(*client_, ConfigDialog::LastPage, this); });
}

// Hands out the translated texts by the name of the control: list columns, tabs and registered
// toolbar or menu actions. A name that matches none of these is skipped.
void MainWindow::translate() {
    std::array<QString, kListColumns> captions;
    for (const auto& [control, text] : TranslateGUI(client_->language())) {
        const QString c = QString::fromUtf8(control.data(), qsizetype(control.size()));
        if (c.startsWith("column.")) {
            // The digits after "column." are the index, so "column.3" fills captions[3]. Numbers
            // outside the list's columns are ignored.
            const int col = c.mid(7).toInt();
            if (col >= 0 && col < kListColumns) captions[size_t(col)] = q(text);
        } else if (c.startsWith("tab.")) {
            // A tab name other than the two compared here sets the caption of the mail tab.
            const int tab = c == "tab.overzicht" ? kOverviewPage
                            : c == "tab.forum"   ? kForumPage
                                                 : kMailPage;
            PageControl_->setTabText(tab, q(text));
        } else if (auto it = toolbar_->actions().find(c); it != toolbar_->actions().end()) {
            it->second->setText(q(text));
        }
    }
    list_->setCaptions(captions);
}

// The widget side of reading the settings.
void MainWindow::applySettings() {
    setWindowTitle(q(" DERo3 -- " + client_->profile().userName() + " "));
    // Can still be null: the settings subscription is made before the page tabs are created.
    if (pageTabs_) pageTabs_->profileChanged();
    const Settings& s = client_->profile().settings();
    // The saved position is used when all four values are present and both sizes exceed 100. A
    // width of 100 is refused and 101 accepted; otherwise the window keeps its present geometry. A
    // left or top of 0 is valid, since presence is tested and not the value.
    if (s.Left && s.Top && s.Width && s.Height && *s.Width > 100 && *s.Height > 100)
        setGeometry(*s.Left, *s.Top, *s.Width, *s.Height);
    navigation_->applySettings();
    const FontSizes f = Lettergrootte(s.Lettergrootte);
    list_->applySettings(f);
    // A window without a taskbar button keeps its tray icon until the next start.
    tray_->setShown(s.SysTray || windowFlags().testFlag(Qt::Tool));
    // A hidden tab keeps its index, so the page numbers stay right whatever is shown.
    PageControl_->setTabVisible(kForumPage, s.ShowForum);
    PageControl_->setTabVisible(kMailPage, s.VriendVanPZR);
    setFontPoints(statusBar(), f.statusBarFont);
    status1_->setMinimumWidth(f.statusPanel0Width);
    setFontPoints(PageControl_->tabBar(), f.pageControlFont);
}

// Returns a function that writes the window's settings to the ini file. The geometry is taken now,
// the state of the list when the function runs, so the window must still exist by then.
std::function<void(IniFile&)> MainWindow::settingsOfWindow() const {
    const QRect g = geometry();
    return [this, g](IniFile& ini) {
        ini.writeInteger("WinStat", "Left", g.x());
        ini.writeInteger("WinStat", "Top", g.y());
        ini.writeInteger("WinStat", "Width", g.width());
        ini.writeInteger("WinStat", "Height", g.height());
        list_->writeState(ini);
    };
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Runs before the window disappears, while geometry and list can still be read.
    client_->shutDown(settingsOfWindow());
    e->accept();
    // A window without a taskbar button does not count as the last window: end here.
    if (windowFlags() & Qt::Tool) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// Ends the program without a close event, so the settings are handed over here as well. Used by
// the tray icon and by the toolbar when the Updater takes over.
void MainWindow::forcedClose() {
    client_->forcedShutDown(settingsOfWindow());
    ui_.endProgram(0);
}

// Shows the message before ending the program with code 1, so the user can read why it stops.
void MainWindow::reportBannerFailure(const std::string& text) {
    ui_.message(
        "Helaas is er iets mis met het PZR PAP Bannersysteem en moet PZR worden afgesloten. "
        "Herstart PZR. Excuses voor het ongemak.\n\n" +
            text,
        UiPort::Icon::Error);
    ui_.endProgram(1);
}

// Receives what a second start of the program passed on; main connects it to SingleInstance.
void MainWindow::onHandOff(const HandOff& handOff) {
    client_->handOff(handOff);
}

// ---- port hooks

void MainWindow::bringToFront() {
    // A minimised window comes back as it was: maximised stays maximised.
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
void MainWindow::liveNotice(const std::string& kind, const std::string& message) {
    livePanel_->showNotice(kind, message);
}
void MainWindow::showLoadingWindow(const LoadingState& state) {
    // The loading window belongs to the update part, so that part must exist before the hooks are
    // set.
    update_->loadingWindow().showState(state);
}
void MainWindow::hideLoadingWindow() {
    update_->loadingWindow().hide();
}
void MainWindow::statusText(const std::string& text) {
    status2_->setText(q(text));
    // Paints at once, so the text also appears when the work that follows keeps the event loop
    // waiting.
    status2_->repaint();
}
// Switches the tray icon, the logo and the cursor together. Qt stacks override cursors, so every
// call with true needs one with false, or the busy cursor stays. The end of the work also replaces
// the status text with the "finished" message.
void MainWindow::busy(bool on) {
    tray_->setBusy(on);
    toolbar_->setBusy(on);
    if (on) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        statusText("   " + client_->language().Localize("gereedmetdownloaden"));
        QApplication::restoreOverrideCursor();
    }
}
void MainWindow::browsingEnabled(bool enabled) {
    navigation_->setBrowsingEnabled(enabled);
    list_->setBrowsingEnabled(enabled);
    // Switches the bar as a whole, so its actions keep their own enabled state and the disabled
    // ones do not come alive afterwards.
    toolbar_->bar()->setEnabled(enabled);
}

}  // namespace pzr
