#pragma once

namespace pzr {

// What the client is busy with. The client core owns one; the features that start long
// work or must not overlap with it share it, so re-entrant events (a click while a
// request waits) do not run into each other. A flag is set and cleared only through a
// BusyFlag held by the work that set it.
struct Activity {
    // Moderator mode: set at start-up by the moderator switch.
    bool moderatorMode = false;
    // The list lock: long work (update, ratings, own posts) holds it; the list builder
    // does nothing meanwhile.
    bool listBusy = false;
    // Opening a post runs (a second opening meanwhile does nothing).
    bool postBusy = false;
    // The details view loads its page (external links are refused meanwhile).
    bool pageLoading = false;
    // A blocking request waits; a second one meanwhile gets "ERROR" at once.
    bool requestBusy = false;
};

// Holds one of the flags above for as long as it lives (or until release()): whatever way
// the work ends, the flag is cleared by the one that set it, and by no one else.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(&flag) { flag = true; }
    ~BusyFlag() { release(); }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

    void release() {
        if (flag_) *flag_ = false;
        flag_ = nullptr;
    }

private:
    bool* flag_;
};

}  // namespace pzr
