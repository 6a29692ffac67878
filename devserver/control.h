#pragma once
#include <string_view>

#include "control_state.h"
#include "reply.h"
#include "target.h"

namespace pzr::dev {

// Addresses under this path steer the stand-in; they are never signed, logged or forced.
inline constexpr std::string_view kControlPath = "/__control/";

// Answers "/__control/next", "/__control/requests" and "/__control/reset"; `name` is
// the part after kControlPath. `posted` is the body of a POST: for "next" it is the
// forced body (bodies too long for an address), unless the query names one.
Reply handleControl(std::string_view name, const Target& target, const std::string* posted,
                    ControlState& state);

}  // namespace pzr::dev
