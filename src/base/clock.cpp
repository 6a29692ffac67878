/*
 * Reads the system clock and formats Unix stamps, with timeText doing the work for both the local
 * and the UTC variant.
 */
#include "base/clock.h"

#include <ctime>

namespace pzr {

int64_t unixNow() {
    return int64_t(std::time(nullptr));
}

namespace {

std::string timeText(int64_t unixStamp, const char* format, bool local) {
    const std::time_t t = std::time_t(unixStamp);
    std::tm tm{};
    local ? localtime_r(&t, &tm) : gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

}  // namespace

std::string localTimeText(int64_t unixStamp, const char* format) {
    return timeText(unixStamp, format, true);
}

std::string utcTimeText(int64_t unixStamp, const char* format) {
    return timeText(unixStamp, format, false);
}

int64_t localNowAsUnix() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is the seconds east of UTC, daylight saving included, so at UTC+1 the result is
    // 3600 ahead of unixNow.
    return int64_t(t) + local.tm_gmtoff;
}

}  // namespace pzr
