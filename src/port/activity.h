#pragma once

namespace pzr {

// What the client is busy with. The client core owns one; the features that start long
// work or must not overlap with it share it, so re-entrant events (a click while a
// request waits) do not run into each other.
struct Activity {
    // Moderator mode: set at start-up by the moderator switch.
    bool moderatorMode = false;
    // The list lock: long work (update, ratings, watchlist check, own posts) holds it;
    // the list builder does nothing meanwhile; a refused login clears it.
    bool listBusy = false;
    // Opening a post runs (a second opening meanwhile does nothing).
    bool postBusy = false;
    // The details view loads its page (external links are refused meanwhile).
    bool pageLoading = false;
    // A blocking request waits; a second one meanwhile gets "ERROR" at once.
    bool requestBusy = false;
};

}  // namespace pzr
