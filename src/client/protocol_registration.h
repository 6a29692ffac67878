#pragma once
#include <filesystem>
#include <string>

namespace pzr {

class Profile;
class UiPort;

// The "pzr://" handler: a desktop entry in the user's applications folder and the
// default for x-scheme-handler/pzr in the user's mimeapps.list.
struct ProtocolFiles {
    std::filesystem::path desktopFile;
    std::filesystem::path mimeappsList;
};
ProtocolFiles protocolFiles();  // from $XDG_DATA_HOME / $XDG_CONFIG_HOME (or $HOME)

std::string protocolDesktopEntry(const std::filesystem::path& programFile);

enum class RegisterOutcome { AlreadyRight, Written, Failed };

// Writes the two files when either differs from what it should be; writes nothing
// when both are right.
RegisterOutcome writeProtocolRegistration(const std::filesystem::path& programFile,
                                          const ProtocolFiles& files, std::string* error = nullptr);

inline constexpr char kRegisterQuestion[] =
    "Welkom bij PZR.\n\nEr is een klein probleempje. PZR krijgt geen toestemming van Windows "
    "(Vista) om het register te benaderen. Dit is nodig om de pzr:// koppeling aan te maken. "
    "Start PZR met \"administrator/beheerders\" rechten op om dit probleem op te lossen.\n\n"
    "Wil je dat PZR tijdens het opstarten nogmaals probeert het register te benaderen?";

// Start-up registration: on failure asks whether to try again next time; "No" stores
// DoNotRegister in the profile.
RegisterOutcome RegisterProtocol(const std::filesystem::path& programFile, Profile& profile,
                                 UiPort& ui, const ProtocolFiles& files = protocolFiles());

}  // namespace pzr
