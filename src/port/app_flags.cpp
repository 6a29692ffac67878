/*
 * Keeps four process-wide switches behind plain getters and setters. Each is an atomic of its own,
 * so threads may read and write them, but testing one and then setting it remains two separate
 * steps.
 */
#include "port/app_flags.h"

#include <atomic>

namespace pzr {
namespace {
std::atomic<bool> moderatorMode{false};
std::atomic<bool> listBusy{false};
std::atomic<bool> postBusy{false};
std::atomic<bool> pageLoading{false};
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
bool PostBusy() {
    return postBusy;
}
void setPostBusy(bool on) {
    postBusy = on;
}
bool PageLoading() {
    return pageLoading;
}
void setPageLoading(bool on) {
    pageLoading = on;
}

}  // namespace pzr
