#pragma once
#include <cstdint>

namespace pzr {

// Unix seconds, UTC.
int64_t unixNow();

// The local date and time read as if it were UTC: the client's own bookkeeping
// stamps (clean-up limit, optimisation, rating check) are kept this way.
int64_t localNowAsUnix();

}  // namespace pzr
