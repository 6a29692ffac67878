/*
 * Plays the user interface in tests: calls from the core are logged in public fields, and
 * questions get a queued or default answer. Work for the interface thread goes another way:
 * functions handed to the uiPoster() callable wait in a queue until processEvents() or runPosted()
 * runs them on the calling thread. The mutex guards that queue alone, so the logs must be left to
 * one thread at a time.
 */
#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "port/ui_port.h"

namespace pzr::test {

// Records what the core shows; answers questions from a queue (default: the first
// button of the set).
class FakeUi : public UiPort {
    struct Queue {
        std::mutex mutex;
        std::deque<std::function<void()>> fns;
    };
    std::shared_ptr<Queue> posted_ = std::make_shared<Queue>();

public:
    struct Shown {
        std::string text;
        Icon icon;
        Buttons buttons;
    };
    std::vector<Shown> messages;
    std::deque<Answer> answers;
    std::vector<std::string> loadingLines;
    std::vector<int> progress;
    bool loadingVisible = false;
    int endedWith = -1;
    std::vector<std::pair<std::string, std::string>> notices;  // kind, message
    // One log for several kinds of call, so that a test can check their order and not just that
    // they happened.
    std::vector<std::string> events;  // "loadscreen on", "browsing off", "open URL", ...
    std::vector<std::string> opened;
    std::function<void()> onProcessEvents;  // runs while the core waits

    Answer showMessage(const std::string& text, Icon icon, Buttons buttons) override {
        messages.push_back({text, icon, buttons});
        events.push_back("message");
        // A queued answer is returned without looking at the buttons, so a test must queue one
        // that fits the question.
        if (!answers.empty()) {
            Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes
                                                                            : Answer::Ok;
    }
    std::vector<LoadingState> loadingStates;
    void showLoading(const LoadingState& st) override {
        // Repeats in a row are dropped here but not from progress: three equal calls leave one
        // state, one line and three positions.
        if (loadingStates.empty() || !(loadingStates.back() == st)) loadingStates.push_back(st);
        if (loadingLines.empty() || loadingLines.back() != st.line1)
            loadingLines.push_back(st.line1);
        progress.push_back(int(st.position));
        loadingVisible = true;
    }
    void hideLoading() override { loadingVisible = false; }
    void showNotice(const std::string& kind, const std::string& message) override {
        notices.emplace_back(kind, message);
        events.push_back("notice " + kind);
    }
    void showRequestBusy(bool on) override {
        events.push_back(on ? "loadscreen on" : "loadscreen off");
    }
    void setBrowsingEnabled(bool on) override {
        events.push_back(on ? "browsing on" : "browsing off");
    }
    void setStatusText(const std::string& text) override { status = text; }
    void openUrl(const std::string& url) override {
        opened.push_back(url);
        events.push_back("open " + url);
    }
    void processEvents() override {
        runPosted();
        if (onProcessEvents) onProcessEvents();
        // Keeps a core that waits in a loop from spinning while worker threads finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Posted work waits in a queue until the core handles events, as on a real
    // user-interface thread.
    Poster uiPoster() override {
        // The poster shares the queue and doesn't capture this, so a worker may still post after
        // the FakeUi is gone; such work is never run.
        auto q = posted_;
        return [q](std::function<void()> fn) {
            std::lock_guard lock(q->mutex);
            q->fns.push_back(std::move(fn));
        };
    }
    void runPosted() {
        for (;;) {
            std::function<void()> fn;
            {
                // The lock ends with this block, before fn runs, so a posted function may itself
                // post without a deadlock. What it posts runs in the same call, since the loop
                // stops only at an empty queue.
                std::lock_guard lock(posted_->mutex);
                if (posted_->fns.empty()) return;
                fn = std::move(posted_->fns.front());
                posted_->fns.pop_front();
            }
            fn();
        }
    }
    std::string status;  // the status text last shown
    // A notice of `kind` whose text holds `part` was shown.
    bool noticed(const std::string& kind, const std::string& part) const {
        for (const auto& [k, text] : notices)
            if (k == kind && text.find(part) != std::string::npos) return true;
        return false;
    }
    void endProgram(int code) override { endedWith = code; }
};

}  // namespace pzr::test
