#pragma once

namespace pzr {

// Process-wide flags several subsystems share.

// Moderator mode: set at start-up by the moderator switch; read by the features that
// offer moderation.
bool ModeratorMode();
void setModeratorMode(bool on);

// The list lock: long-running work (update, ratings, watchlist check, own posts) holds
// it; the list builder does nothing while it is set; a refused login clears it.
bool ListBusy();
void setListBusy(bool on);

}  // namespace pzr
