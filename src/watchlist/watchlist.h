#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

class PostStore;
class RequestLayer;
class Profile;
class UiPort;

// The watchlist string, as stored in `Dllist` of section `Login`: "|" + entries joined
// with "|" + "|", each entry the post number, "*" and the folder digit, e.g.
// "|1234*1|567*3|". Readers split at "|" and ignore empty pieces.
std::vector<std::string> watchlistEntries(std::string_view list);
std::string joinWatchlist(const std::vector<std::string>& entries);
// Digits only (at most ten): all an entry may hold before its "*". Text from a link or
// the service that is anything else would break the string.
bool isPostNumber(std::string_view text);
// A string the service may hand back: "" or "|" (empty), or "|" + entries + "|" where
// every entry is digits, "*" and one folder digit 1..4 (empty pieces are read past).
bool isWatchlistString(std::string_view text);
// The post number of an entry: the text before the first "*".
std::string_view entryNumber(std::string_view entry);
// The folder digit: the character after the first "*" ('\0' when there is none).
char entryFolder(std::string_view entry);
// A post is in the watchlist when "|" + number + "*" occurs in the string.
bool inWatchlist(std::string_view list, std::string_view number);

// Folders: 0 all (view only), 1 "Ongesorteerd", 2 "Bezig met downloaden",
// 3 "Belangrijk", 4 "Gedownload"; 5 as a target removes.
inline constexpr int kRemoveFromWatchlist = 5;
using FolderCounts = std::array<int, 5>;
// A folder label: " " + text + " (" + count + ") ".
std::string folderLabel(std::string_view text, int count);

inline constexpr char kWatchlistChangedKind[] = "wlist";
// The folder label keys of the language file, folder 0..4.
inline constexpr std::array<const char*, 5> kFolderKeys = {
    "alles", "ongesorteerd", "bezigmetdownloaden", "belangrijk", "gedownload"};
inline constexpr char kWatchlistHeader[] = "Watchlist";
inline constexpr uint32_t kWatchlistHeaderColour = 0x5CA4BE;
inline constexpr char kConfirmSave[] =
    "Weet je zeker dat je jouw huidige watchlist op de server wilt plaatsen ?";
inline constexpr char kConfirmClear[] =
    "Weet je zeker dat je de complete watchlist wilt leegmaken ?";

// The member's watchlist. The string lives in the settings (`Dllist`); the toggle, the
// move and the consistency pass also write it to the profile file at once.
class Watchlist {
public:
    // What the watchlist asks of other features.
    struct Links {
        // The watchlist changed (the marks or the view follow).
        std::function<void()> changed;
        // The number lookup for a downloaded entry whose post the store lacks.
        std::function<void(const std::string& number)> lookUpNumber;
        // The watchlist view, shown after a download.
        std::function<void()> showView;
        // A post taken out with folder 5 (the open post is then closed).
        std::function<void(const std::string& number)> removed;
    };
    Watchlist(Profile& profile, PostStore& store, UiPort& ui, Links links = {});

    const std::string& text() const;
    bool contains(int64_t id) const;

    // Toggles a post: every entry with that number goes; when none was there, the post
    // is added to "Ongesorteerd". True when it was added.
    bool toggle(std::string_view number);
    // Files the given posts ("|"-joined numbers) in a folder 1..4, or removes them (5).
    void moveToFolder(int folder, std::string_view numbers);
    // Counts per folder; [0] counts every entry.
    FolderCounts folderCounts() const;
    // The five folder labels, texts from the language file's `keys` lookup.
    std::array<std::string, 5> folderLabels(
        const std::function<std::string(const char* key)>& text) const;
    // The folder the watchlist view shows (0: all), and the post numbers filed in it.
    int currentFolder() const { return currentFolder_; }
    void setCurrentFolder(int folder);
    std::vector<std::string> numbersIn(int folder) const;
    // Empties the list in memory; it reaches the profile file with the next write.
    void clear();
    // Drops the entries whose post is not in the local table.
    void dropPostsNotStored();
    // After an update: a notice for every watched post changed since the catch-up point,
    // then the browsing controls come back and the list lock is released. True when a
    // watched post changed (the window flashes the toolbar button).
    bool reportChangedPosts();

    // The copy on the service: "xml-wlist.php". Loading replaces the list only with a
    // well-formed string (nothing is lost on garbage) and fetches the posts the store
    // lacks; saving asks first unless `ask` is false. True when it was loaded / stored.
    bool load(RequestLayer& requests);
    bool save(RequestLayer& requests, bool ask = true);

private:
    void store(const std::vector<std::string>& entries);
    void notify() {
        if (links_.changed) links_.changed();
    }

    Profile& profile_;
    PostStore& store_;
    UiPort& ui_;
    Links links_;
    int currentFolder_ = 0;
};

}  // namespace pzr
