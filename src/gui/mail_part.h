#pragma once
#include <QObject>
#include <QString>

#include "base/listeners.h"
#include "gui/editor_window.h"

class QTimer;
class QWidget;

namespace pzr {

class Client;
class MailWindow;
class MainToolbar;
class TrayIcon;

// Mail in the main window: the "Mail" button and menu entry that open the mail window,
// the background check's timer, the flashing of the button and the tray icon while new
// mail waits, and the editor that comments and mails are written in.
class MailPart : public QObject {
    Q_OBJECT
public:
    MailPart(QWidget& window, Client& client, MainToolbar& toolbar, TrayIcon& tray,
             const QString& programDir);
    ~MailPart() override;

    MailWindow* window() const { return window_; }
    QTimer* checker() const { return MailChecker_; }

private:
    void flash();

    Client& client_;
    MainToolbar& toolbar_;
    TrayIcon& tray_;
    EditorWindows editors_;
    MailWindow* window_;
    QTimer* MailChecker_;
    QTimer* MailFlash_;
    bool second_ = false;  // the flash shows its second picture
    Subscription onRestart_, onFlashing_;
};

}  // namespace pzr
