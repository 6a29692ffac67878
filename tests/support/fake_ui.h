#pragma once
#include <deque>
#include <string>
#include <vector>

#include "core/ui_port.h"

namespace pzr::test {

// Records what the core shows; answers questions from a queue (default: the first
// button of the set).
class FakeUi : public UiPort {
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

    Answer showMessage(const std::string& text, Icon icon, Buttons buttons) override {
        messages.push_back({text, icon, buttons});
        if (!answers.empty()) {
            Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes
                                                                            : Answer::Ok;
    }
    void showLoading(const std::string& line1, const std::string& line2, int p) override {
        loadingLines.push_back(line1);
        loadingLines.push_back(line2);
        progress.push_back(p);
        loadingVisible = true;
    }
    void setLoadingProgress(int p) override { progress.push_back(p); }
    void hideLoading() override { loadingVisible = false; }
    void processEvents() override {}
    void postToUi(std::function<void()> fn) override { fn(); }
    void endProgram(int code) override { endedWith = code; }
};

}  // namespace pzr::test
