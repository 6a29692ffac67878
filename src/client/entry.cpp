/*
 * Turns the first program argument into a hand-off, puts a hand-off into one line of text for the
 * running client, and carries it out there. A link goes through parseLink into a HandOff;
 * encodeHandOff and decodeHandOff must agree on the words RAISE, REAUTH and SHOWPOST;
 * receiveHandOff then drives the target. The functions share no state.
 */
#include "client/entry.h"

#include <limits>

#include "base/text.h"
#include "port/ui_port.h"

namespace pzr {

std::optional<HandOff> parseLink(std::string_view arg) {
    constexpr std::string_view scheme = "pzr://";
    if (!startsWith(arg, scheme)) return std::nullopt;
    if (arg.substr(scheme.size(), 6) == "reauth") return HandOff{HandOff::Kind::Reauth, 0};

    // Browsers close the link with one character (usually "/"), which is dropped.
    std::string_view number = arg.size() > scheme.size() + 1
                                  ? arg.substr(scheme.size(), arg.size() - scheme.size() - 1)
                                  : std::string_view{};
    int64_t n = 0;
    for (char c : number) {
        if (c < '0' || c > '9') break;
        n = n > (std::numeric_limits<int64_t>::max() - 9) / 10 ? std::numeric_limits<int64_t>::max()
                                                               : n * 10 + (c - '0');
    }
    return HandOff{HandOff::Kind::ShowPost, n};
}

StartArguments parseStartArguments(const std::vector<std::string>& args) {
    StartArguments a;
    if (args.empty()) return a;
    a.moderator = args[0] == kModeratorSwitch;
    a.link = parseLink(args[0]);
    return a;
}

std::string encodeHandOff(const HandOff& h) {
    switch (h.kind) {
        case HandOff::Kind::ShowPost:
            return "SHOWPOST " + std::to_string(h.postNumber) + "\n";
        case HandOff::Kind::Reauth:
            return "REAUTH\n";
        case HandOff::Kind::Raise:
            break;
    }
    return "RAISE\n";
}

std::optional<HandOff> decodeHandOff(std::string_view line) {
    line = trimView(line);
    if (line == "RAISE") return HandOff{HandOff::Kind::Raise, 0};
    if (line == "REAUTH") return HandOff{HandOff::Kind::Reauth, 0};
    constexpr std::string_view show = "SHOWPOST ";
    if (startsWith(line, show)) {
        auto n = parseInteger(line.substr(show.size()));
        if (n) return HandOff{HandOff::Kind::ShowPost, *n};
    }
    return std::nullopt;
}

void receiveHandOff(const HandOff& h, HandOffTarget& target, UiPort& ui) {
    target.bringToFront();
    switch (h.kind) {
        case HandOff::Kind::Reauth:
            ui.message(kReauthMessage);
            break;
        case HandOff::Kind::ShowPost:
            if (h.postNumber <= 0) break;
            // buildList comes last, once the search text and the list key are in place.
            target.setSearchText(std::to_string(h.postNumber));
            target.setCurrentList("X", "", kSearchResultsHeader);
            target.buildList();
            break;
        case HandOff::Kind::Raise:
            break;
    }
}

}  // namespace pzr
