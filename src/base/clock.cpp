#include "base/clock.h"

#include <ctime>

namespace pzr {

int64_t unixNow() {
    return int64_t(std::time(nullptr));
}

int64_t localNowAsUnix() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return int64_t(t) + local.tm_gmtoff;
}

}  // namespace pzr
