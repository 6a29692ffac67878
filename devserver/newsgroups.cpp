/*
 * Turns tab-separated text into newsgroup records line by line, passing over what it cannot use
 * instead of failing, so the result may be empty.
 */
#include "newsgroups.h"

#include <charconv>

#include "base/text.h"

namespace pzr::dev {

std::vector<Newsgroup> parseNewsgroups(std::string_view tsv) {
    std::vector<Newsgroup> out;
    for (const std::string& raw : split(tsv, '\n')) {
        std::string_view line = trimView(raw);
        if (line.empty() || line.front() == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        std::string_view id = trimView(line.substr(0, tab));
        Newsgroup g;
        auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), g.id);
        // The number must fill its whole field: "12x" stops the parse early and is dropped, as are
        // zero and negative values.
        if (ec != std::errc() || end != id.data() + id.size() || g.id <= 0) continue;
        g.name = trim(line.substr(tab + 1));
        if (!g.name.empty()) out.push_back(std::move(g));
    }
    return out;
}

}  // namespace pzr::dev
