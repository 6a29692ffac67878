#pragma once

namespace pzr {

class CacheTables;
class PostStore;
class Profile;
class UiPort;

inline constexpr char kDefaultGroupsMissing[] =
    "Bestand /profiles/default.grps is niet gevonden. Installeer PZR opnieuw.";
inline constexpr char kStoreOpenFailed[] = "De database van dit profiel kan niet worden geopend.";
inline constexpr char kStoreCloseFailed[] =
    "De laatste wijzigingen in de database van dit profiel konden niet worden opgeslagen.";

// What reading the settings left for the window to apply to its widgets.
struct StoredProfile {
    bool profileLoaded = false;  // false: no user name, everything at its defaults
    bool storeConnected = false;
    bool groupsReady = false;  // the newsgroup file is in place: rebuild lists and tabs
};

// Loads the selector and the profile, connects the profile's store, points the cache
// tables at the profile's files and puts the initial newsgroup file in place. The
// widget side (column layout, fonts, tray, tabs, group list) is the window's part.
StoredProfile openStoredProfile(Profile& profile, PostStore& store, CacheTables& tables,
                                UiPort& ui);

}  // namespace pzr
