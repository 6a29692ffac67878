/*
 * Shows the program in the system tray and turns clicks and the menu item into calls of
 * bringToFront and forcedClose. Both are tested when the event comes, so the owner may set them
 * after construction or leave them empty. setBusy() and showMailFlash() set the same picture, so
 * the last call wins.
 */
#include "gui/tray_icon.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include "art_strip.h"

namespace pzr {

TrayIcon::TrayIcon(QObject* parent, const QString& programDir) : QObject(parent) {
    for (size_t i = 0; i < icons_.size(); ++i)
        icons_[i] = QIcon(art::artPath(programDir, art::kTrayIcons[i]));
    tray_ = new QSystemTrayIcon(icons_[0], this);
    tray_->setToolTip("DERo3");
    // setContextMenu() does not take ownership and the menu has no parent here, so it is deleted
    // through the destroyed signal.
    auto* menu = new QMenu;
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
    // Saves the settings only: no clean-up, temporary files stay.
    connect(menu->addAction("Sluiten (geforceerd)"), &QAction::triggered, this, [this] {
        if (forcedClose) forcedClose();
    });
    tray_->setContextMenu(menu);
    // A click or double click; the right button only opens the menu.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (raises(r) && bringToFront) bringToFront();
    });
}

bool TrayIcon::raises(QSystemTrayIcon::ActivationReason reason) {
    return reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
}

void TrayIcon::setShown(bool shown) {
    tray_->setVisible(shown && desktopHasTray());
}

bool TrayIcon::shown() const {
    return tray_->isVisible();
}

void TrayIcon::setBusy(bool on) {
    tray_->setIcon(icons_[on ? 2 : 0]);
}

void TrayIcon::showMailFlash(bool second) {
    tray_->setIcon(icons_[second ? 1 : 0]);
}

}  // namespace pzr
