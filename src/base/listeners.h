#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pzr {

// Stops a listener when it goes (or at reset()); the event may be gone first.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    ~Subscription() { reset(); }

    void reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }

private:
    std::function<void()> cancel_;
};

// An event that any number of parts may follow: following adds a listener and never
// replaces another's. Listeners are told in the order they came.
template <class... Args>
class Listeners {
public:
    using Listener = std::function<void(Args...)>;

    [[nodiscard]] Subscription listen(Listener listener) {
        const uint64_t id = ++state_->lastId;
        state_->listeners.emplace_back(id, std::move(listener));
        return Subscription([weak = std::weak_ptr<State>(state_), id] {
            if (auto state = weak.lock())
                std::erase_if(state->listeners, [id](const auto& l) { return l.first == id; });
        });
    }

    void operator()(Args... args) const {
        // A listener may stop itself or another while it is told: each one is looked up
        // again before it is called.
        std::vector<uint64_t> ids;
        for (const auto& l : state_->listeners) ids.push_back(l.first);
        for (const uint64_t id : ids) {
            const auto& all = state_->listeners;
            const auto it =
                std::find_if(all.begin(), all.end(), [id](const auto& l) { return l.first == id; });
            if (it == all.end()) continue;
            const Listener listener = it->second;  // the vector may change during the call
            listener(args...);
        }
    }

private:
    struct State {
        std::vector<std::pair<uint64_t, Listener>> listeners;
        uint64_t lastId = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace pzr
