/*
 * Moves settings between the profile file and the Settings struct. Four constant tables, one per
 * value type, tie each member to its section and key; reading, writing, key lookup and the
 * editable list loop over them, so a new setting needs a member and a row. Full reads narrow and
 * clamp numbers once the tables are done, while single writes store the value as given. Window
 * bounds are read outside the tables, and account and proxy data go into a record of their own,
 * with passwords unprotected on the way.
 */
#include "profile/settings.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "base/ini.h"
#include "base/secret.h"
#include "base/text.h"

namespace pzr {
namespace {

// Ties a section and key to a member pointer, so one loop can handle every setting of type T. The
// rows point at string literals, so a SettingKey viewing them stays valid for the whole run.
template <class T>
struct Key {
    const char* section;
    const char* key;
    T Settings::*member;
};

constexpr Key<bool> kBoolKeys[] = {
    {"Config", "ViewProgress", &Settings::ViewProgress},
    {"Config", "NewBold", &Settings::NewBold},
    {"Config", "UpdOnStartup", &Settings::UpdOnStartup},
    {"Config", "ShowNotifications", &Settings::ShowNotifications},
    {"Config", "DisableNew", &Settings::DisableNew},
    {"Config", "CalcNew", &Settings::CalcNew},
    {"Config", "AutoFocus", &Settings::AutoFocus},
    {"Config", "ShowBanners", &Settings::ShowBanners},
    {"Config", "UpdRating", &Settings::UpdRating},
    {"Config", "QuickView", &Settings::QuickView},
    {"Config", "SysTray", &Settings::SysTray},
    {"Config", "ShowAvatars", &Settings::ShowAvatars},
    {"Config", "ThreadedForum", &Settings::ThreadedForum},
    {"Config", "VriendVanPZR", &Settings::VriendVanPZR},
    {"Config", "CatchUpOnExit", &Settings::CatchUpOnExit},
    {"Config", "DisableGroupList", &Settings::DisableGroupList},
    {"Config", "ShowForum", &Settings::ShowForum},
    {"Config", "DoNotRegister", &Settings::DoNotRegister},
    {"Config", "CollapseForum", &Settings::CollapseForum},
    {"Config", "ShowEmoticons", &Settings::ShowEmoticons},
    {"Config", "SingleClick", &Settings::SingleClick},
    {"Config", "ShowNZB", &Settings::ShowNZB},
    {"Config", "KeepPW", &Settings::KeepPW},
    {"Config", "HideTB", &Settings::HideTB},
    {"Config", "ShowDidYouKnow", &Settings::ShowDidYouKnow},
    {"Filters", "Rate", &Settings::Rate},
    {"Filters", "Kill", &Settings::Kill},
    {"Filters", "New", &Settings::New},
    {"PZRList", "vis3", &Settings::vis3},
    {"PZRList", "vis5", &Settings::vis5},
    {"PZRList", "vis6", &Settings::vis6},
    {"PZRList", "vis8", &Settings::vis8},
    {"PZRList", "vis9", &Settings::vis9},
};

constexpr Key<int> kIntKeys[] = {
    {"Config", "Rating", &Settings::Rating},
    {"Config", "SortMode", &Settings::SortMode},
    {"Config", "PostsPerPage", &Settings::PostsPerPage},
    {"Config", "MaxPostsN", &Settings::MaxPostsN},
    {"Config", "CleanUpN", &Settings::CleanUpN},
    {"Config", "Lettergrootte", &Settings::Lettergrootte},
};

// These values are 64 bits wide, so they are read without toInt. withEntry does not search this
// table, which keeps them out of reach of editing as text.
constexpr Key<int64_t> kStampKeys[] = {
    {"General", "LastCheck", &Settings::LastCheck},
    {"General", "RatingCheck", &Settings::RatingCheck},
    {"General", "Cutoff", &Settings::Cutoff},
    {"General", "Optimization", &Settings::Optimization},
};

constexpr Key<std::string> kStringKeys[] = {
    {"Config", "Groepsfilter", &Settings::Groepsfilter},
    {"Config", "GlobalFilter", &Settings::GlobalFilter},
    {"General", "MailCheck", &Settings::MailCheck},
    {"Login", "Dllist", &Settings::Dllist},
};

// Compares member pointers row by row. A member that was added to Settings but not to its table
// ends in the throw as soon as its key is asked for.
template <class T, size_t N>
SettingKey find(const Key<T> (&table)[N], T Settings::*member) {
    for (const auto& k : table)
        if (k.member == member) return {k.section, k.key};
    throw std::invalid_argument("setting without a key in the profile file");
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a bare cast would give a
// negative number.
int toInt(int64_t v) {
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A password that cannot be unprotected reads as empty. The reason is stored only while *problem
// is still empty, so the first failure wins over a later one; a caller has to pass in an empty
// string to get it.
std::string readPassword(const IniFile& ini, const char* section, std::string* problem) {
    std::string why;
    auto clear = unprotectSecret(ini.readString(section, "Password", ""), &why);
    if (!clear && problem && problem->empty()) *problem = why;
    return clear.value_or("");
}

}  // namespace

// 5 becomes 10 and 500 becomes 100.
int clampPostsPerPage(int64_t v) {
    return int(std::clamp<int64_t>(v, 10, 100));
}
// Only a lower bound of its own: 0 becomes 7 and 28 stays. toInt caps the top at the int range.
int clampCleanUpN(int64_t v) {
    return toInt(std::max<int64_t>(v, kMinCleanUpDays));
}
// Only an upper bound of its own: 5000 becomes 2000, and smaller values pass unchanged down to the
// int range.
int clampMaxPostsN(int64_t v) {
    return toInt(std::min<int64_t>(v, 2000));
}
int clampLettergrootte(int64_t v) {
    return int(std::clamp<int64_t>(v, kMinLettergrootte, kMaxLettergrootte));
}

// Starts from a default Settings and passes each member's present value as the fallback of its own
// read, so the defaults are kept in the struct alone.
Settings readSettings(const IniFile& ini) {
    Settings s;
    for (const auto& k : kBoolKeys) s.*k.member = ini.readBool(k.section, k.key, s.*k.member);
    for (const auto& k : kIntKeys)
        s.*k.member = toInt(ini.readInteger(k.section, k.key, s.*k.member));
    for (const auto& k : kStampKeys) s.*k.member = ini.readInteger(k.section, k.key, s.*k.member);
    for (const auto& k : kStringKeys) s.*k.member = ini.readString(k.section, k.key, s.*k.member);
    // The clamps follow toInt, so a huge number in the file is narrowed first and then limited:
    // 3000000000 posts per page ends as 100.
    s.PostsPerPage = clampPostsPerPage(s.PostsPerPage);
    s.MaxPostsN = clampMaxPostsN(s.MaxPostsN);
    s.CleanUpN = clampCleanUpN(s.CleanUpN);
    s.Lettergrootte = clampLettergrootte(s.Lettergrootte);
    // Keeps "not set" apart from 0, which is a real coordinate: a missing key or text that is no
    // number gives nullopt.
    auto win = [&](const char* key) -> std::optional<int> {
        auto v = ini.value("WinStat", key);
        if (!v) return std::nullopt;
        auto n = parseInteger(*v);
        if (!n) return std::nullopt;
        return toInt(*n);
    };
    s.Left = win("Left");
    s.Top = win("Top");
    s.Width = win("Width");
    s.Height = win("Height");
    return s;
}

// Leaves the other sections alone: the bool and string loops test the section, and the stamps are
// not visited at all.
void writeConfigSection(IniFile& ini, const Settings& s) {
    for (const auto& k : kBoolKeys)
        if (std::string_view(k.section) == "Config") ini.writeBool(k.section, k.key, s.*k.member);
    // No section test here, since every row of kIntKeys belongs to [Config]. A row for another
    // section would be written along with them.
    for (const auto& k : kIntKeys) {
        int v = s.*k.member;
        // PostsPerPage is limited before it is written; the other numbers go out as held and meet
        // their limits in readSettings.
        if (k.member == &Settings::PostsPerPage) v = clampPostsPerPage(v);
        ini.writeInteger(k.section, k.key, v);
    }
    for (const auto& k : kStringKeys)
        if (std::string_view(k.section) == "Config") ini.writeString(k.section, k.key, s.*k.member);
}

SettingKey settingKey(bool Settings::*member) {
    return find(kBoolKeys, member);
}
SettingKey settingKey(int Settings::*member) {
    return find(kIntKeys, member);
}
SettingKey settingKey(int64_t Settings::*member) {
    return find(kStampKeys, member);
}
SettingKey settingKey(std::string Settings::*member) {
    return find(kStringKeys, member);
}

void writeSetting(IniFile& ini, bool Settings::*member, bool value) {
    const SettingKey k = settingKey(member);
    ini.writeBool(k.section, k.key, value);
}
// Writes the number without clamping: 500 for PostsPerPage stands in the file as 500 and is read
// back as 100.
void writeSetting(IniFile& ini, int Settings::*member, int value) {
    const SettingKey k = settingKey(member);
    ini.writeInteger(k.section, k.key, value);
}
void writeSetting(IniFile& ini, int64_t Settings::*member, int64_t value) {
    const SettingKey k = settingKey(member);
    ini.writeInteger(k.section, k.key, value);
}
void writeSetting(IniFile& ini, std::string Settings::*member, const std::string& value) {
    const SettingKey k = settingKey(member);
    ini.writeString(k.section, k.key, value);
}

namespace {

// The sections offered for editing. [Filters], [General] and [Login] rows share the tables but are
// left out of the list.
bool edited(std::string_view section) {
    return section == "Config" || section == "PZRList";
}

// Runs fn on the table entry of `which`; false when there is none.
template <class Fn>
bool withEntry(const EditableSetting& which, Fn&& fn) {
    // Generic, because each table has its own row type; fn is compiled once for each of the three
    // and must handle them all. Section and key are compared by content, and the search stops at
    // the first match. edited() is not asked here, so a [Filters] row is found too.
    auto match = [&](const auto& table) {
        for (const auto& k : table)
            if (k.section == which.section && k.key == which.key) {
                fn(k);
                return true;
            }
        return false;
    };
    return match(kBoolKeys) || match(kIntKeys) || match(kStringKeys);
}

}  // namespace

// Table order within each kind: bools first, then numbers, then texts. The stamps need no loop, as
// none of them is in an edited section.
std::vector<EditableSetting> editableSettings() {
    std::vector<EditableSetting> out;
    for (const auto& k : kBoolKeys)
        if (edited(k.section)) out.push_back({k.section, k.key, EditableSetting::Bool});
    for (const auto& k : kIntKeys)
        if (edited(k.section)) out.push_back({k.section, k.key, EditableSetting::Int});
    for (const auto& k : kStringKeys)
        if (edited(k.section)) out.push_back({k.section, k.key, EditableSetting::Text});
    return out;
}

// Gives empty text when no row matches, the same result as for a text setting that is empty.
std::string settingText(const Settings& s, const EditableSetting& which) {
    std::string text;
    withEntry(which, [&](const auto& k) {
        const auto& v = s.*k.member;
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>)
            text = v ? "1" : "0";
        else if constexpr (std::is_same_v<T, int>)
            text = std::to_string(v);
        else
            text = v;
    });
    return text;
}

// ok stays false when no row matches or the text does not fit, and the member is assigned only
// after its text was accepted. Numbers are narrowed by toInt but not clamped to the setting's own
// limits.
bool setSettingText(Settings& s, const EditableSetting& which, std::string_view text) {
    bool ok = false;
    withEntry(which, [&](const auto& k) {
        auto& v = s.*k.member;
        using T = std::decay_t<decltype(v)>;
        // The decay above matters: decltype(v) is a reference type, which would never equal bool
        // or int.
        if constexpr (std::is_same_v<T, bool>) {
            const std::string t = lowerAscii(text);
            ok = t == "1" || t == "0" || t == "true" || t == "false";
            if (ok) v = t == "1" || t == "true";
        } else if constexpr (std::is_same_v<T, int>) {
            const auto n = parseInteger(text);
            ok = n.has_value();
            if (ok) v = toInt(*n);
        } else {
            v = std::string(text);
            ok = true;
        }
    });
    return ok;
}

// With keepPassword false the account password stays empty and cannot report a problem, while the
// proxy password is read in either case. The account is read first, so its reason is the one kept
// when both fail.
PZR_Connection readConnection(const IniFile& ini, bool keepPassword, std::string* problem) {
    PZR_Connection c;
    c.Username = ini.readString("Login", "Username", "");
    if (keepPassword) c.Password = readPassword(ini, "Login", problem);
    c.Server = ini.readString("Proxy", "Server", "");
    // Narrowed to int only; TConnThread::run tests the proxy port's range before using it.
    c.Port = toInt(leadingInteger(ini.readString("Proxy", "Port", "0")));
    c.ProxyUsername = ini.readString("Proxy", "Username", "");
    c.ProxyPassword = readPassword(ini, "Proxy", problem);
    c.AuthReq = ini.readBool("Proxy", "AuthReq", false);
    return c;
}

}  // namespace pzr
