#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "updater/version_document.h"

namespace pzr {

class RequestLayer;
class UiPort;

inline constexpr char kUpdaterNotStarted[] =
    "PZR kon de AutoUpdater niet starten. Download de update handmatig van de website van PZR.";

// The service's current version, asked through the request layer (which tells its own
// failures); nullopt as well for a reply that is no version document.
std::optional<VersionDocument> fetchCurrentVersion(RequestLayer& requests);

// "Controleer voor nieuwe versie": the member told that this program is current, or asked
// whether to install the new one; on OK the Updater next to the program is started by
// `startUpdater`. True when it started and this program is to end.
bool checkForNewVersion(RequestLayer& requests, UiPort& ui, const std::filesystem::path& programDir,
                        const std::function<bool(const std::filesystem::path&)>& startUpdater);

}  // namespace pzr
