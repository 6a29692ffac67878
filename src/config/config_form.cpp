/*
 * Moves a profile between its file on disk and an editable set of values, and creates, wipes or
 * resets the files that belong to it. The usual path is load, then changes through set or directly
 * in the values, then save, which runs check before it writes anything. A second small file, the
 * selector PZR.pzr in the program folder, names the profile in use and is updated after the
 * profile itself. While values are being edited, the combo indexes and the group ticks hold the
 * current choice; the matching fields inside settings are brought in line in the copy that save
 * writes.
 */
#include "config/config_form.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <system_error>

#include "base/ini.h"
#include "base/text.h"
#include "browse/filters.h"
#include "profile/profile.h"
#include "store/cache_tables.h"

namespace pzr {
namespace {

// "|" + the unticked newsgroups joined by "|" + "|"; none hidden is "||", as the list
// writes an empty set.
std::string hiddenGroups(const ConfigValues& v) {
    // With "a" and "b" unticked the result is "|a|b|". The bar on both sides of each id lets load
    // search for "|a|" without also hitting a longer id that merely starts with "a".
    std::string hidden = "|";
    for (const GroupChoice& g : v.groups)
        if (!g.visible) hidden += g.id + "|";
    return hidden == "|" ? "||" : hidden;
}

// Lower case letters suffice, since check lowers the name before it looks here.
constexpr std::string_view kNameCharacters = "abcdefghijklmnopqrstuvwxyz0123456789 _()[]{}-.";
constexpr size_t kMaxNameLength = 51;

// Everything the program keeps per profile: settings, newsgroups, the post store (and
// the files SQLite keeps next to it), the caches, mail.
constexpr const char* kProfileExtensions[] = {".pzr",       ".grps",   ".pzrdb",  ".pzrdb-wal",
                                              ".pzrdb-shm", ".static", ".forum",  ".mail",
                                              ".mp3",       ".sent",   ".avatars"};

// Clamps instead of casting so that a huge number cannot wrap round to a valid choice: 4294967796
// cast to 32 bits would be 500, clamped it is 2147483647 and matches no item.
int toIntClamped(int64_t v) {
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Position of a value in a combo's list, or -1 when it is not offered: 500 in kMaxPostsChoices
// gives 5, 600 gives -1.
template <size_t N>
int itemOf(const std::array<int, N>& choices, int value) {
    const auto it = std::find(choices.begin(), choices.end(), value);
    return it == choices.end() ? -1 : int(it - choices.begin());
}

std::filesystem::path fileOf(const std::filesystem::path& programDir, const std::string& userName,
                             const char* extension) {
    return programDir / (profileFileStem(userName) + extension);
}

}  // namespace

ConfigForm::ConfigForm(std::filesystem::path programDir) : programDir_(std::move(programDir)) {}

std::vector<std::string> ConfigForm::profileNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code overload a missing profiles folder yields an empty range instead of an
    // exception, so the result is simply no names.
    for (const auto& entry : std::filesystem::directory_iterator(programDir_ / "profiles", ec)) {
        if (entry.path().extension() != ".pzr") continue;
        // The name comes from inside the file, not from the file name, which is built by
        // profileFileStem and need not equal what the user typed.
        names.push_back(IniFile::load(entry.path()).readString("Login", "Username", "Default"));
    }
    std::sort(names.begin(), names.end());
    // unique removes only neighbours that are equal, so it depends on the sort above. Several
    // files without a name then appear as a single "Default".
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A name in the selector is returned as it stands, without a look whether its profile file exists.
// The fallback is the first name in sorted order.
std::string ConfigForm::selectedProfile() const {
    const std::string named =
        IniFile::load(programDir_ / "PZR.pzr").readString("Settings", "Profile", "");
    if (!named.empty()) return named;
    const auto names = profileNames();
    return names.empty() ? "" : names.front();
}

ConfigValues ConfigForm::load(const std::string& userName,
                              const std::vector<GroupEntry>& groups) const {
    const IniFile ini = IniFile::load(fileOf(programDir_, userName, ".pzr"));
    ConfigValues v;
    v.userName = userName;
    v.settings = readSettings(ini);
    v.settings.PostsPerPage = clampPostsPerPage(v.settings.PostsPerPage);
    // Needs the settings read just before, because KeepPW is passed along to the reading of the
    // login.
    const PZR_Connection c = readConnection(ini, v.settings.KeepPW);
    v.password = c.Password;
    v.proxyServer = c.Server;
    v.proxyPort = std::to_string(c.Port);
    v.proxyAuth = c.AuthReq;
    v.proxyUser = c.ProxyUsername;
    v.proxyPassword = c.ProxyPassword;
    v.maxPostsItem = itemOf(kMaxPostsChoices, v.settings.MaxPostsN);
    // The two combos treat an unlisted value differently. A stored maximum of 600 becomes item 5
    // and is saved as 500, while an unlisted clean-up age keeps -1 here so that save can write the
    // old number back.
    if (v.maxPostsItem < 0) v.maxPostsItem = kDefaultMaxPostsItem;
    v.cleanUpItem = itemOf(kCleanUpChoices, v.settings.CleanUpN);
    // A group is ticked when its id, enclosed in bars, is absent from the stored filter. Groups
    // the filter does not mention, such as newly added ones, are therefore visible.
    for (const GroupEntry& g : groups)
        v.groups.push_back(
            {g.id, g.name, v.settings.Groepsfilter.find("|" + g.id + "|") == std::string::npos});
    return v;
}

std::optional<std::string> ConfigForm::check(const ConfigValues& v) {
    // Judged per character: a letter outside ASCII is named whole, not by its last byte.
    std::optional<std::string> wrong;
    // Positions found in the lowered copy are used to cut from the original name, so both must
    // have the same length; the message then shows the character as it was typed.
    const std::string name = lowerAscii(v.userName);
    for (size_t i = 0; i < name.size();) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so n becomes its full length: "é"
        // takes two bytes and is refused as one. The loop does not stop at a hit, so the last
        // wrong character is the one reported: "a/b*" names "*".
        size_t n = 1;
        while (i + n < name.size() && (static_cast<unsigned char>(name[i + n]) & 0xC0) == 0x80) ++n;
        if (n > 1 || kNameCharacters.find(name[i]) == std::string_view::npos)
            wrong = v.userName.substr(i, n);
        i += n;
    }
    if (wrong) return std::string(kInvalidNameCharacter) + *wrong + "\n";
    // Reached only when the characters are fine. The password is required even when KeepPW is off
    // and it will not be stored.
    if (v.userName.empty() || v.password.empty()) return std::string(kNameAndPasswordNeeded);
    return std::nullopt;
}

std::string ConfigForm::profileName(const std::string& userName) {
    // The limit counts bytes. In save this runs after check has admitted ASCII characters only, so
    // the cut cannot split a character there.
    std::string name = userName.substr(0, kMaxNameLength);
    if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Works on the ini in memory and writes the profile file in one go near the end, so a failure
// before that leaves the old file as it was. The user name in v is already normalised by then,
// even if a later step fails.
bool ConfigForm::save(ConfigValues& v, std::string* error) const {
    if (auto problem = check(v)) {
        if (error) *error = *problem;
        return false;
    }
    v.userName = profileName(v.userName);
    const auto file = fileOf(programDir_, v.userName, ".pzr");
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Starts from the existing file rather than an empty one, so that sections not written below,
    // such as filters, are kept.
    IniFile ini = IniFile::load(file);

    // Changes go into a copy, so v.settings keeps its own values for the fields that are derived
    // from the combos and the group ticks.
    Settings s = v.settings;
    s.PostsPerPage = clampPostsPerPage(s.PostsPerPage);
    // No item chosen: the stored maximum stays as it is.
    s.MaxPostsN = v.maxPostsItem >= 0 && v.maxPostsItem < int(kMaxPostsChoices.size())
                      ? kMaxPostsChoices[size_t(v.maxPostsItem)]
                      : readSettings(ini).MaxPostsN;
    // Nor the clean-up age: 14 in its place would delete the posts between 14 days and a
    // longer age set by hand at the next shutdown.
    s.CleanUpN = v.cleanUpItem >= 0 && v.cleanUpItem < int(kCleanUpChoices.size())
                     ? kCleanUpChoices[size_t(v.cleanUpItem)]
                     : v.settings.CleanUpN;
    s.Groepsfilter = hiddenGroups(v);
    writeConfigSection(ini, s);
    // The switches for the list's columns are written separately from the section above, by
    // walking over member pointers; a further column has to be added to this list to be stored.
    for (bool Settings::*column :
         {&Settings::vis3, &Settings::vis5, &Settings::vis6, &Settings::vis8, &Settings::vis9})
        writeSetting(ini, column, s.*column);

    ini.writeString("Login", "Username", v.userName);
    if (s.KeepPW) {
        if (!writeProtectedPassword(ini, "Login", v.password, error)) return false;
    } else {
        // Deleting the key matters when the option was just switched off: the loaded file may
        // still hold the password of an earlier save.
        ini.deleteKey("Login", "Password");
    }
    ini.writeString("Proxy", "Server", v.proxyServer);
    // Text that is no number, or lies outside 0 to 65535, is stored as 0 rather than refused:
    // "8080" stays 8080, while "70000", "-1" and "abc" become 0.
    const auto port = parseInteger(trim(v.proxyPort));
    ini.writeInteger("Proxy", "Port", port && *port >= 0 && *port <= 65535 ? *port : 0);
    ini.writeBool("Proxy", "AuthReq", v.proxyAuth);
    if (v.proxyAuth) {
        ini.writeString("Proxy", "Username", v.proxyUser);
        if (!writeProtectedPassword(ini, "Proxy", v.proxyPassword, error)) return false;
    } else {
        // A proxy login no longer asked for is not kept either.
        ini.deleteKey("Proxy", "Username");
        ini.deleteKey("Proxy", "Password");
    }
    // The profile goes to disk before the selector, so a failed write cannot leave the selector
    // naming a profile that was not saved. If only the selector fails, the result is false
    // although the profile has been written.
    if (!ini.save(file, error)) return false;

    IniFile selector = IniFile::load(programDir_ / "PZR.pzr");
    selector.writeString("Settings", "Profile", v.userName);
    return selector.save(programDir_ / "PZR.pzr", error);
}

namespace {

constexpr char kHidden[] = "********";

std::optional<EditableSetting> editable(std::string_view key) {
    for (const EditableSetting& e : editableSettings())
        if (e.key == key) return e;
    return std::nullopt;
}

std::optional<bool> boolText(std::string_view text) {
    const std::string t = lowerAscii(text);
    if (t == "1" || t == "true") return true;
    if (t == "0" || t == "false") return false;
    return std::nullopt;
}

}  // namespace

// Seven fixed keys for values outside Settings, followed by the table of editable settings, so a
// new entry in that table is listed without a change here.
std::vector<std::string> ConfigForm::keys() {
    std::vector<std::string> out{"Username",      "Password",       "Proxy.Server",  "Proxy.Port",
                                 "Proxy.AuthReq", "Proxy.Username", "Proxy.Password"};
    for (const EditableSetting& e : editableSettings()) out.emplace_back(e.key);
    return out;
}

std::optional<std::string> ConfigForm::get(const ConfigValues& v, std::string_view key) {
    // Shows whether a password is present but not its length, as the mask is the same eight
    // characters for each one.
    auto secret = [](const std::string& s) { return s.empty() ? std::string() : kHidden; };
    if (key == "Username") return v.userName;
    if (key == "Password") return secret(v.password);
    if (key == "Proxy.Server") return v.proxyServer;
    if (key == "Proxy.Port") return v.proxyPort;
    if (key == "Proxy.AuthReq") return std::string(v.proxyAuth ? "1" : "0");
    if (key == "Proxy.Username") return v.proxyUser;
    if (key == "Proxy.Password") return secret(v.proxyPassword);
    // These keys are tested before the general lookup because the combo index holds the current
    // choice; settings.MaxPostsN may still be the value from the file. The number in settings
    // counts only when no item is chosen.
    if (key == "MaxPostsN")
        return std::to_string(v.maxPostsItem >= 0 ? kMaxPostsChoices[size_t(v.maxPostsItem)]
                                                  : v.settings.MaxPostsN);
    if (key == "CleanUpN")
        return std::to_string(v.cleanUpItem >= 0 ? kCleanUpChoices[size_t(v.cleanUpItem)]
                                                 : v.settings.CleanUpN);
    // Built from the ticks, since the string in settings is not updated when a group is switched
    // on or off.
    if (key == "Groepsfilter") return hiddenGroups(v);
    if (auto e = editable(key)) return settingText(v.settings, *e);
    return std::nullopt;
}

std::optional<std::string> ConfigForm::set(ConfigValues& v, std::string_view key,
                                           std::string_view value) {
    const std::string notANumber = "\"" + std::string(value) + "\" is geen getal";
    if (key == "Username") {
        // The user name loses surrounding blanks, while the passwords are taken exactly as given
        // because a blank can belong to them. Its characters are not judged until check runs.
        v.userName = trim(value);
    } else if (key == "Password") {
        v.password = value;
    } else if (key == "Proxy.Server") {
        v.proxyServer = value;
    } else if (key == "Proxy.Port") {
        v.proxyPort = value;
    } else if (key == "Proxy.AuthReq") {
        const auto on = boolText(value);
        if (!on) return "\"" + std::string(value) + "\" is geen 0 of 1";
        v.proxyAuth = *on;
    } else if (key == "Proxy.Username") {
        v.proxyUser = value;
    } else if (key == "Proxy.Password") {
        v.proxyPassword = value;
    } else if (key == "MaxPostsN" || key == "CleanUpN") {
        const auto n = parseInteger(trim(value));
        if (!n) return notANumber;
        // Only what the combo offers: another value would be stored as something else.
        auto choose = [&](const auto& choices, int& item) -> std::optional<std::string> {
            const int chosen = itemOf(choices, toIntClamped(*n));
            if (chosen >= 0) {
                item = chosen;
                return std::nullopt;
            }
            std::string list;
            for (int c : choices) list += (list.empty() ? "" : ", ") + std::to_string(c);
            return kNotAChoice + ("\"" + std::string(value) + "\"; kies uit " + list);
        };
        // Only the branch for the given key is evaluated, so the other combo keeps its item.
        if (auto refused = key == "MaxPostsN" ? choose(kMaxPostsChoices, v.maxPostsItem)
                                              : choose(kCleanUpChoices, v.cleanUpItem))
            return refused;
    } else if (key == "Groepsfilter") {
        // The added bars make "a|b" and "|a|b|" equivalent, and an empty value shows all groups.
        // The text replaces the whole selection: a group it does not name becomes visible, and an
        // id that is not in the list has no effect.
        const std::string hidden = "|" + std::string(value) + "|";
        for (GroupChoice& g : v.groups)
            g.visible = hidden.find("|" + g.id + "|") == std::string::npos;
    } else if (auto e = editable(key)) {
        if (!setSettingText(v.settings, *e, trim(value)))
            return e->kind == EditableSetting::Bool
                       ? "\"" + std::string(value) + "\" is geen 0 of 1"
                       : notANumber;
        // What the dialog's controls can hold.
        Settings& s = v.settings;
        // The limits apply to all four fields after any accepted key of this branch, so changing
        // one setting also pulls another one into range. A Lettergrootte of 30 becomes 20, a
        // Rating of 2 becomes 5.
        s.Rating = std::clamp(s.Rating, 5, 200);
        s.Lettergrootte = std::clamp(s.Lettergrootte, 10, 20);
        s.SortMode = std::clamp(s.SortMode, 0, 3);
        s.PostsPerPage = clampPostsPerPage(s.PostsPerPage);
    } else {
        return "onbekende sleutel \"" + std::string(key) + "\"";
    }
    return std::nullopt;
}

// Lists candidate paths without checking that they exist. Deleting and resetting both go through
// this list, so an extension left out of the table would survive either.
std::vector<std::filesystem::path> ConfigForm::profileFiles(const std::string& userName) const {
    std::vector<std::filesystem::path> files;
    for (const char* ext : kProfileExtensions) files.push_back(fileOf(programDir_, userName, ext));
    return files;
}

void ConfigForm::deleteAccount(const std::string& userName) const {
    std::error_code ec;
    // A file that does not exist is no error for remove, and a failure on one file does not stop
    // the loop from trying the others.
    for (const auto& f : profileFiles(userName)) std::filesystem::remove(f, ec);
    // Only a selector naming the deleted profile is cleared: deleting another one leaves
    // the profile in use chosen for the next start.
    IniFile selector = IniFile::load(programDir_ / "PZR.pzr");
    // Case is ignored because save capitalises the first letter: a request to delete "jan" must
    // also clear a selector that says "Jan".
    if (equalsIgnoreCaseAscii(selector.readString("Settings", "Profile", ""), userName)) {
        selector.writeString("Settings", "Profile", "");
        selector.save(programDir_ / "PZR.pzr");
    }
}

void ConfigForm::resetAccount(const std::string& userName) const {
    std::error_code ec;
    for (const auto& f : profileFiles(userName)) std::filesystem::remove(f, ec);
    // Begins with an empty ini instead of loading one, so no old setting or password is carried
    // over even if the old file could not be removed. The selector is left alone, so a profile in
    // use stays the chosen one.
    IniFile fresh;
    fresh.writeString("Login", "Username", userName);
    writeDefaultFilters(fresh);
    fresh.save(fileOf(programDir_, userName, ".pzr"));
}

}  // namespace pzr
