#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/instance_lock.h"

namespace pzr {

class UiPort;

inline constexpr char kModeratorSwitch[] = "-velvetmarbles";
inline constexpr char kApplicationTitle[] = "Plazorine v3";
inline constexpr char kMainCaption[] = "DERo3";
inline constexpr char kReauthMessage[] = "Je dient eerst in te loggen in PZR.";
inline constexpr char kSearchResultsHeader[] = "Gevonden resultaten";

// What a second start hands to the running client.
struct HandOff {
    enum class Kind { Raise, ShowPost, Reauth } kind = Kind::Raise;
    int64_t postNumber = 0;

    bool operator==(const HandOff&) const = default;
};

// The first argument, when it is a "pzr://" link: "reauth" or the post number taken
// from the seventh character up to (not including) the last one, leading digits only.
std::optional<HandOff> parseLink(std::string_view arg);

struct StartArguments {
    bool moderator = false;       // first argument is exactly the moderator switch
    std::optional<HandOff> link;  // first argument is a "pzr://" link
};
// Only the first argument is looked at (args excludes the program name).
StartArguments parseStartArguments(const std::vector<std::string>& args);

// The message a second start sends (one line) and its reading on the other side.
// Anything that does not read as a hand-off is nullopt and gets ignored.
std::string encodeHandOff(const HandOff& h);
std::optional<HandOff> decodeHandOff(std::string_view line);

// What the running client does with a hand-off. The window implements it with its
// search box and list; tests record the calls.
class HandOffTarget {
public:
    virtual ~HandOffTarget() = default;
    virtual void bringToFront() = 0;  // restore when minimised, then raise
    virtual void setSearchText(const std::string& text) = 0;
    virtual void setCurrentList(const std::string& listKey, const std::string& subKey,
                                const std::string& header) = 0;
    virtual void buildList() = 0;
};

void receiveHandOff(const HandOff& h, HandOffTarget& target, UiPort& ui);

}  // namespace pzr
