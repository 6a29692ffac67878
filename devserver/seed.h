#pragma once
#include <cstdint>
#include <vector>

#include "database.h"
#include "newsgroups.h"

namespace pzr::dev {

struct SeedSettings {
    uint64_t seed = 1;
    int64_t posts = 5000;
    int64_t now = 0;  // Unix seconds; the posts lie in the five weeks before it
};

// Fills a new, empty database with sample data in one transaction. The same settings and
// newsgroups always give the same rows.
void seedDatabase(Database& db, const SeedSettings& settings,
                  const std::vector<Newsgroup>& newsgroups);

// Fixed accounts documented for the demo and the tests.
inline constexpr const char* kDemoUser = "demo";
inline constexpr const char* kDemoPassword = "demo";
inline constexpr const char* kTestUser = "tester";
inline constexpr const char* kTestPassword = "geheim";

}  // namespace pzr::dev
