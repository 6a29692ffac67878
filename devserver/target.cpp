#include "target.h"

#include "base/text.h"

namespace pzr::dev {
std::string percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        int hi = -1, lo = -1;
        if (s[i] == '%' && i + 2 < s.size()) {
            hi = hexDigitValue(s[i + 1]);
            lo = hexDigitValue(s[i + 2]);
        }
        if (hi >= 0 && lo >= 0) {
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

const std::string* Target::param(std::string_view name) const {
    for (const auto& [k, v] : params)
        if (k == name) return &v;
    return nullptr;
}

Target parseTarget(std::string_view raw) {
    Target t;
    size_t q = raw.find('?');
    t.path = percentDecode(raw.substr(0, q));
    if (q == std::string_view::npos) return t;
    std::string_view query = raw.substr(q + 1);
    size_t hash = query.find('#');
    if (hash != std::string_view::npos) query = query.substr(0, hash);
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string key = percentDecode(pair.substr(0, eq));
            std::string value =
                eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1));
            t.params.emplace_back(std::move(key), std::move(value));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return t;
}

}  // namespace pzr::dev
