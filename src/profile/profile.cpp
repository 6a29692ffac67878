/*
 * Finds, reads and writes the INI file with one user's settings and login. A selector file names
 * the user, and a hash of that name gives the file its name; loadNamed then fills settings_ and
 * connection_. Running values are saved through edit, which loads the file afresh, applies the
 * caller's change and writes it back. selectProfile only updates the selector, so the newly chosen
 * user becomes current at the next load.
 */
#include "profile/profile.h"

#include <system_error>

#include "base/codec.h"
#include "base/ini.h"
#include "base/md5.h"
#include "base/secret.h"
#include "base/text.h"

namespace pzr {
namespace {

bool ensureFolder(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    // A folder that already exists leaves the error code clear and counts as success.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec && error)
        *error = "kan map " + file.parent_path().string() + " niet aanmaken: " + ec.message();
    return !ec;
}

constexpr char kCannotProtect[] = "het wachtwoord kan niet beveiligd worden opgeslagen: ";

// Files of older versions may still hold a password in the clear. True when one was
// replaced; one that cannot be protected stays as it is, with the reason in `problem`.
bool protectClearPasswords(IniFile& ini, std::string* problem = nullptr) {
    bool changed = false;
    // A failure in one section doesn't keep the other from being protected, and the first reason
    // is the one reported.
    for (const char* sec : {"Login", "Proxy"}) {
        std::string stored = ini.readString(sec, "Password", "");
        // Skipping what is already protected makes repeated runs harmless: a secret isn't wrapped
        // twice.
        if (stored.empty() || isProtectedSecret(stored)) continue;
        std::string why;
        if (auto prot = protectSecret(stored, &why)) {
            ini.writeString(sec, "Password", *prot);
            changed = true;
        } else if (problem && problem->empty()) {
            *problem = kCannotProtect + why;
        }
    }
    return changed;
}

}  // namespace

std::string profileFileStem(std::string_view userName) {
    // Upper-casing lets "Jan" and "JAN" share one profile, and the name uses 15 of the 32 hex
    // digits, from the fourth on. Changing any of these steps would leave existing profile files
    // unfound.
    std::string code = md5Hex(utf8ToCp1252(upperAscii(userName))).substr(3, 15);
    return "profiles/" + code;
}

Profile::Profile(std::filesystem::path programDir) : programDir_(std::move(programDir)) {}

std::filesystem::path Profile::dataFile(std::string_view extension) const {
    if (!hasUser()) return {};
    return programDir_ / (profileFileStem(connection_.Username) + std::string(extension));
}

bool Profile::load() {
    IniFile selector = IniFile::load(selectorFile());
    // When the selector names no profile, the user already loaded stays the current one.
    return loadNamed(selector.readString("Settings", "Profile", connection_.Username));
}

bool Profile::reload() {
    // This passes by the selector, so a choice stored there meanwhile doesn't switch users.
    return loadNamed(connection_.Username);
}

// The name is taken by value because reload passes connection_.Username, which the reset below
// would empty if this were a reference.
bool Profile::loadNamed(std::string name) {
    settings_ = Settings{};
    connection_ = PZR_Connection{};
    passwordProblem_.clear();
    if (name.empty()) return false;

    // Set before the file is loaded, since file paths are built from this name.
    connection_.Username = name;
    IniFile ini = IniFile::load(profileFile());
    settings_ = readSettings(ini);
    connection_ = readConnection(ini, settings_.KeepPW, &passwordProblem_);
    // A profile file without a user name of its own keeps the selector's name.
    if (connection_.Username.empty()) connection_.Username = name;
    // True means that there was a name to load, not that its file existed.
    return true;
}

bool Profile::edit(const std::function<void(IniFile&)>& change, std::string* error) {
    if (!hasUser()) {
        if (error) *error = "geen profiel gekozen";
        return false;
    }
    const auto file = profileFile();
    if (!ensureFolder(file, error)) return false;
    IniFile ini = IniFile::load(file);
    change(ini);
    return ini.save(file, error);
}

bool Profile::saveRunningValues(const std::function<void(IniFile&)>& writeWindowState,
                                std::string* error) {
    return storeRunningValues(writeWindowState, true, error);
}

bool Profile::keepRunningValues(const std::function<void(IniFile&)>& writeWindowState,
                                std::string* error) {
    return storeRunningValues(writeWindowState, false, error);
}

bool Profile::storeRunningValues(const std::function<void(IniFile&)>& writeWindowState,
                                 bool closing, std::string* error) {
    const int64_t catchUp = settings_.LastCheck;
    return edit(
        [&](IniFile& ini) {
            // Only closing moves the cutoff. With LastCheck at 500 and Cutoff at 300,
            // saveRunningValues stores 500 if CatchUpOnExit is set, while keepRunningValues leaves
            // 300. The value in memory changes along with the one in the INI.
            if (closing && settings_.CatchUpOnExit) {
                writeSetting(ini, &Settings::Cutoff, catchUp);
                settings_.Cutoff = catchUp;
            }
            writeSetting(ini, &Settings::Dllist, settings_.Dllist);
            for (bool Settings::*quickFilter : {&Settings::Rate, &Settings::Kill, &Settings::New})
                writeSetting(ini, quickFilter, settings_.*quickFilter);
            if (writeWindowState) writeWindowState(ini);
            // No reason is asked for here, so a password that can't be protected doesn't stop the
            // running values from being saved.
            protectClearPasswords(ini);
        },
        error);
}

bool Profile::protectStoredPasswords(std::string* error) {
    // Every opening asks: the file is only written when it held a clear password.
    if (!hasUser()) return true;
    IniFile ini = IniFile::load(profileFile());
    std::string problem;
    const bool changed = protectClearPasswords(ini, &problem);
    // Saving comes before the problem is reported: if one password was protected and the other
    // couldn't be, the first still reaches the file and the call returns false with the reason for
    // the second.
    if (changed && !ini.save(profileFile(), error)) return false;
    if (!problem.empty() && error) *error = problem;
    return problem.empty();
}

bool writeProtectedPassword(IniFile& ini, std::string_view section, std::string_view clear,
                            std::string* error) {
    std::string why;
    // On failure the INI keeps the password it had. On success only the copy in memory changes,
    // and the caller has to save it.
    auto prot = protectSecret(clear, &why);
    if (!prot) {
        if (error) *error = kCannotProtect + why;
        return false;
    }
    ini.writeString(section, "Password", *prot);
    return true;
}

bool Profile::selectProfile(std::string_view userName, std::string* error) {
    IniFile sel = IniFile::load(selectorFile());
    sel.writeString("Settings", "Profile", userName);
    return sel.save(selectorFile(), error);
}

}  // namespace pzr
