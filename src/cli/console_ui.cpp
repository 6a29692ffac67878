/*
 * Lets the core run without a window: what it would show becomes text lines, and its questions get
 * a fixed answer. Work posted through uiPoster goes into a locked queue, and processEvents runs it
 * on the thread that calls it, which runUntil does repeatedly until its condition holds. Notices
 * are also remembered, so that a command can turn them into an exit code afterwards.
 */
#include "cli/console_ui.h"

#include "network/request_layer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "base/text.h"

namespace pzr {

std::string tableCell(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

void printLine(std::FILE* to, std::string_view text) {
    // The line break is added after terminalText, so the filter never sees it.
    const std::string shown = terminalText(text) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), to);
}

UiPort::Answer ConsoleUi::showMessage(const std::string& text, Icon icon, Buttons buttons) {
    printLine(stderr, text);
    // Nobody can answer: take the choice that changes nothing.
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
            return Answer::No;
    }
    return Answer::Ok;
}

void ConsoleUi::showLoading(const LoadingState& s) {
    if (!quiet_ && (s.line1 != last_.line1 || s.line2 != last_.line2)) {
        printLine(stdout, s.line1 + (s.line2.empty() ? "" : " - ") + s.line2);
        std::fflush(stdout);
    }
    last_ = s;
}

void ConsoleUi::showNotice(const std::string& kind, const std::string& message) {
    kinds_.push_back(kind);
    // A refused login is recognised by its exact message, not by its kind.
    if (message == kFailAuthNotice) loginRefused_ = true;
    // One line a notice, on stderr, for scripts to read.
    std::string line = message;
    std::replace(line.begin(), line.end(), '\n', ' ');
    printLine(stderr, "notice " + kind + ": " + line);
    std::fflush(stderr);
}

void ConsoleUi::openUrl(const std::string& url) {
    printLine(stdout, "Open in je browser: " + url);
}

void ConsoleUi::processEvents() {
    std::deque<std::function<void()>> fns;
    {
        std::unique_lock lock(queue_->mutex);
        // The predicate catches work queued before the wait began. The 50 ms limit lets runUntil
        // test its condition again even when nothing is posted.
        queue_->wake.wait_for(lock, std::chrono::milliseconds(50),
                              [&] { return !queue_->fns.empty(); });
        // The queue is emptied under the lock but run after its release: a function that posts
        // more work would otherwise block on the mutex its own thread holds. Such new work waits
        // for the next call.
        fns.swap(queue_->fns);
    }
    for (auto& fn : fns) fn();
}

UiPort::Poster ConsoleUi::uiPoster() {
    // The poster shares ownership of the queue and does not refer to this object, so a late post
    // from another thread stays valid after the ConsoleUi is gone; that work is then never run.
    auto q = queue_;
    return [q](std::function<void()> fn) {
        {
            std::lock_guard lock(q->mutex);
            q->fns.push_back(std::move(fn));
        }
        q->wake.notify_one();
    };
}

void ConsoleUi::endProgram(int exitCode) {
    // Ends the process at once: no destructors and no atexit handlers run.
    std::_Exit(exitCode);
}

void ConsoleUi::runUntil(const std::function<bool()>& done) {
    while (!done()) processEvents();
}

}  // namespace pzr
