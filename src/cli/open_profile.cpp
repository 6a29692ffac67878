/*
 * Opens the client's profile for the console commands, with a message on stderr when none is
 * chosen, and hashes the file DERo3 beside the running executable, whose folder is found through
 * /proc/self/exe.
 */
#include "cli/open_profile.h"

#include <cstdio>

#include "cli/console_ui.h"
#include "client/client.h"
#include "network/auth.h"

namespace pzr {

bool openProfile(Client& client) {
    const Client::Opened opened = client.openProfile();
    if (!opened.profileLoaded) {
        printLine(stderr, "Geen profiel gekozen in " + client.profile().selectorFile().string() +
                              " (PZR.pzr).");
        return false;
    }
    return opened.storeConnected;
}

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the working directory takes its place, so the result then
    // depends on where the command was started.
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::string windowProgramHash() {
    return GetMD5(executableDir() / "DERo3");
}

}  // namespace pzr
