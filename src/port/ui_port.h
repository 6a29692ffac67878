#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pzr {

// What the loading window shows: two lines, a progress bar and one of the eleven
// progress pictures (0..10).
struct LoadingState {
    std::string line1, line2;
    int64_t maximum = 100;
    int64_t position = 0;
    int picture = 0;
    bool operator==(const LoadingState&) const = default;
};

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

    // A small dialog asking for one line of text: its caption, label, the text it starts
    // with and its button. nullopt when closed without the button (or no one can answer).
    virtual std::optional<std::string> askText(const std::string& caption, const std::string& label,
                                               const std::string& initial,
                                               const std::string& button) {
        return std::nullopt;
    }

    // The loading window shows this state (shown again on every change).
    virtual void showLoading(const LoadingState& state) = 0;
    virtual void hideLoading() = 0;

    // A live notice of a kind ("error", "succes", "download_ok", ...).
    virtual void showNotice(const std::string& kind, const std::string& message) = 0;

    // The busy indicator while a request runs (tray icon, animated logo, status text).
    virtual void showRequestBusy(bool on) = 0;

    // The status text of the window (status bar panel 2), repainted at once.
    virtual void setStatusText(const std::string& text) {}

    // Restores the window when minimised (as it was: maximised stays maximised) and
    // raises it.
    virtual void bringToFront() {}

    // Enables or disables the browsing controls: category tree, post list, newsgroup
    // list, search box and main toolbar.
    virtual void setBrowsingEnabled(bool enabled) = 0;

    // Opens an address in the user's own browser.
    virtual void openUrl(const std::string& url) = 0;

    // Handles user-interface events while the core waits; may wait a little for one.
    virtual void processEvents() = 0;

    // Runs fn later on the user-interface thread (safe to call from any thread).
    void postToUi(std::function<void()> fn) { uiPoster()(std::move(fn)); }
    // The same as a self-contained function: worker threads keep it, so a worker
    // that finishes after the port is gone touches nothing that is gone.
    using Poster = std::function<void(std::function<void()>)>;
    virtual Poster uiPoster() = 0;

    // Ends the program at once, without saving anything (a damaged cache file).
    virtual void endProgram(int exitCode) = 0;
};

}  // namespace pzr
