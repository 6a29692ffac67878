/*
 * Walks the command line once from left to right, splits an argument into a name and a value, and
 * stores the value in an Options that starts from its defaults. Numbers go through one
 * range-checked parser; paths and texts are kept as given. The first problem ends the walk with
 * nullopt and a message in `error`, so the caller gets no half-filled options.
 */
#include "options.h"

#include <charconv>
#include <string_view>

namespace pzr::dev {
namespace {

// Writes `out` only when the entire text is a number within low..high, both ends included;
// otherwise the old value stays.
template <typename T>
bool parseNumber(std::string_view text, T low, T high, T& out) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
    out = v;
    return true;
}

}  // namespace

const char* usageText() {
    return "usage: pzr-devserver [--port N] [--port-file FILE] [--db FILE] [--seed N]\n"
           "                     [--posts N] [--now UNIXSECONDS] [--app-file PATH]...\n"
           "                     [--app-hash HEX32]... [--new-build FILE]\n"
           "                     [--new-build-name NAME] [--accounts]\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasValue = false;
        // "--port=80" and "--port 80" mean the same. The first '=' splits, so "--db=a=b" gives the
        // value "a=b".
        if (auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto flag = [&](std::string_view name) { return arg == name; };
        if (flag("--accounts") || flag("--help") || flag("-h")) {
            if (hasValue) {
                error = std::string(arg) + " takes no value";
                return std::nullopt;
            }
            (flag("--accounts") ? o.accounts : o.help) = true;
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = "missing value for " + std::string(arg);
                return std::nullopt;
            }
            value = argv[++i];
        }
        bool ok = true;
        if (flag("--port")) {
            ok = parseNumber<int>(value, 0, 65535, o.port);
        } else if (flag("--port-file")) {
            o.portFile = std::string(value);
        } else if (flag("--db")) {
            o.db = std::string(value);
        } else if (flag("--seed")) {
            ok = parseNumber<uint64_t>(value, 0, UINT64_MAX, o.seed);
        } else if (flag("--posts")) {
            ok = parseNumber<int64_t>(value, 0, kMaxPosts, o.posts);
        } else if (flag("--now")) {
            int64_t now = 0;
            // At least 100 days after the epoch, so the 35 days of posts seeded before this time
            // still get positive stamps.
            ok = parseNumber<int64_t>(value, 86400 * 100, INT64_C(1) << 40, now);
            o.now = now;
        } else if (flag("--app-file")) {
            o.appFiles.emplace_back(std::string(value));
        } else if (flag("--app-hash")) {
            o.appHashes.emplace_back(value);
        } else if (flag("--new-build")) {
            o.newBuild = std::string(value);
        } else if (flag("--new-build-name")) {
            o.newBuildName = std::string(value);
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
        // Text options leave `ok` true, so the test for an empty value is what refuses "--db=".
        if (!ok || value.empty()) {
            error = "bad value for " + std::string(arg) + ": " + std::string(value);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace pzr::dev
