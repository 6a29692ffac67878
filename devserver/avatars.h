#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "database.h"
#include "reply.h"

namespace pzr::dev {

// Members' pictures live here, unsigned like any picture on a web server.
inline constexpr std::string_view kAvatarPath = "/avatars/";

// A 30 x 30 PNG drawn from the name: a mirrored five-by-five pattern in a colour of its
// own, so every member is recognisable at a glance.
std::string identiconPng(std::string_view name);

// "/avatars/NAME.png" of a member with a picture; 404 for any other name under
// kAvatarPath; nullopt for a path outside it.
std::optional<Reply> serveAvatar(Database& db, std::string_view path);

}  // namespace pzr::dev
