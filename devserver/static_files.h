#pragma once
#include <optional>
#include <string_view>

#include "control_state.h"
#include "reply.h"
#include "update_feed.h"

namespace pzr::dev {

// Static files live under this path, unsigned like any file on a web server.
inline constexpr std::string_view kStaticPath = "/3.8/";

// The update packets "dumps/NAME.gz" (zlib header) and "bigdumps/NAME.gz" (gzip header)
// and "ratings.pzr.gz" (gzip header), with `fault` applied; HTTP 404 for any other
// path under kStaticPath; nullopt for a path outside it.
std::optional<Reply> serveStatic(std::string_view path, UpdateFeed& feed, const PacketFault& fault);

}  // namespace pzr::dev
