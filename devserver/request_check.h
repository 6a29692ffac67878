#pragma once
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"

namespace pzr::dev {

struct BasicCredentials {
    std::string user;
    std::string password;
};

// "Basic " + base64(user ":" password); nullopt for anything else.
std::optional<BasicCredentials> parseBasicAuth(std::string_view header);

// MD5 hex of the upper-cased constant + full URL + member password + application hash,
// over the Windows-1252 bytes of that text (all parts given as UTF-8).
std::string requestPassword(std::string_view constant, std::string_view fullUrl,
                            std::string_view memberPassword, std::string_view appHash);

// The hash in a User-Agent "3.8.5 - " + 32 hex digits, lower-cased; nullopt otherwise
// (asynchronous requests send "3.8.5 - " alone).
std::optional<std::string> userAgentHash(std::string_view userAgent);

// 32 hex digits, lower-cased; nullopt for anything else.
std::optional<std::string> normalizeHash(std::string_view hex);

// Application hashes of the client builds we accept; grows as signed requests name theirs.
class AppHashes {
public:
    void add(const std::string& hash);
    std::vector<std::string> list() const;

private:
    mutable std::mutex mutex_;
    std::set<std::string> hashes_;
};

// The parts of a request that its signature covers.
struct SignedRequest {
    std::string_view host;           // Host header
    std::string_view target;         // raw request target
    std::string_view authorization;  // Authorization header
    std::string_view userAgent;
};

// Checks request passwords the way the service does.
class RequestChecker {
public:
    RequestChecker(std::string constant, Database& db, AppHashes& hashes)
        : constant_(std::move(constant)), db_(db), hashes_(hashes) {}

    // The member when the request is correctly signed for one of the known application
    // hashes, or for the one its User-Agent names (which is then learned).
    std::optional<Member> check(const SignedRequest& request);

private:
    std::string constant_;
    Database& db_;
    AppHashes& hashes_;
};

}  // namespace pzr::dev
