/*
 * Verifies signed requests. The Basic header carries a user name and a computed password; the
 * checker looks up the member, rebuilds the digest from the constant, the request's URL, the
 * member's password and an application hash, and compares the two. It tries the hash named by the
 * User-Agent first, then the known ones, which sit in a set behind a mutex.
 */
#include "request_check.h"

#include <cctype>

#include "base/codec.h"
#include "base/md5.h"
#include "base/text.h"

namespace pzr::dev {
namespace {

constexpr std::string_view kUserAgentPrefix = "3.8.5 - ";

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Padding is optional and left-over bits are dropped: "YWI=" yields 18 bits, of which 16 become
// "ab". A character outside the alphabet, a space included, gives nullopt.
std::optional<std::string> base64Decode(std::string_view s) {
    while (!s.empty() && s.back() == '=') s.remove_suffix(1);
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : s) {
        int v = base64Value(c);
        if (v < 0) return std::nullopt;
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xFF);
        }
    }
    return out;
}

}  // namespace

std::optional<BasicCredentials> parseBasicAuth(std::string_view header) {
    header = trimView(header);
    if (header.size() < 6 || !equalsIgnoreCaseAscii(header.substr(0, 6), "basic ")) return {};
    auto decoded = base64Decode(trimView(header.substr(6)));
    if (!decoded) return std::nullopt;
    // The first colon splits, so a password may contain colons and a user name may not.
    size_t colon = decoded->find(':');
    if (colon == std::string::npos) return std::nullopt;
    return BasicCredentials{decoded->substr(0, colon), decoded->substr(colon + 1)};
}

std::string requestPassword(std::string_view constant, std::string_view fullUrl,
                            std::string_view memberPassword, std::string_view appHash) {
    std::string text(constant);
    text.append(fullUrl).append(memberPassword).append(appHash);
    return md5Hex(utf8ToCp1252(upperAscii(text)));
}

std::optional<std::string> normalizeHash(std::string_view hex) {
    if (hex.size() != 32) return std::nullopt;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return lowerAscii(hex);
}

std::optional<std::string> userAgentHash(std::string_view userAgent) {
    if (!startsWith(userAgent, kUserAgentPrefix)) return std::nullopt;
    // When nothing follows the prefix, the length test gives nullopt and the check goes on with
    // the known hashes.
    return normalizeHash(userAgent.substr(kUserAgentPrefix.size()));
}

void AppHashes::add(const std::string& hash) {
    std::lock_guard lock(mutex_);
    hashes_.insert(hash);
}

// Returns a copy, so the caller can compute digests without holding the lock while another thread
// adds a hash.
std::vector<std::string> AppHashes::list() const {
    std::lock_guard lock(mutex_);
    return {hashes_.begin(), hashes_.end()};
}

std::optional<Member> RequestChecker::check(const SignedRequest& request) {
    auto credentials = parseBasicAuth(request.authorization);
    if (!credentials) return std::nullopt;
    // Wire texts may be UTF-8 or Windows-1252; both sign the same Windows-1252 bytes.
    auto member = db_.findMember(decodeLegacyText(credentials->user));
    if (!member) return std::nullopt;
    std::string url = "http://" + decodeLegacyText(request.host) + decodeLegacyText(request.target);
    auto signedWith = [&](const std::string& hash) {
        return requestPassword(constant_, url, member->password, hash) == credentials->password;
    };
    // A hash is learned only from a request that proves it.
    if (auto offered = userAgentHash(request.userAgent); offered && signedWith(*offered)) {
        hashes_.add(*offered);
        return member;
    }
    // A User-Agent hash that did not verify is not the end: the request may still be signed with a
    // known one.
    for (const std::string& hash : hashes_.list())
        if (signedWith(hash)) return member;
    return std::nullopt;
}

}  // namespace pzr::dev
