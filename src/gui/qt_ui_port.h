#pragma once
#include <QPointer>
#include <QString>
#include <functional>

#include "port/ui_port.h"

class QWidget;

namespace pzr {

// What the main window shows for the port: the live panel, the loading window, the
// busy indicator and the browsing controls.
class WindowHooks {
public:
    virtual ~WindowHooks() = default;
    virtual void liveNotice(const std::string& kind, const std::string& message) = 0;
    virtual void showLoadingWindow(const LoadingState& state) = 0;
    virtual void hideLoadingWindow() = 0;
    virtual void busy(bool on) = 0;
    virtual void browsingEnabled(bool enabled) = 0;
    virtual void statusText(const std::string& text) = 0;
    virtual void bringToFront() = 0;
};

// The user-interface port over Qt widgets.
class QtUiPort : public UiPort {
public:
    explicit QtUiPort(QWidget* parentWindow = nullptr) : parent_(parentWindow) {}

    // Replaces the immediate end of the program (tests).
    void setEndHook(std::function<void(int)> hook) { endHook_ = std::move(hook); }

    // The main window, once its widgets exist.
    void setHooks(WindowHooks* hooks) { hooks_ = hooks; }

    Answer showMessage(const std::string& text, Icon icon, Buttons buttons) override;
    std::optional<std::string> askText(const std::string& caption, const std::string& label,
                                       const std::string& initial,
                                       const std::string& button) override;
    void showLoading(const LoadingState& state) override;
    void hideLoading() override;
    void showNotice(const std::string& kind, const std::string& message) override;
    void showRequestBusy(bool on) override;
    void setBrowsingEnabled(bool enabled) override;
    void setStatusText(const std::string& text) override;
    void bringToFront() override;
    void openUrl(const std::string& url) override;
    void processEvents() override;
    Poster uiPoster() override;
    void endProgram(int exitCode) override;

private:
    QPointer<QWidget> parent_;
    WindowHooks* hooks_ = nullptr;
    std::function<void(int)> endHook_;
};

}  // namespace pzr
