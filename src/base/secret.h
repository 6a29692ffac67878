#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pzr {

// Stored passwords are kept as "prot1:" + base64(nonce | AES-256-GCM ciphertext | tag)
// under a random per-user key in $XDG_CONFIG_HOME/pzr/ (mode 0600). The client and the
// Updater share this code, so both read what the other wrote.

bool isProtectedSecret(std::string_view stored);

// Protected form of a password; an empty password stays empty. nullopt when no key
// can be had (the caller then stores nothing rather than the clear text).
std::optional<std::string> protectSecret(std::string_view clear);

// The password behind a stored value. A value without the prefix is a clear password
// of an older file and is returned as it is; a protected value that does not decrypt
// (other user, lost key, damage) gives nullopt.
std::optional<std::string> unprotectSecret(std::string_view stored);

// The folder that holds the key file.
std::filesystem::path secretKeyDir();

}  // namespace pzr
