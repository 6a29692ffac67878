/*
 * Splits a raw request target into a decoded path and decoded query pairs, and masks chosen query
 * values in the raw text. parseTarget and maskQueryValue both walk the query through forEachParam,
 * so they agree on where a key or value starts and ends. Splitting comes before decoding, so "%26"
 * or "%3D" inside a value does not act as a separator.
 */
#include "target.h"

#include "base/text.h"

namespace pzr::dev {
std::string percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        int hi = -1, lo = -1;
        // Both digits must lie inside the text: in "a%2" the test fails and the "%" is copied.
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

namespace {

// Calls `visit` with the key and the value (empty without "=") of each non-empty piece
// of the query of `raw`, as views into `raw`; the fragment is no part of it.
template <typename Visit>
void forEachParam(std::string_view raw, Visit visit) {
    size_t q = raw.find('?');
    if (q == std::string_view::npos) return;
    std::string_view query = raw.substr(q + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            // Without "=" the value is an empty view at the end of the piece, not a default one,
            // because maskQueryValue measures its distance from the start of raw.
            visit(pair.substr(0, eq),
                  eq == std::string_view::npos ? pair.substr(pair.size()) : pair.substr(eq + 1));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
}

}  // namespace

Target parseTarget(std::string_view raw) {
    Target t;
    t.path = percentDecode(raw.substr(0, raw.find('?')));
    forEachParam(raw, [&](std::string_view key, std::string_view value) {
        t.params.emplace_back(percentDecode(key), percentDecode(value));
    });
    return t;
}

std::string maskQueryValue(std::string_view raw, std::string_view key) {
    std::string out;
    size_t copied = 0;
    forEachParam(raw, [&](std::string_view k, std::string_view value) {
        if (percentDecode(k) != key) return;
        // With "/x?pass=ab&n=1" and key "pass", at is 8 and copied becomes 10, which gives
        // "/x?pass=***&n=1".
        const size_t at = size_t(value.data() - raw.data());
        out.append(raw.substr(copied, at - copied)).append("***");
        copied = at + value.size();
    });
    return out.append(raw.substr(copied));
}

}  // namespace pzr::dev
