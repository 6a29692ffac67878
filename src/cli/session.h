#pragma once
#include <filesystem>

#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/post_store.h"

namespace pzr {

class UiPort;

// The profile selected in a program folder, with its store and cache tables open.
struct ProfileSession {
    explicit ProfileSession(const std::filesystem::path& home) : profile(home) {}

    // Reads the settings and connects the store; false (with a message on stderr) when
    // there is no profile or no store.
    bool open(UiPort& ui);

    Profile profile;
    PostStore store;
    CacheTables tables;
};

}  // namespace pzr
