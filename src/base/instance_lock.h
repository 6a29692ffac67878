#pragma once
#include <filesystem>

namespace pzr {

inline constexpr char kInstanceName[] = "PlazorineV37";

// Per-user folder for the instance lock and the hand-off socket: $PZR_RUNTIME_DIR,
// else $XDG_RUNTIME_DIR; empty when neither is set (the /tmp fallback is used).
std::filesystem::path runtimeDir();
std::filesystem::path instanceLockPath();    // .../PlazorineV37 or /tmp/PlazorineV37-<uid>
std::filesystem::path instanceSocketPath();  // the lock path + ".sock"

// The single-instance lock: an flock on the lock file, held for the life of the
// process. The Updater probes the same file to learn whether the client runs.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process now holds the lock (the first instance).
    bool tryAcquire();
    bool held() const { return fd_ >= 0; }
    void release();

    // True when another process holds the lock right now.
    static bool isHeldElsewhere();

private:
    int fd_ = -1;
};

}  // namespace pzr
