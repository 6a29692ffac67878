#pragma once
#include <optional>
#include <string_view>

#include "reply.h"

namespace pzr::dev {

// The service host's own web pages that the client opens (help, rules, chat, the update
// page): plain HTML, unsigned, like any web page.
std::optional<Reply> serveWebPage(std::string_view path);

}  // namespace pzr::dev
