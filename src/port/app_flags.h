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

// Opening a post: PostBusy is set while it runs (a second opening meanwhile does
// nothing); PageLoading while the details view loads its page (external links are
// refused meanwhile). An "error" notice clears both.
bool PostBusy();
void setPostBusy(bool on);
bool PageLoading();
void setPageLoading(bool on);

}  // namespace pzr
