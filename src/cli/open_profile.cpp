#include "cli/open_profile.h"

#include <cstdio>

#include "client/client.h"
#include "network/auth.h"

namespace pzr {

bool openProfile(Client& client) {
    const Client::Opened opened = client.openProfile();
    if (!opened.profileLoaded) {
        std::fprintf(stderr, "Geen profiel gekozen in %s (PZR.pzr).\n",
                     client.profile().selectorFile().c_str());
        return false;
    }
    return opened.storeConnected;
}

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::string windowProgramHash() {
    return GetMD5(executableDir() / "DERo3");
}

}  // namespace pzr
