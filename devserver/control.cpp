#include "control.h"

#include <charconv>

namespace pzr::dev {
namespace {

constexpr int kMaxDelayMs = 600000;

Reply bad(std::string_view why) {
    return {400, "ERROR " + std::string(why) + "\n", kPlainText};
}

std::optional<int> number(const std::string& text, int low, int high) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        return std::nullopt;
    return v;
}

// One forced reply from the query of "next": body, status, delay_ms, gzip, truncate, hang.
Reply queueNext(const Target& target, const std::string* posted, ControlState& state) {
    ForcedReply r;
    if (posted) r.body = *posted;
    for (const auto& [key, value] : target.params) {
        if (key == "body") {
            r.body = value;
        } else if (key == "status" || key == "delay_ms") {
            auto v = key == "status" ? number(value, 100, 599) : number(value, 0, kMaxDelayMs);
            if (!v) return bad("bad value of " + key);
            (key == "status" ? r.status : r.delayMs) = *v;
        } else if (key == "gzip" || key == "truncate" || key == "hang") {
            auto v = number(value, 0, 1);
            if (!v) return bad(key + " takes 0 or 1");
            (key == "gzip" ? r.gzip : key == "truncate" ? r.truncate : r.hang) = *v == 1;
        } else {
            return bad("unknown parameter " + key);
        }
    }
    if (!state.queue(std::move(r))) return bad("too many forced replies queued");
    return textReply("OK");
}

}  // namespace

Reply handleControl(std::string_view name, const Target& target, const std::string* posted,
                    ControlState& state) {
    if (name == "next") return queueNext(target, posted, state);
    if (name == "requests") return {200, state.requestLog(), kPlainText};
    if (name == "reset") {
        state.reset();
        return textReply("OK");
    }
    return {404, "Not Found\n", kPlainText};
}

}  // namespace pzr::dev
