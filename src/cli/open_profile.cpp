#include "cli/open_profile.h"

#include <cstdio>

#include "client/client.h"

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

}  // namespace pzr
