#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "profile/settings.h"

namespace pzr {

class IniFile;
struct GroupEntry;

// The choices of the two cache combos; a value not among them shows no item (or, for
// the maximum, "500").
inline constexpr std::array<int, 10> kMaxPostsChoices{50, 100, 200, 300, 400, 500, 750, 1000, 1500, 2000};
inline constexpr std::array<int, 14> kCleanUpChoices{7,  14,  21,  28,  35,  45,  60,
                                                     100, 125, 150, 175, 200, 300, 365};
// How a value of a combo that it does not offer is refused (the start of the reason).
inline constexpr char kNotAChoice[] = "geen keuze van de lijst: ";
inline constexpr int kDefaultMaxPostsItem = 5;  // "500"

// One newsgroup of the group filter page: shown (ticked) unless the profile hides it.
struct GroupChoice {
    std::string id, name;
    bool visible = true;
};

// What the configuration dialog shows and edits for one profile.
struct ConfigValues {
    std::string userName;
    std::string password;  // shown only when the profile keeps it
    Settings settings;     // the dialog's settings; KeepPW is "Onthoud mijn wachtwoord"
    std::string proxyServer;
    std::string proxyPort;  // as typed; not a number saves as 0
    bool proxyAuth = false;
    std::string proxyUser, proxyPassword;
    int maxPostsItem = kDefaultMaxPostsItem;  // index into kMaxPostsChoices, -1: none
    int cleanUpItem = -1;                     // index into kCleanUpChoices, -1: none
    std::vector<GroupChoice> groups;          // in the newsgroup table's order
};

inline constexpr char kInvalidNameCharacter[] =
    "Er bevindt zich een ongeldig teken in de gebruikersnaam : ";
inline constexpr char kNameAndPasswordNeeded[] = "Voer een gebruikersnaam en wachtwoord in.";
inline constexpr char kConfirmDeleteAccount[] = "Weet je zeker dat je dit profiel wilt verwijderen ?";
inline constexpr char kAccountDeleted[] =
    "Account is verwijderd. Heropen het configuratiescherm om nieuwe accountgegevens in te "
    "voeren.";
inline constexpr char kConfirmReset[] =
    "Weet je zeker dat je jouw PZR wilt resetten ? (lokale data gaat verloren)";
inline constexpr char kResetDone[] = "Je PZR account is hersteld naar de originele waarde.";

// The profiles of a program folder and the reading, checking and writing of one of
// them, as the configuration dialog and `pzr-cli config` do it. Qt-free.
class ConfigForm {
public:
    explicit ConfigForm(std::filesystem::path programDir);

    // The user names of the profile files found (a file without one: "Default").
    std::vector<std::string> profileNames() const;
    // The profile the selector names; else the first one found; else "".
    std::string selectedProfile() const;

    // The values of `userName`'s profile file (defaults where it has none), with the
    // newsgroups of `groups` ticked unless the profile hides them.
    ConfigValues load(const std::string& userName, const std::vector<GroupEntry>& groups) const;

    // The checks of "Opslaan": the message to show, or nullopt.
    static std::optional<std::string> check(const ConfigValues& v);
    // "jan" becomes "Jan"; at most 51 characters.
    static std::string profileName(const std::string& userName);

    // Writes the values into the profile file of their (normalised) user name and names
    // that profile in the selector. The name in `v` becomes the normalised one. False
    // with a reason when a file cannot be written.
    bool save(ConfigValues& v, std::string* error = nullptr) const;

    // One value of the form by its key, as `pzr-cli config` names them: a settings key of
    // [Config] or the list's columns, "Username", "Password", or "Proxy." + "Server",
    // "Port", "AuthReq", "Username", "Password". Passwords read as "********" (or "" when
    // none is kept). nullopt for an unknown key.
    static std::optional<std::string> get(const ConfigValues& v, std::string_view key);
    // Sets one value as its control would take it (a number outside a control's range is
    // brought inside; a cache value that is no choice shows as the dialog shows it). The
    // reason when the key is unknown or the text is no value of its kind.
    static std::optional<std::string> set(ConfigValues& v, std::string_view key,
                                          std::string_view value);
    static std::vector<std::string> keys();

    // The files of a profile: every extension the program keeps for it.
    std::vector<std::filesystem::path> profileFiles(const std::string& userName) const;
    // Deletes every file of the profile and clears the selector when it names it
    // (failures are ignored).
    void deleteAccount(const std::string& userName) const;
    // Deletes the profile's data and writes a fresh profile file holding only its name
    // and the default filters (failures are ignored).
    void resetAccount(const std::string& userName) const;

private:
    std::filesystem::path programDir_;
};

}  // namespace pzr
