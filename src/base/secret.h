#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pzr {

// Standard base64 of `in`, without line breaks.
std::string base64Encode(std::string_view in);

// Stored passwords are kept as "prot1:" + base64(nonce | AES-256-GCM ciphertext | tag)
// under a random per-user key in $XDG_CONFIG_HOME/pzr/key. The client and the Updater
// share this code, so both read what the other wrote.
//
// The key is only used when its folder is a real folder of the user that nobody else
// can write to and the key file a plain file of the user that nobody else can read or
// write (mode 0600 or stricter); anything else, a symbolic link included, is refused
// with a reason and never replaced. A missing folder (0700) and key (0600) are made
// without following links or taking over one that appears meanwhile.

bool isProtectedSecret(std::string_view stored);

// Protected form of a password; an empty password stays empty. nullopt when no key
// can be had (the caller then stores nothing rather than the clear text), with the
// reason (Dutch, for the user) in `error`.
std::optional<std::string> protectSecret(std::string_view clear, std::string* error = nullptr);

// The password behind a stored value. A value without the prefix is a clear password
// of an older file and is returned as it is; a protected value that does not decrypt
// (other user, lost or refused key, damage) gives nullopt with the reason in `error`.
std::optional<std::string> unprotectSecret(std::string_view stored, std::string* error = nullptr);

// The folder that holds the key file.
std::filesystem::path secretKeyDir();

}  // namespace pzr
