/*
 * Prepares stored text for display: HTMLDecode replaces a fixed set of entities, and groupNamesOf
 * turns group numbers into shortened names.
 */
#include "browse/list_text.h"

#include <array>
#include <utility>

#include "base/text.h"

namespace pzr {
namespace {

void replaceFirst(std::string& text, std::string_view from, std::string_view to) {
    if (size_t p = text.find(from); p != std::string::npos) text.replace(p, from.size(), to);
}

// Each entry is one pass over the result of the earlier ones, so order matters: "&lt;br /&gt;"
// first becomes "<br />" and then a line break. Every key must start with "&" or "<", or the early
// return in HTMLDecode would skip it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kEntities{{
    {"&amp;", "&"},
    {"&quot;", "\""},
    {"&#039;", "'"},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&eacute;", "\xC3\xA9"},
    {"&agrave;", "\xC3\xA0"},
    {"<br />", "\r\n"},
}};

}  // namespace

std::string HTMLDecode(std::string text) {
    // Most titles hold no markup at all: the list is built from hundreds of them.
    if (text.find_first_of("&<") == std::string::npos) return text;
    for (const auto& [from, to] : kEntities) replaceAllIgnoreCaseAscii(text, from, to);
    return text;
}

std::string groupNamesOf(std::string_view groups, const std::vector<GroupEntry>& table) {
    if (groups.empty()) return {};
    std::string out;
    for (const std::string& id : split(groups, '|')) {
        if (id.empty()) continue;
        for (const GroupEntry& g : table) {
            if (g.id != id) continue;
            if (!out.empty()) out += ", ";
            out += g.name;
            break;
        }
    }
    // Reached only for non-empty input, so "||" gives "Onbekend" while an empty string stays
    // empty.
    if (out.empty()) out = "Onbekend";
    replaceFirst(out, "alt", "a");
    replaceFirst(out, "binaries", "b");
    return out;
}

}  // namespace pzr
