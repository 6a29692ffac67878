#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "base/files.h"
#include "profile/profile.h"
#include "support/temp_dir.h"

namespace pzr::test {

// A program folder in an isolated home: the selector names a member, whose profile file
// holds what a test writes.
struct ProfileFolder {
    IsolatedHome home;
    TempDir dir;

    void select(const std::string& user) {
        std::ofstream(dir / "PZR.pzr") << "[Settings]\nProfile=" << user << "\n";
    }
    std::filesystem::path profileFile(const std::string& user) const {
        return dir.path() / (profileFileStem(user) + ".pzr");
    }
    void writeProfile(const std::string& user, const std::string& text) {
        std::filesystem::create_directories(dir / "profiles");
        std::ofstream(profileFile(user), std::ios::binary) << text;
    }
    std::string profileText(const std::string& user) const {
        return readFile(profileFile(user)).value_or("");
    }
};

}  // namespace pzr::test
