#pragma once
#include <optional>

#include "database.h"
#include "reply.h"
#include "target.h"

namespace pzr::dev {

// "/watch/index.php?login[name]=...&login[pass]=...": the e-mail notification page the
// client opens with the member's own name and password. The password is checked and
// never written back: not in the page, not in its links, not in any cache.
std::optional<Reply> serveWatchPage(Database& db, const Target& target);

}  // namespace pzr::dev
