#include "cli/session.h"

#include <cstdio>

#include "client/read_reg.h"

namespace pzr {

bool ProfileSession::open(UiPort& ui) {
    const ReadRegResult rr = ReadReg(profile, store, tables, ui);
    if (!rr.profileLoaded) {
        std::fprintf(stderr, "Geen profiel gekozen in %s (PZR.pzr).\n",
                     profile.selectorFile().c_str());
        return false;
    }
    if (!rr.storeConnected) return false;
    profile.protectStoredPasswords();  // an older file may hold it in the clear
    if (rr.groupsReady) ReadData(tables, ui);
    return true;
}

}  // namespace pzr
