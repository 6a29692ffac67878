/*
 * Carries out the program's user-interface requests with Qt. Questions and messages open a modal
 * dialog here and return the user's answer, while the loading window, notices, busy state and
 * status text are passed on to the hooks of the main window. Until hooks are set, those requests
 * do nothing. The remaining methods reach Qt or the process directly: opening a web address,
 * running the event loop, queueing work for the application's thread and ending the program.
 */
#include "gui/qt_ui_port.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>
#include <cstdlib>

namespace pzr {

std::optional<std::string> QtUiPort::askText(const std::string& caption, const std::string& label,
                                             const std::string& initial,
                                             const std::string& button) {
    // The parent is a guarded pointer: once that window is gone it reads as null and the dialog
    // opens without a parent.
    QInputDialog ask(parent_);
    ask.setWindowTitle(QString::fromStdString(caption));
    ask.setLabelText(QString::fromStdString(label));
    ask.setTextValue(QString::fromStdString(initial));
    ask.setOkButtonText(QString::fromStdString(button));
    // Cancelling gives no value, whereas accepting an empty field gives an empty string, so a
    // caller can tell the two apart.
    if (ask.exec() != QDialog::Accepted) return std::nullopt;
    return ask.textValue().toStdString();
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
    // The box returns null for a button it doesn't have, so one list serves every combination. OK
    // keeps Qt's own caption.
    for (auto [button, caption] :
         {std::pair{QMessageBox::Yes, "Ja"}, std::pair{QMessageBox::No, "Nee"},
          std::pair{QMessageBox::Cancel, "Annuleren"}})
        if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(caption));
    // Closing the box counts as its escape button: Cancel if present, otherwise No, or OK when
    // that is the only button. Dismissing a question therefore never answers Yes.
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

void QtUiPort::showLoading(const LoadingState& state) {
    if (!hooks_) return;
    hooks_->showLoadingWindow(state);
    // Paint now: the caller may block (compaction) before the loop runs again.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUiPort::hideLoading() {
    if (hooks_) hooks_->hideLoadingWindow();
}

void QtUiPort::showNotice(const std::string& kind, const std::string& message) {
    if (hooks_) hooks_->liveNotice(kind, message);
}

// The busy indicator and the controls belong to the main window.
void QtUiPort::showRequestBusy(bool on) {
    if (hooks_) hooks_->busy(on);
}

void QtUiPort::setBrowsingEnabled(bool enabled) {
    if (hooks_) hooks_->browsingEnabled(enabled);
}

void QtUiPort::setStatusText(const std::string& text) {
    if (hooks_) hooks_->statusText(text);
}

void QtUiPort::bringToFront() {
    if (hooks_) hooks_->bringToFront();
}

void QtUiPort::openUrl(const std::string& url) {
    // QUrl keeps the scheme in lower case, so one written in capitals passes too. Text without a
    // scheme is silently ignored.
    const QUrl u(QString::fromStdString(url));
    // Only web addresses are handed to the browser.
    if (u.scheme() == "http" || u.scheme() == "https") QDesktopServices::openUrl(u);
}

void QtUiPort::processEvents() {
    // Blocks until an event arrives; a finishing request posts one.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

UiPort::Poster QtUiPort::uiPoster() {
    // The function captures nothing of this port, so it may outlive it. The work is queued even
    // when posted from the application's own thread, so it never runs inside the call; without an
    // application it is dropped.
    return [](std::function<void()> fn) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
    };
}

void QtUiPort::endProgram(int exitCode) {
    // With a hook set, control can return to the caller. Otherwise the process stops at once,
    // without destructors or exit handlers, so anything to be kept must be stored beforehand.
    if (endHook_) return endHook_(exitCode);
    std::_Exit(exitCode);
}

}  // namespace pzr
