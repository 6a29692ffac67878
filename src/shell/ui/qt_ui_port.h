/*
 * Declares the port through which the program shows messages and loading progress, handles events
 * and ends, built on Qt widgets.
 */
#pragma once
#include <QPointer>

#include "core/ui_port.h"

class QWidget;
class QProgressDialog;

namespace pzr {

// The user-interface port over Qt widgets.
class QtUiPort : public UiPort {
  public:
    explicit QtUiPort(QWidget* parentWindow = nullptr) : parent_(parentWindow) {}
    ~QtUiPort() override;

    Answer showMessage(const std::string& text, Icon icon, Buttons buttons) override;
    void showLoading(const std::string& line1, const std::string& line2, int progress) override;
    void setLoadingProgress(int progress) override;
    void hideLoading() override;
    void processEvents() override;
    void postToUi(std::function<void()> fn) override;
    void endProgram(int exitCode) override;

  private:
    // Both pointers turn null when Qt deletes the widget, so a parent that goes first leaves
    // nothing dangling.
    QPointer<QWidget> parent_;
    QPointer<QProgressDialog> loading_;
};

}  // namespace pzr
