#include "base/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace pzr {
namespace {

// Opens (creating) the lock file without following links, so another user cannot
// point a shared /tmp name elsewhere; a file owned by someone else is refused.
int openLockFile() {
    const auto path = instanceLockPath();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::filesystem::path runtimeDir() {
    if (const char* d = std::getenv("PZR_RUNTIME_DIR"); d && *d) return d;
    if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d) return d;
    return {};
}

std::filesystem::path instanceLockPath() {
    auto dir = runtimeDir();
    if (!dir.empty()) return dir / kInstanceName;
    return std::filesystem::path("/tmp") /
           (std::string(kInstanceName) + "-" + std::to_string(::getuid()));
}

std::filesystem::path instanceSocketPath() {
    auto p = instanceLockPath();
    p += ".sock";
    return p;
}

InstanceLock::~InstanceLock() {
    release();
}

bool InstanceLock::tryAcquire() {
    if (fd_ >= 0) return true;
    int fd = openLockFile();
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool InstanceLock::isHeldElsewhere() {
    int fd = openLockFile();
    if (fd < 0) return false;
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // closing drops our probe lock, if we got it
    return held;
}

}  // namespace pzr
