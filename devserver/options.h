/*
 * Holds the settings of one server run with their defaults, and declares the parser that fills
 * them. An optional left empty means the option was not given.
 */
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pzr::dev {

struct Options {
    int port = 8385;
    std::optional<std::filesystem::path> portFile;
    std::optional<std::filesystem::path> db;
    uint64_t seed = 1;
    int64_t posts = 5000;
    // Unset means the current time; it matters only when a new database is seeded.
    std::optional<int64_t> now;
    std::vector<std::filesystem::path> appFiles;
    std::vector<std::string> appHashes;
    std::optional<std::filesystem::path> newBuild;
    std::optional<std::string> newBuildName;
    bool accounts = false;
    bool help = false;
};

inline constexpr int64_t kMaxPosts = 1000000;

// nullopt with the reason in `error` for a bad command line.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);

const char* usageText();

}  // namespace pzr::dev
