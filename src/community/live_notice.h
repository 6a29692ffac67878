#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

class Profile;

// ---------------------------------------------------------------- live notices

// The kind shown even when notices are switched off; it also frees the post opening.
inline constexpr std::string_view kLiveErrorKind = "error";

// The live notice panel as a state machine, without a widget: showNotice puts a notice
// in, DrawPanel is one tick of its timer. The widget mirrors width, visibility and the
// timer after every call and keeps the panel at the right edge of the page area, its top
// kAbovePageBottom above the page's bottom (so growing by a step is moving a step left).
class LiveNotice {
public:
    enum State { Opening = 0, Showing = 1, Closing = 2 };

    static constexpr int kStep = 25;
    static constexpr int kFullWidth = 200;
    static constexpr int kHeight = 90;
    static constexpr int kStepInterval = 10;      // ms between animation steps
    static constexpr int kShowInterval = 5000;    // ms fully open
    static constexpr int kAbovePageBottom = 125;  // top = page height - this

    // The timer as the widget must run it. Every start (and every change of the
    // interval, which restarts a running timer) counts in `starts`, so the widget can
    // tell a restart of the same interval from no change.
    struct Timer {
        bool running = false;
        int interval = kStepInterval;
        unsigned starts = 0;
    };

    // Shows a notice: false (and nothing changes) when notices are switched off and the
    // kind is not "error". An "error" clears PostBusy and PageLoading.
    bool showNotice(std::string_view kind, std::string_view message, bool showNotifications);

    // One tick of the timer.
    void DrawPanel();

    State state() const { return state_; }
    int width() const { return width_; }
    bool visible() const { return visible_; }
    const Timer& timer() const { return timer_; }
    // The picture's kind and the text of the latest notice.
    const std::string& kind() const { return kind_; }
    const std::string& message() const { return message_; }

private:
    void startTimer(int interval);

    State state_ = Opening;
    int width_ = 0;
    bool visible_ = false;
    Timer timer_;
    std::string kind_, message_;
};

// "live/" + kind + ".bmp", below the program folder.
std::string livePicture(std::string_view kind);

// ---------------------------------------------------------------- tips

inline constexpr int kTipCount = 33;

// The IRC server named by tip 5: "irc." + the service's host name (an address or a
// name without a dot is named as it is). The rules page named by tip 33.
std::string ircServer(std::string_view serviceHost);
std::string rulesPage(std::string_view serviceHost);

// The 33 tips in order; tips 5 and 33 name addresses of the service host.
std::vector<std::string> tipTexts(std::string_view serviceHost);

// Whether the tips window opens: always from the menu (forced), at start-up only while
// ShowDidYouKnow is on.
bool tipsOpenAtStart(bool forced, bool showDidYouKnow);

// What the tips window shows: one tip at a time, browsing round in both directions.
class WistjeTips {
public:
    // `index` 0..32 is the first tip shown (the window draws it at random).
    WistjeTips(std::string userName, std::vector<std::string> tips, int index);

    std::string heading() const;  // "Hoi " + user name + ", wist je dat"
    std::string counter() const;  // "Tip " + (index + 1) + " / " + number of tips
    const std::string& tip() const { return tips_[index_]; }
    int index() const { return index_; }

    void previous();  // "Vorige tip"
    void next();      // "Volgende tip"

private:
    std::string userName_;
    std::vector<std::string> tips_;
    int index_;
};

// Closing the tips window with "Ik wil je niet meer zien!" ticked writes ShowDidYouKnow =
// false into the profile file and the running settings. False with a reason when the
// file cannot be written; nothing happens when the box is not ticked.
bool closeWistje(Profile& profile, bool dontShowAgain, std::string* error = nullptr);

// ---------------------------------------------------------------- help window

// What the help window does with a navigation to an address of `scheme` with the
// (decoded) `fragment`: when the fragment, trimmed, is exactly "open", the address leaves
// the window for the user's browser, but only an http or https address; anything else
// stays in the window.
enum class HelpLink { Stay, OpenInBrowser, Refuse };
HelpLink helpLink(std::string_view scheme, std::string_view fragment);

// The help page, and the chat page of the toolbar button "Chat".
std::string helpPage();
std::string chatPage(std::string_view userName);

}  // namespace pzr
