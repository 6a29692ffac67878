#include "control_state.h"

namespace pzr::dev {

bool ControlState::queue(ForcedReply reply) {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= kMaxQueued) return false;
    queue_.push_back(std::move(reply));
    return true;
}

std::optional<ForcedReply> ControlState::take() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    ForcedReply r = std::move(queue_.front());
    queue_.pop_front();
    return r;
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
    return !stopped_.wait_for(lock, limit, [this] { return stopping_; });
}

void ControlState::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
}

}  // namespace pzr::dev
