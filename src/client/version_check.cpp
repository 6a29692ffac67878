/*
 * Asks the server which program version is current and, if it is another one and the user agrees,
 * starts the updater. checkForNewVersion gets the document from fetchCurrentVersion and returns
 * true only once startUpdater has reported success.
 */
#include "client/version_check.h"

#include "network/request_layer.h"
#include "port/ui_port.h"

namespace pzr {

std::optional<VersionDocument> fetchCurrentVersion(RequestLayer& requests) {
    const std::string reply = requests.GetData(versionDocumentUrl());
    if (requests.checkReply(reply) != ReplyStatus::Ok) return std::nullopt;
    return parseVersionDocument(reply);
}

bool checkForNewVersion(RequestLayer& requests, UiPort& ui, const std::filesystem::path& programDir,
                        const std::function<bool(const std::filesystem::path&)>& startUpdater) {
    const auto current = fetchCurrentVersion(requests);
    if (!current) return false;
    // The MD5 sums decide, not the version name: with a different sum the update is offered,
    // whichever of the two is newer.
    if (current->md5 == requests.appHash()) {
        ui.message("Je maakt gebruikt van de meest recente versie van PZR (" + current->name +
                       "). Er is geen update beschikbaar.",
                   UiPort::Icon::Information);
        return false;
    }
    if (ui.message("Er is een PZR update beschikbaar (" + current->name +
                       "). Wil je deze nu downloaden? PZR zal worden afgesloten.",
                   UiPort::Icon::Question, UiPort::Buttons::OkCancel) != UiPort::Answer::Ok)
        return false;
    const auto updater = programDir / "Updater";
    std::error_code ec;
    // Tested left to right: no updater file, an empty function or a false result all lead to the
    // same message.
    if (!std::filesystem::is_regular_file(updater, ec) || !startUpdater || !startUpdater(updater)) {
        ui.message(kUpdaterNotStarted, UiPort::Icon::Error);
        return false;
    }
    return true;
}

}  // namespace pzr
