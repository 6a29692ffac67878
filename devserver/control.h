#pragma once
#include <string_view>

#include "control_state.h"
#include "database.h"
#include "reply.h"
#include "target.h"
#include "update_feed.h"

namespace pzr::dev {

// Addresses under this path steer the stand-in; they are never signed, logged or forced.
inline constexpr std::string_view kControlPath = "/__control/";

// What the control interface steers: the forced replies and the sample data.
struct ControlContext {
    ControlState& state;
    Database& db;
    UpdateFeed& feed;
};

// Answers the control requests ("next", "requests", "reset", "add-posts", "update-post",
// "set-rating", "add-group", "packets", and for comments "add-comment", "edit-comment",
// "delete-comment", "details-changed", "mail", and "member" for the publishing flags); `name` is
// the part after kControlPath. `posted` is the body of a POST: for "next" the forced body (bodies
// too long for an address) and for "mail" the mail's body, unless the query names one.
Reply handleControl(std::string_view name, const Target& target, const std::string* posted,
                    const ControlContext& context);

}  // namespace pzr::dev
