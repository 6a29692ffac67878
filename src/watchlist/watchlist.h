#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

struct Activity;
class PostStore;
class Profile;
class UiPort;

// The watchlist string, as stored in `Dllist` of section `Login`: "|" + entries joined
// with "|" + "|", each entry the post number, "*" and the folder digit, e.g.
// "|1234*1|567*3|". Readers split at "|" and ignore empty pieces.
std::vector<std::string> watchlistEntries(std::string_view list);
std::string joinWatchlist(const std::vector<std::string>& entries);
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

// The member's watchlist. The string lives in the settings (`Dllist`); the toggle, the
// move and the consistency pass also write it to the profile file at once.
class Watchlist {
public:
    Watchlist(Profile& profile, PostStore& store, UiPort& ui, Activity& activity);

    const std::string& text() const;
    bool contains(int64_t id) const;

    // Toggles a post: every entry with that number goes; when none was there, the post
    // is added to "Ongesorteerd". True when it was added.
    bool toggle(std::string_view number);
    // Files the given posts ("|"-joined numbers) in a folder 1..4, or removes them (5).
    void moveToFolder(int folder, std::string_view numbers);
    // Counts per folder; [0] counts every entry.
    FolderCounts folderCounts() const;
    // Drops the entries whose post is not in the local table.
    void dropPostsNotStored();
    // After an update: a notice for every watched post changed since the catch-up point,
    // then the browsing controls come back and the list lock is released. True when a
    // watched post changed (the window flashes the toolbar button).
    bool reportChangedPosts();

private:
    void store(const std::vector<std::string>& entries);

    Profile& profile_;
    PostStore& store_;
    UiPort& ui_;
    Activity& activity_;
};

}  // namespace pzr
