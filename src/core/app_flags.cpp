/*
 * Holds two on/off flags, both off at first, as atomics so threads can share them without a lock.
 */
#include "core/app_flags.h"

#include <atomic>

namespace pzr {
namespace {
std::atomic<bool> moderatorMode{false};
std::atomic<bool> listBusy{false};
}  // namespace

bool ModeratorMode() {
    return moderatorMode;
}
void setModeratorMode(bool on) {
    moderatorMode = on;
}
bool ListBusy() {
    return listBusy;
}
void setListBusy(bool on) {
    listBusy = on;
}

}  // namespace pzr
