/*
 * One mutex guards a bounded queue of replies, a rolling log and a stop flag. Each reply is handed
 * out once, oldest match first. Stopping is final: reset() leaves the flag set.
 */
#include "control_state.h"

namespace pzr::dev {

bool ControlState::queue(ForcedReply reply) {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= kMaxQueued) return false;
    queue_.push_back(std::move(reply));
    return true;
}

std::optional<ForcedReply> ControlState::take(std::string_view target) {
    std::lock_guard lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        // An empty match fits every target; entries passed over keep their place for later
        // requests.
        if (!target.starts_with(it->match)) continue;
        ForcedReply r = std::move(*it);
        queue_.erase(it);
        return r;
    }
    return std::nullopt;
}

void ControlState::log(std::string line) {
    std::lock_guard lock(mutex_);
    if (log_.size() >= kMaxLogLines) log_.pop_front();
    log_.push_back(std::move(line));
}

std::string ControlState::requestLog() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const std::string& line : log_) out += line + "\n";
    return out;
}

void ControlState::reset() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    log_.clear();
}

bool ControlState::wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The flag is tested before sleeping too, so a wait begun after stop() doesn't block.
    return !stopped_.wait_for(lock, limit, [this] { return stopping_; });
}

void ControlState::stop() {
    {
        // Without the lock, a waiter could miss the wake-up between its test and its sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
}

}  // namespace pzr::dev
