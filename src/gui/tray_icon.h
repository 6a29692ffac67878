#pragma once
#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <array>
#include <functional>

namespace pzr {

// The tray icon "DERo3": busy picture while a request runs; a click (either button) or
// double click brings the window back; its menu ends the program at once.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(QObject* parent, const QString& programDir);

    // Shown when the setting asks for it and the desktop has a tray.
    void setShown(bool shown);
    bool shown() const;
    void setBusy(bool on);
    // The second picture of the new-mail flash, or the normal one.
    void showMailFlash(bool second);
    // Which activations bring the window back.
    static bool raises(QSystemTrayIcon::ActivationReason reason);
    // Whether the desktop has a tray; tests without a display put one in its place.
    static inline bool (*desktopHasTray)() = &QSystemTrayIcon::isSystemTrayAvailable;

    std::function<void()> bringToFront;
    std::function<void()> forcedClose;  // "Sluiten (geforceerd)"

private:
    std::array<QIcon, 3> icons_;
    QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace pzr
