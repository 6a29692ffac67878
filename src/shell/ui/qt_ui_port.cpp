/*
 * Carries out the program's user-interface requests with Qt: message boxes, a progress window,
 * notices, a busy cursor, links and event processing. When hooks_ is set, loading, notices and the
 * enabling of browsing go to it; otherwise the dialog, the status bar sink and the parent window
 * serve. Other code reaches the UI through uiPoster, which queues its work for the application's
 * event loop.
 */
#include "shell/ui/qt_ui_port.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProgressDialog>
#include <QUrl>
#include <cstdlib>

namespace pzr {

// A parent that is destroyed first deletes the dialog; the QPointer is then null and this delete
// does nothing.
QtUiPort::~QtUiPort() {
    delete loading_;
}

UiPort::Answer QtUiPort::showMessage(const std::string& text, Icon icon, Buttons buttons) {
    QMessageBox box(parent_);
    box.setWindowTitle(QStringLiteral("PZR"));
    // Texts from the service (MSG, UPD) are shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    switch (icon) {
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
    }
    // Captions need existing buttons, so this follows setStandardButtons; captions for buttons not
    // in the box have no effect.
    box.setButtonText(QMessageBox::Yes, QStringLiteral("Ja"));
    box.setButtonText(QMessageBox::No, QStringLiteral("Nee"));
    box.setButtonText(QMessageBox::Cancel, QStringLiteral("Annuleren"));
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            return Answer::Ok;
    }
}

// A plain progress window until the loading window of the update run takes over.
void QtUiPort::showLoading(const LoadingState& state) {
    if (hooks_) {
        hooks_->showLoadingWindow(state);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    if (!loading_) {
        loading_ = new QProgressDialog(parent_);
        loading_->setCancelButton(nullptr);
        loading_->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
        loading_->setMinimumDuration(0);
    }
    QString text = QString::fromStdString(state.line1);
    if (!state.line2.empty()) text += "\n" + QString::fromStdString(state.line2);
    loading_->setLabelText(text);
    // A range of 0 to 0 would turn the bar into a busy indicator, so a maximum of 0 becomes 1.
    loading_->setRange(0, int(std::max<int64_t>(state.maximum, 1)));
    loading_->setValue(int(state.position));
    // A value equal to the maximum makes the dialog reset and hide itself, so show() has to follow
    // setValue().
    loading_->show();
    // Paint now: the caller may block (compaction) before the loop runs again.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUiPort::hideLoading() {
    // Both are hidden, as the dialog may have been shown before hooks_ was set.
    if (hooks_) hooks_->hideLoadingWindow();
    if (loading_) loading_->hide();
}

// The live panel, busy indicator and controls arrive with the full main window; until
// then notices go to the status bar.
void QtUiPort::LiveTekst(const std::string& kind, const std::string& message) {
    if (hooks_) return hooks_->liveNotice(kind, message);
    if (statusBar_) statusBar_(QString::fromStdString(message));
}

// Qt stacks override cursors, so each call with true needs one with false: two on and one off
// leaves the busy cursor showing.
void QtUiPort::LoadScreen(bool on) {
    if (hooks_) hooks_->busy(on);
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtUiPort::setBrowsingEnabled(bool enabled) {
    if (hooks_) return hooks_->browsingEnabled(enabled);
    if (parent_) parent_->setEnabled(enabled);
}

void QtUiPort::openUrl(const std::string& url) {
    // QUrl lower-cases the scheme, so "HTTPS:" passes too; other schemes are dropped without a
    // message.
    const QUrl u(QString::fromStdString(url));
    // Only web addresses are handed to the browser.
    if (u.scheme() == "http" || u.scheme() == "https") QDesktopServices::openUrl(u);
}

void QtUiPort::processEvents() {
    // Blocks until an event arrives; a finishing request posts one.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

UiPort::Poster QtUiPort::uiPoster() {
    // The function captures nothing of the port, so it stays usable after the port is gone.
    // Without an application object, fn is dropped.
    return [](std::function<void()> fn) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
    };
}

void QtUiPort::endProgram(int exitCode) {
    // The hook may return, so callers must cope with that. _Exit ends the process at once without
    // running destructors, so tables still open are not saved.
    if (endHook_) return endHook_(exitCode);
    std::_Exit(exitCode);
}

}  // namespace pzr
