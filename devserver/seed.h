#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "database.h"
#include "newsgroups.h"
#include "random.h"

namespace pzr::dev {

struct SeedSettings {
    uint64_t seed = 1;
    int64_t posts = 5000;
    int64_t now = 0;  // Unix seconds; the posts lie in the five weeks before it
};

// One row of Posts.
struct PostRow {
    int64_t id = 0;
    int64_t status = 0;
    std::string fname, title, poster, link;
    int64_t stamp = 0;
    std::string groups;
    int64_t cat = 0, scat = 0;
    int64_t updated = 0, rating = 0;
    std::string tags, tag, description;
};

// Makes sample posts the client can store and show: codes that fit the category,
// newsgroups that fit it, members as posters.
class PostMaker {
public:
    // Posters in member order: earlier ones post more.
    PostMaker(std::vector<std::string> posters, const std::vector<Newsgroup>& newsgroups);

    // Post number `index` of a series (now and then one with a title that tests
    // escaping). Some posts were changed at a random time up to `now`; a post made with
    // now == stamp is fresh (Updated = Stamp).
    PostRow make(Random& rng, int64_t index, int64_t id, int64_t stamp, int64_t now) const;

private:
    std::vector<std::string> posters_;
    std::vector<std::vector<int64_t>> groupPools_;  // per category
};

// Inserts posts with one prepared statement.
class PostWriter {
public:
    explicit PostWriter(Database& db);
    void insert(const PostRow& post);

private:
    Statement insert_;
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
