#pragma once
#include <optional>

#include "reply.h"
#include "target.h"

namespace pzr::dev {

// The forum host, which in the stand-in is this same server: a start page at "/" and
// topic pages "/forum/topic?id=N" that link to each other, so the forum tab's back,
// forward and reload have somewhere to go. Plain HTML, unsigned, no scripts.
std::optional<Reply> serveForumPage(const Target& target);

}  // namespace pzr::dev
