#pragma once
#include <string_view>

#include "app_release.h"
#include "control_state.h"
#include "database.h"
#include "reply.h"
#include "target.h"
#include "update_feed.h"

namespace pzr::dev {

// Addresses under this path steer the stand-in; they are never signed, logged or forced.
inline constexpr std::string_view kControlPath = "/__control/";

// What the control interface steers: the forced replies, the sample data and the client
// release on offer.
struct ControlContext {
    ControlState& state;
    Database& db;
    UpdateFeed& feed;
    AppRelease& release;
};

// Answers the control requests ("next", "requests", "reset", "add-posts", "update-post",
// "set-rating", "add-group", "packets", and for comments "add-comment", "edit-comment",
// "delete-comment", "details-changed", "mail", "member" for the publishing flags, and "update"
// for the release on offer); `name` is the part after kControlPath. `posted` is the body of a
// POST: for "next" the forced body (bodies too long for an address), for "mail" the mail's body,
// unless the query names one, and for "update" the new build.
Reply handleControl(std::string_view name, const Target& target, const std::string* posted,
                    const ControlContext& context);

}  // namespace pzr::dev
