#pragma once
#include <cstdint>
#include <string>

namespace pzr {

// Unix seconds, UTC.
int64_t unixNow();

// The local date and time read as if it were UTC: the client's own bookkeeping
// stamps (clean-up limit, optimisation, rating check) are kept this way.
int64_t localNowAsUnix();

// A Unix stamp (UTC) as local time, in a strftime format; at most 31 characters.
std::string localTimeText(int64_t unixStamp, const char* format);

// The same for a stamp shown as it is kept (a local time read as if UTC).
std::string utcTimeText(int64_t unixStamp, const char* format);

// a - b for stamps and durations, held at the ends of the range: a stamp from a
// hand-edited or damaged profile file must not overflow the arithmetic.
inline int64_t timeDiff(int64_t a, int64_t b) {
    int64_t d;
    if (!__builtin_sub_overflow(a, b, &d)) return d;
    return b < 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace pzr
