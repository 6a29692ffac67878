#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "reply.h"

namespace pzr::dev {

inline constexpr const char* kHtml = "text/html; charset=utf-8";

// A whole page in the service's plain style; `title` and `body` are HTML already, `style`
// adds CSS rules.
std::string htmlPage(std::string_view title, std::string_view body, std::string_view style = "");

// The service host's own web pages that the client opens (help, rules, chat, the update
// page): plain HTML, unsigned, like any web page.
std::optional<Reply> serveWebPage(std::string_view path);

}  // namespace pzr::dev
