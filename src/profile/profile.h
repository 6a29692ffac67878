#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "profile/settings.h"

namespace pzr {

class IniFile;

// The path of a member's files in the program folder, without extension: "profiles/" +
// the profile code of the user name, the MD5 of the upper-cased name (ASCII letters
// only, over its Windows-1252 bytes), hex digits 4 to 18.
std::string profileFileStem(std::string_view userName);

// Stores a password ("Login" or "Proxy") in protected form in a profile file's text.
bool writeProtectedPassword(IniFile& ini, std::string_view section, std::string_view clear,
                            std::string* error = nullptr);

// The selector "PZR.pzr" and the files of the profile in use. Owns the settings and
// the connection record; values that change while running are written straight into
// the profile file as they change (set), so they survive a re-read of the settings.
class Profile {
public:
    explicit Profile(std::filesystem::path programDir);

    const std::filesystem::path& programDir() const { return programDir_; }
    std::filesystem::path selectorFile() const { return programDir_ / "PZR.pzr"; }
    // Program folder + profile file stem + extension; empty when no user name is known.
    std::filesystem::path dataFile(std::string_view extension) const;
    std::filesystem::path profileFile() const { return dataFile(".pzr"); }

    const std::string& userName() const { return connection_.Username; }
    bool hasUser() const { return !connection_.Username.empty(); }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    PZR_Connection& connection() { return connection_; }
    const PZR_Connection& connection() const { return connection_; }

    // Steps 1 and 2 of reading the settings: the selector names the profile (default:
    // the user name already known), whose values are then loaded. False when there is
    // no user name: everything stays at its defaults.
    bool load();
    // The profile in use read again, whatever the selector names meanwhile.
    bool reload();

    // Stores the values that change while running: the catch-up point (with
    // `CatchUpOnExit`), the watchlist, the quick filters, and what the window keeps
    // (`writeWindowState`: its bounds and column layout); rewrites any password still in
    // the clear in its protected form. False with a reason when the file cannot be written.
    bool saveRunningValues(const std::function<void(IniFile&)>& writeWindowState = {},
                           std::string* error = nullptr);
    // The same without the catch-up of closing: before another profile is taken.
    bool keepRunningValues(const std::function<void(IniFile&)>& writeWindowState = {},
                           std::string* error = nullptr);

    // Rewrites any password still in the clear in its protected form. False with a
    // reason when it cannot be protected (the file keeps it as it was) or written.
    bool protectStoredPasswords(std::string* error = nullptr);

    // Why a protected password of the profile could not be read at the last load (the
    // password then reads as empty); empty when all could be read.
    const std::string& passwordProblem() const { return passwordProblem_; }

    // Changes one setting and writes it under its key (read, change, write back
    // atomically): profile.set(&Settings::SortMode, 2).
    template <class T>
    bool set(T Settings::*member, const std::type_identity_t<T>& value,
             std::string* error = nullptr) {
        settings_.*member = value;
        return edit([&](IniFile& ini) { writeSetting(ini, member, value); }, error);
    }
    // Names the profile in the selector (the configuration dialog's save).
    bool selectProfile(std::string_view userName, std::string* error = nullptr);

    // Reads the profile file, changes it and writes it back atomically.
    bool edit(const std::function<void(IniFile&)>& change, std::string* error = nullptr);

private:
    bool loadNamed(std::string name);
    bool storeRunningValues(const std::function<void(IniFile&)>& writeWindowState, bool closing,
                            std::string* error);

    std::filesystem::path programDir_;
    Settings settings_;
    PZR_Connection connection_;
    std::string passwordProblem_;
};

}  // namespace pzr
