/*
 * Builds the main window's toolbar, menus and fold arrows and animates the logo and the flashing
 * buttons. Actions registered under a name in actions_ can be found by other parts, which enable,
 * connect or translate them. A triggered action calls the client directly or one of the public
 * function members that the owner fills in. Those members are read at the moment of the click, so
 * they may be set after construction but must be set before the user can click.
 */
#include "gui/main_toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "art_manifest.h"
#include "client/client.h"
#include "client/version_check.h"
#include "community/live_notice.h"
#include "network/hosts.h"

namespace pzr {

using namespace art;

MainToolbar::MainToolbar(QMainWindow& window, Client& client, const QString& programDir)
    : QObject(&window), window_(window), client_(client), programDir_(programDir) {
    buildToolbar();
    buildMenus();
    buildArrows();
}

// Creates a button's action and registers it under its name. That name is the key for action() and
// for translated captions, so changing it breaks those lookups. A negative picture number leaves
// the action without an icon.
QAction* MainToolbar::addAction(const QString& name, const QString& caption, const QString& hint,
                                int picture, bool enabled) {
    auto* a = new QAction(caption, &window_);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (picture >= 0) a->setIcon(QIcon(toolbarIcons_.cell(picture)));
    a->setEnabled(enabled);
    actions_[name] = a;
    return a;
}

void MainToolbar::buildToolbar() {
    // Must be loaded before the buttons are made, because addAction cuts their icons from this
    // strip.
    toolbarIcons_ = ArtStrip(programDir_, kToolbar);
    MenuBar_ = window_.addToolBar("MenuBar");
    MenuBar_->setObjectName("MenuBar");
    MenuBar_->setMovable(false);
    MenuBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    MenuBar_->setIconSize(QSize(32, 32));
    struct Button {
        const char* name;
        const char* caption;
        const char* hint;
        int picture;
        bool enabled;
    };
    // Features of later releases stay visibly disabled rather than pretending to work.
    const Button buttons[] = {
        {"toolbar.updaten", "Updaten", "Download nieuwe updatepakketjes uit de database",
         kToolUpdate, true},
        {"toolbar.config", "Config", "Pas de instellingen van het programma aan", kToolConfig,
         true},
        {"toolbar.toevoegen", "Toevoegen", "Voeg een aanmelding toe", kToolAdd, false},
        {"toolbar.mail", "Mail", "Open de PZR mailclient", kToolMail, false},
        {nullptr, nullptr, nullptr, 0, false},
        {"toolbar.nieuw", "Nieuw", "Bekijk nieuwe aanmeldingen sinds de laatste update", kToolNew,
         true},
        {"toolbar.watchlist", "Watchlist", "Open de watchlist", kToolWatchlist, true},
        {"toolbar.mypzr", "MyPZR", "Ga naar MyPZR om je eigen aanmeldingen te beheren", kToolMyPzr,
         false},
        {"toolbar.modje", "Modje", "Waarschuw een modje", kToolWarn, false},
        {"toolbar.kudos", "Kudos", "Bekijk kudosoverzicht", kToolKudos, false},
        {"toolbar.chat", "Chat", "Bezoek onze live chat -- 24 uur per dag !", kToolChat, true},
        {"toolbar.hulp", "Hulp", "Programma uitleg, links naar websites met meer informatie",
         kToolHelp, true},
        {nullptr, nullptr, nullptr, 0, false},
        {"button.sponsor", "Sponsor", "Bezoek de site van onze hostingsponsor", kToolSponsor, true},
    };
    // An entry without a name stands for a separator; the others become buttons in table order.
    for (const Button& b : buttons) {
        if (!b.name) {
            MenuBar_->addSeparator();
            continue;
        }
        MenuBar_->addAction(addAction(b.name, b.caption, b.hint, b.picture, b.enabled));
    }
    // The lambda looks up startUpdate when clicked. Connecting the function itself here would copy
    // it while it is still empty.
    connect(action("toolbar.updaten"), &QAction::triggered, this, [this] { startUpdate(); });
    connect(action("toolbar.config"), &QAction::triggered, this, [this] { showConfig(); });
    connect(action("toolbar.nieuw"), &QAction::triggered, this,
            [this] { client_.browser().showNewArrivals(); });
    connect(action("toolbar.watchlist"), &QAction::triggered, this,
            [this] { client_.browser().openWatchlist(); });
    connect(action("toolbar.chat"), &QAction::triggered, this,
            [this] { client_.ui().openUrl(chatPage(client_.profile().userName())); });
    connect(action("toolbar.hulp"), &QAction::triggered, this, [this] { showHelp(); });
    connect(action("button.sponsor"), &QAction::triggered, this,
            [this] { client_.ui().openUrl(sponsorPage()); });

    // The logo at the right, turning while a request runs.
    auto* spacer = new QWidget(MenuBar_);
    // The expanding spacer takes up the free width and so pushes the logo to the right edge.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    MenuBar_->addWidget(spacer);
    PZRLogo_ = new QLabel(MenuBar_);
    PZRLogo_->setObjectName("PZRLogo");
    PZRLogo_->setPixmap(QPixmap(artPath(programDir_, kLogo.file)));
    MenuBar_->addWidget(PZRLogo_);
    logoFrames_ = ArtStrip(programDir_, kBusyAnimation);
    logoTimer_ = new QTimer(this);
    logoTimer_->setInterval(kBusyFrameDelayMs);
    connect(logoTimer_, &QTimer::timeout, this, [this] {
        // Counts round the frames: with 8 frames, 7 is followed by 0. The lower bound of 1
        // prevents a division by zero when the strip holds no frames.
        logoFrame_ = (logoFrame_ + 1) % std::max(logoFrames_.count(), 1);
        PZRLogo_->setPixmap(logoFrames_.cell(logoFrame_));
    });

    DlFlash_ = new QTimer(this);
    DlFlash_->setObjectName("DlFlash");
    DlFlash_->setInterval(500);
    // Swaps the watchlist icon at every tick, so with 500 ms a full cycle takes one second.
    connect(DlFlash_, &QTimer::timeout, this, [this] {
        flashOn_ = !flashOn_;
        action("toolbar.watchlist")
            ->setIcon(QIcon(toolbarIcons_.cell(flashOn_ ? kToolWatchAlert : kToolWatchlist)));
    });
}

// Fills the menu bar. Entries stored in actions_ can be reached by name from outside; the rest
// keep the caption given here, also when the interface is translated.
void MainToolbar::buildMenus() {
    QMenu* prog = window_.menuBar()->addMenu("Programma");
    QAction* upd = prog->addAction("Updaten");
    upd->setObjectName("menu.updaten");
    actions_["menu.updaten"] = upd;
    connect(upd, &QAction::triggered, this, [this] { startUpdate(); });
    connect(prog->addAction("Catchup"), &QAction::triggered, this, [this] { client_.catchUp(); });
    connect(prog->addAction("Configuratie"), &QAction::triggered, this, [this] { showConfig(); });
    // Gets no handler here; other code can reach it by its name.
    QAction* users = prog->addAction("Zoeken naar gebruikers");
    users->setObjectName("menu.usersearch");
    actions_["menu.usersearch"] = users;
    // Closing the window runs MainWindow::closeEvent, so the settings are saved as with any other
    // way of closing.
    connect(prog->addAction("Afsluiten"), &QAction::triggered, &window_, &QWidget::close);

    QMenu* opt = window_.menuBar()->addMenu("Opties");
    connect(opt->addAction("Nieuw Binnen"), &QAction::triggered, this,
            [this] { client_.browser().showNewArrivals(); });
    QAction* mail = opt->addAction("PZR Mail");  // the mail part wires it
    mail->setObjectName("menu.mail");
    mail->setEnabled(false);
    actions_["menu.mail"] = mail;
    connect(opt->addAction("Watchlist"), &QAction::triggered, this,
            [this] { client_.browser().openWatchlist(); });
    QAction* own = opt->addAction("MyPZR");  // the publishing part wires it
    own->setObjectName("menu.mypzr");
    own->setEnabled(false);
    actions_["menu.mypzr"] = own;
    for (const char* later : {"Kudosoverzicht", "Mijn Gegevens"})
        opt->addAction(later)->setEnabled(false);
    connect(opt->addAction("Optimaliseer PZR"), &QAction::triggered, this,
            [this] { client_.optimise(); });

    QMenu* over = window_.menuBar()->addMenu("Over DERo3");
    versionCheck_ = over->addAction("Controleer voor nieuwe versie");
    versionCheck_->setObjectName("menu.versioncheck");
    connect(versionCheck_, &QAction::triggered, this, [this] {
        // The check receives a function that starts the Updater and reports whether the start
        // succeeded. A true result means that this program has to end.
        const bool ending =
            checkForNewVersion(client_.requests(), client_.ui(), client_.profile().programDir(),
                               [](const std::filesystem::path& updater) {
                                   // Started detached, so the Updater lives on after this program
                                   // ends. It gets its own folder as working directory.
                                   return QProcess::startDetached(
                                       QString::fromStdString(updater.string()), {},
                                       QString::fromStdString(updater.parent_path().string()));
                               });
        // Settings saved, then the Updater may replace this program.
        if (ending && forcedClose) forcedClose();
    });
    connect(over->addAction("Wist je dat.."), &QAction::triggered, this, [this] { showTips(); });
    connect(over->addAction("Hulp"), &QAction::triggered, this, [this] { showHelp(); });
}

// Top right: hide and show the toolbar (f_down lies over f_up).
void MainToolbar::buildArrows() {
    // The arrows sit in the corner of the menu bar rather than in the toolbar, because they must
    // stay reachable while the toolbar is hidden.
    auto* corner = new QWidget(&window_);
    auto* ch = new QHBoxLayout(corner);
    ch->setContentsMargins(0, 0, 4, 0);
    auto arrow = [&](const char* name, const Picture& picture, const char* hint) {
        auto* b = new QToolButton(corner);
        b->setObjectName(name);
        b->setIcon(QIcon(artPath(programDir_, picture.file)));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        ch->addWidget(b);
        return b;
    };
    QToolButton* fUp = arrow("f_up", kArrowUp, "Bovenste navigatiebalk uitklappen");
    QToolButton* fDown = arrow("f_down", kArrowDown, "Bovenste navigatiebalk inklappen");
    // The toolbar starts out visible, so the arrow that unfolds it is hidden. From here on one
    // arrow shows at a time, matching the state of the bar.
    fUp->hide();
    // Kept as members so that showBar can swap the arrows outside a click.
    arrowUp_ = fUp;
    arrowDown_ = fDown;
    connect(fDown, &QToolButton::clicked, this, [this, fUp, fDown] {
        MenuBar_->hide();
        fDown->hide();
        fUp->show();
    });
    connect(fUp, &QToolButton::clicked, this, [this, fUp, fDown] {
        MenuBar_->show();
        fUp->hide();
        fDown->show();
    });
    window_.menuBar()->setCornerWidget(corner);
}

// Starts or stops the turning logo. The first tick comes after one frame delay and shows frame 1;
// frame 0 appears when the cycle wraps. Stopping puts the resting logo back, whatever frame was
// showing.
void MainToolbar::setBusy(bool on) {
    if (on) {
        logoFrame_ = 0;
        logoTimer_->start();
    } else {
        logoTimer_->stop();
        PZRLogo_->setPixmap(QPixmap(artPath(programDir_, kLogo.file)));
    }
}

// Calling this while the button already flashes restarts the current half second and nothing more.
void MainToolbar::startWatchlistFlash() {
    DlFlash_->start();
}

void MainToolbar::stopWatchlistFlash() {
    DlFlash_->stop();
    // Reset so that the next flash begins with the alert picture, and the normal icon is restored
    // below in case the timer stopped on the other one.
    flashOn_ = false;
    action("toolbar.watchlist")->setIcon(QIcon(toolbarIcons_.cell(kToolWatchlist)));
}

// Sets one of the two mail pictures and keeps no state; MailPart does the timing and calls this at
// every tick.
void MainToolbar::showMailFlash(bool second) {
    action("toolbar.mail")->setIcon(QIcon(toolbarIcons_.cell(second ? kToolMailFlash : kToolMail)));
}

// Does the same as a click on the unfolding arrow, so bar and arrows stay in step. Calling it with
// the bar already visible changes nothing.
void MainToolbar::showBar() {
    MenuBar_->show();
    arrowUp_->hide();
    arrowDown_->show();
}

}  // namespace pzr
