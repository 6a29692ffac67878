#pragma once
#include <functional>
#include <string>

namespace pzr {

// The one way the core talks to the user interface. The Qt client implements it with
// widgets; tests implement a recording fake. Texts are UTF-8.
class UiPort {
  public:
    enum class Icon { Information, Warning, Error, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~UiPort() = default;

    // Modal message box; returns the button chosen.
    Answer message(const std::string& text, Icon icon = Icon::Information,
                   Buttons buttons = Buttons::Ok) {
        return showMessage(text, icon, buttons);
    }
    virtual Answer showMessage(const std::string& text, Icon icon, Buttons buttons) = 0;

    // The loading window: two lines of text and a progress bar (0..100).
    virtual void showLoading(const std::string& line1, const std::string& line2, int progress) = 0;
    virtual void setLoadingProgress(int progress) = 0;
    virtual void hideLoading() = 0;

    // Keep handling user-interface events while the core waits.
    virtual void processEvents() = 0;

    // Runs fn later on the user-interface thread (safe to call from any thread).
    virtual void postToUi(std::function<void()> fn) = 0;

    // Ends the program at once, without saving anything (a damaged cache file).
    virtual void endProgram(int exitCode) = 0;
};

}  // namespace pzr
