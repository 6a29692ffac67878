#include "profile/settings.h"

#include <algorithm>

#include "base/ini.h"
#include "base/secret.h"
#include "base/text.h"

namespace pzr {
namespace {

struct BoolKey {
    const char* section;
    const char* key;
    bool Settings::*member;
};
struct IntKey {
    const char* section;
    const char* key;
    int Settings::*member;
};
struct StampKey {
    const char* key;
    int64_t Settings::*member;
};

constexpr BoolKey kBoolKeys[] = {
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

constexpr IntKey kIntKeys[] = {
    {"Config", "Rating", &Settings::Rating},
    {"Config", "SortMode", &Settings::SortMode},
    {"Config", "PostsPerPage", &Settings::PostsPerPage},
    {"Config", "MaxPostsN", &Settings::MaxPostsN},
    {"Config", "CleanUpN", &Settings::CleanUpN},
    {"Config", "Lettergrootte", &Settings::Lettergrootte},
};

constexpr StampKey kGeneralKeys[] = {
    {"LastCheck", &Settings::LastCheck},
    {"RatingCheck", &Settings::RatingCheck},
    {"Cutoff", &Settings::Cutoff},
    {"Optimization", &Settings::Optimization},
};

int toInt(int64_t v) {
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// x = num / den rounded to the nearest integer, ties to even, in exact arithmetic.
std::string readPassword(const IniFile& ini, const char* section) {
    return unprotectSecret(ini.readString(section, "Password", "")).value_or("");
}

}  // namespace

int clampPostsPerPage(int64_t v) {
    return int(std::clamp<int64_t>(v, 10, 100));
}
int clampCleanUpN(int64_t v) {
    return toInt(std::max<int64_t>(v, kMinCleanUpDays));
}
int clampMaxPostsN(int64_t v) {
    return toInt(std::min<int64_t>(v, 2000));
}

Settings readSettings(const IniFile& ini) {
    Settings s;
    for (const auto& k : kBoolKeys) s.*k.member = ini.readBool(k.section, k.key, s.*k.member);
    for (const auto& k : kIntKeys)
        s.*k.member = toInt(ini.readInteger(k.section, k.key, s.*k.member));
    for (const auto& k : kGeneralKeys) s.*k.member = ini.readInteger("General", k.key, s.*k.member);
    s.PostsPerPage = clampPostsPerPage(s.PostsPerPage);
    s.MaxPostsN = clampMaxPostsN(s.MaxPostsN);
    s.CleanUpN = clampCleanUpN(s.CleanUpN);
    s.Groepsfilter = ini.readString("Config", "Groepsfilter", "");
    s.GlobalFilter = ini.readString("Config", "GlobalFilter", "");
    s.MailCheck = ini.readString("General", "MailCheck", "0");
    s.Dllist = ini.readString("Login", "Dllist", "");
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

void writeConfigSection(IniFile& ini, const Settings& s) {
    for (const auto& k : kBoolKeys)
        if (std::string_view(k.section) == "Config") ini.writeBool(k.section, k.key, s.*k.member);
    for (const auto& k : kIntKeys) {
        int v = s.*k.member;
        if (k.member == &Settings::PostsPerPage) v = clampPostsPerPage(v);
        ini.writeInteger(k.section, k.key, v);
    }
    ini.writeString("Config", "Groepsfilter", s.Groepsfilter);
    ini.writeString("Config", "GlobalFilter", s.GlobalFilter);
}

PZR_Connection readConnection(const IniFile& ini, bool keepPassword) {
    PZR_Connection c;
    c.Username = ini.readString("Login", "Username", "");
    if (keepPassword) c.Password = readPassword(ini, "Login");
    c.Server = ini.readString("Proxy", "Server", "");
    c.Port = toInt(S2I(ini.readString("Proxy", "Port", "0")));
    c.ProxyUsername = ini.readString("Proxy", "Username", "");
    c.ProxyPassword = readPassword(ini, "Proxy");
    c.AuthReq = ini.readBool("Proxy", "AuthReq", false);
    return c;
}

}  // namespace pzr
