/*
 * Switches the program to the profile now selected: lets go of the store and tables in use, loads
 * the profile, then connects its store and sees to its newsgroup file. The old files are closed
 * before profile.load, and a StoreError on closing or connecting is told without stopping the
 * rest.
 */
#include "client/stored_profile.h"

#include <system_error>

#include "port/ui_port.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/post_store.h"

namespace pzr {

StoredProfile openStoredProfile(Profile& profile, PostStore& store, CacheTables& tables,
                                UiPort& ui) {
    StoredProfile r;
    try {
        store.disconnect();
    } catch (const StoreError& e) {
        ui.message(std::string(kStoreCloseFailed) + "\n\n" + e.what(), UiPort::Icon::Error);
    }
    tables.closeAll();
    r.profileLoaded = profile.load();
    tables.setProfile(profile);
    if (!r.profileLoaded) return r;

    std::error_code ec;
    std::filesystem::create_directories(profile.dataFile(".pzrdb").parent_path(), ec);
    try {
        store.connect(profile.dataFile(".pzrdb"));
        r.storeConnected = true;
    } catch (const StoreError& e) {
        ui.message(std::string(kStoreOpenFailed) + "\n\n" + e.what(), UiPort::Icon::Error);
    }

    const auto grps = tables.GroepenDb.file();
    // Copied only when absent, so an existing newsgroup file is kept. A store that did not connect
    // does not prevent this step.
    if (!std::filesystem::exists(grps, ec)) {
        std::filesystem::copy_file(profile.programDir() / "profiles" / "default.grps", grps, ec);
        if (ec) {
            ui.message(kDefaultGroupsMissing, UiPort::Icon::Error);
            return r;
        }
    }
    r.groupsReady = true;
    return r;
}

}  // namespace pzr
