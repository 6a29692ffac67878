#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

class IniFile;

// Process-wide settings, one member per key of the profile file, named by its key.
struct Settings {
    // [Config]
    bool ViewProgress = true;
    bool NewBold = false;
    bool UpdOnStartup = false;
    bool ShowNotifications = true;
    bool DisableNew = true;
    bool CalcNew = false;
    bool AutoFocus = false;
    std::string Groepsfilter;
    bool ShowBanners = false;
    bool UpdRating = true;
    bool QuickView = false;
    bool SysTray = true;
    int Rating = 100;
    bool ShowAvatars = true;
    int SortMode = 0;
    int PostsPerPage = 50;  // clamped to 10..100
    bool ThreadedForum = true;
    bool VriendVanPZR = false;
    bool CatchUpOnExit = false;
    bool DisableGroupList = true;
    bool ShowForum = false;
    bool DoNotRegister = false;
    bool CollapseForum = true;
    bool ShowEmoticons = true;
    bool SingleClick = false;
    bool ShowNZB = true;
    std::string GlobalFilter;
    int MaxPostsN = 500;  // above 2000 reads as 2000
    int CleanUpN = 28;
    int Lettergrootte = 12;
    bool KeepPW = true;
    bool HideTB = true;
    bool ShowDidYouKnow = true;

    // [General]
    int64_t LastCheck = 0;
    int64_t RatingCheck = 0;
    int64_t Cutoff = 0;
    int64_t Optimization = 0;
    std::string MailCheck = "0";

    // [Login] Dllist (user name and password live in PZR_Connection)
    std::string Dllist;

    // [Filters]: which quick-filter buttons show their "on" face
    bool Rate = true;
    bool Kill = false;
    bool New = false;

    // [WinStat]: unset means "the window's current bounds"
    std::optional<int> Left, Top, Width, Height;

    // [PZRList]: visibility of post-list columns 3, 5, 6, 8, 9
    bool vis3 = true, vis5 = true, vis6 = true, vis8 = false, vis9 = false;
};

// Where a setting is kept in the profile file. Every member above but the [WinStat]
// bounds has one; asking for another is a programming error (std::invalid_argument).
struct SettingKey {
    std::string_view section, key;
};
SettingKey settingKey(bool Settings::*member);
SettingKey settingKey(int Settings::*member);
SettingKey settingKey(int64_t Settings::*member);
SettingKey settingKey(std::string Settings::*member);

// Writes one setting's value under its key.
void writeSetting(IniFile& ini, bool Settings::*member, bool value);
void writeSetting(IniFile& ini, int Settings::*member, int value);
void writeSetting(IniFile& ini, int64_t Settings::*member, int64_t value);
void writeSetting(IniFile& ini, std::string Settings::*member, const std::string& value);

// Account and proxy data; the request layer copies its connection data from here.
struct PZR_Connection {
    std::string Username;
    std::string Password;
    bool AuthReq = false;
    std::string Server;
    int Port = 0;
    std::string ProxyUsername;
    std::string ProxyPassword;
};

int clampPostsPerPage(int64_t v);
int clampMaxPostsN(int64_t v);
// The fewest days old posts are kept: a hand-edited 0 or less would empty the store at
// exit.
inline constexpr int kMinCleanUpDays = 7;
int clampCleanUpN(int64_t v);
// The base font size of the main window. At 5 the smallest derived font (L - 4) is
// still 1 point; 72 is far above the dialog's 20 and keeps every derived size within a
// screen. A hand-edited value outside is read as the nearest end.
inline constexpr int kMinLettergrootte = 5;
inline constexpr int kMaxLettergrootte = 72;
int clampLettergrootte(int64_t v);

// Loads every [Config], [General], [Filters], [WinStat], [PZRList] value and [Login]
// Dllist; missing or non-numeric values take their defaults.
Settings readSettings(const IniFile& ini);
// Writes every [Config] value (the configuration dialog's save).
void writeConfigSection(IniFile& ini, const Settings& s);

// A setting the configuration edits ([Config] and the list's columns): where it is
// kept and of which kind.
struct EditableSetting {
    std::string_view section, key;
    enum Kind { Bool, Int, Text } kind;
};
std::vector<EditableSetting> editableSettings();
// Its value as the profile file writes it ("1"/"0" for a bool).
std::string settingText(const Settings& s, const EditableSetting& which);
// Sets it from text: "1"/"0"/"true"/"false" for a bool, a whole number for a number.
// False, and nothing changed, for text that is no value of its kind.
bool setSettingText(Settings& s, const EditableSetting& which, std::string_view text);

// Account and proxy; the account password is read only when keepPassword is true.
// Protected passwords are decrypted; one that cannot be decrypted reads as empty, and
// the first reason why goes to `problem`.
PZR_Connection readConnection(const IniFile& ini, bool keepPassword,
                              std::string* problem = nullptr);

}  // namespace pzr
