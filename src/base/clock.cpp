#include "base/clock.h"

#include <ctime>

namespace pzr {

int64_t unixNow() {
    return int64_t(std::time(nullptr));
}

std::string localTimeText(int64_t unixStamp, const char* format) {
    const std::time_t t = std::time_t(unixStamp);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &local);
    return buf;
}

int64_t localNowAsUnix() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return int64_t(t) + local.tm_gmtoff;
}

}  // namespace pzr
