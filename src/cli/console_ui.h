#pragma once
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "port/ui_port.h"

namespace pzr {

// Writes one line; every text pzr-cli prints goes through here, so nothing from the
// service, a member or the store reaches the terminal as a control (see terminalText).
void printLine(std::FILE* to, std::string_view text);

// One column of a tab-separated row: a tab or line break inside a value would split it.
std::string tableCell(std::string text);

// The port for a terminal: notices and messages become lines, questions take their
// cautious answer, and posted work runs while the core waits.
class ConsoleUi : public UiPort {
public:
    explicit ConsoleUi(bool quiet = false) : quiet_(quiet) {}

    Answer showMessage(const std::string& text, Icon icon, Buttons buttons) override;
    void showLoading(const LoadingState& state) override;
    void hideLoading() override {}
    void showNotice(const std::string& kind, const std::string& message) override;
    void showRequestBusy(bool) override {}
    void setBrowsingEnabled(bool) override {}
    void openUrl(const std::string& url) override;
    void processEvents() override;
    Poster uiPoster() override;
    void endProgram(int exitCode) override;

    // Handles posted work until done() is true.
    void runUntil(const std::function<bool()>& done);

    // The kinds of the notices shown so far ("error", "download_ok", ...).
    const std::deque<std::string>& noticeKinds() const { return kinds_; }
    // The service refused the login (its notice was shown): exit 3.
    bool loginRefused() const { return loginRefused_; }

private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> fns;
    };
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    bool quiet_;
    LoadingState last_;
    std::deque<std::string> kinds_;
    bool loginRefused_ = false;
};

}  // namespace pzr
