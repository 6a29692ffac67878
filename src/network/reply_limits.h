#pragma once
#include <string_view>

#include "network/http.h"

namespace pzr {

// What a reply of the service's endpoint in `url` may hold: sized from what the service
// really sends, with room to spare (kilobytes for most, megabytes for a post's every
// comment or a search).
ReplyLimit replyLimitFor(std::string_view url);

inline constexpr char kReplyTooLargeNotice[] =
    "Het antwoord van de PZR server was veel groter dan verwacht en is genegeerd.";

}  // namespace pzr
