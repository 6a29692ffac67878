/*
 * Ties mail to the main window: it opens the mail window, runs the background check and flashes
 * the mail button and tray icon. The check timer calls checkDue and is started again through
 * checkTimerRestarted. The flash timer runs between the on and off reports of flashingChanged.
 */
#include "gui/mail_part.h"

#include <QAction>
#include <QTimer>

#include "client/client.h"
#include "gui/mail_window.h"
#include "gui/main_toolbar.h"
#include "gui/tray_icon.h"

namespace pzr {

MailPart::MailPart(QWidget& window, Client& client, MainToolbar& toolbar, TrayIcon& tray,
                   const QString& programDir)
    : QObject(&window),
      client_(client),
      toolbar_(toolbar),
      tray_(tray),
      editors_(client, &window),
      window_(new MailWindow(client, programDir)),
      MailChecker_(new QTimer(this)),
      MailFlash_(new QTimer(this)) {
    client_.attachEditor(&editors_);
    // The toolbar creates both actions disabled, so it must exist before this part.
    for (const char* name : {"toolbar.mail", "menu.mail"}) {
        QAction* open = toolbar_.action(name);
        open->setEnabled(true);
        connect(open, &QAction::triggered, this, [this] { client_.openMail(); });
    }
    // The first check rides on the first request after five seconds, the next ones on
    // the first request after every half hour.
    MailChecker_->setObjectName("MailChecker");
    // A single shot, so no further check comes until checkTimerRestarted gives the next interval.
    MailChecker_->setSingleShot(true);
    connect(MailChecker_, &QTimer::timeout, this, [this] { client_.mail().checkDue(); });
    MailChecker_->start(5000);
    onRestart_ = client_.mail().checkTimerRestarted.listen(
        [this](int interval) { MailChecker_->start(interval); });

    MailFlash_->setObjectName("MailFlash");
    MailFlash_->setInterval(250);
    connect(MailFlash_, &QTimer::timeout, this, &MailPart::flash);
    onFlashing_ = client_.mail().flashingChanged.listen([this](bool on) {
        // Done for on and off alike, so stopping never leaves the second picture showing.
        second_ = false;
        toolbar_.showMailFlash(false);
        tray_.showMailFlash(false);
        on ? MailFlash_->start() : MailFlash_->stop();
    });
}

MailPart::~MailPart() {
    // The mail window has no parent and its destructor still uses the client, so it is deleted
    // here.
    client_.attachEditor(nullptr);
    delete window_;
}

void MailPart::flash() {
    second_ = !second_;
    toolbar_.showMailFlash(second_);
    tray_.showMailFlash(second_);
}

}  // namespace pzr
