#pragma once

namespace pzr {

// The client's version: shown in the status bar, sent in the User-Agent and part of the
// service's base address.
inline constexpr char kClientVersion[] = "3.8.5";

}  // namespace pzr
