#include "base/secret.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "base/files.h"

namespace pzr {
namespace {

constexpr std::string_view kPrefix = "prot1:";
constexpr std::string_view kAad = "pzr-stored-password";
constexpr size_t kKeyLen = 32, kNonceLen = 12, kTagLen = 16;

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

std::string base64Encode(std::string_view in) {
    std::string out(4 * ((in.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), int(in.size()));
    out.resize(size_t(n));
    return out;
}

std::optional<std::string> base64Decode(std::string_view in) {
    if (in.size() % 4 != 0) return std::nullopt;
    std::string out(in.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), int(in.size()));
    if (n < 0) return std::nullopt;
    size_t pad = 0;
    if (!in.empty() && in.back() == '=') ++pad;
    if (in.size() > 1 && in[in.size() - 2] == '=') ++pad;
    out.resize(size_t(n) - pad);
    return out;
}

std::optional<std::string> readKey(const std::filesystem::path& file) {
    auto k = readFile(file);
    if (!k || k->size() != kKeyLen) return std::nullopt;
    return k;
}

// The per-user key; made on first use. A key that cannot be read or made gives
// nullopt, never a fixed fallback key.
std::optional<std::string> userKey(bool create) {
    static std::mutex m;
    std::lock_guard lock(m);
    auto dir = secretKeyDir();
    auto file = dir / "key";
    if (auto k = readKey(file)) return k;
    if (!create) return std::nullopt;

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
    std::string key(kKeyLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), int(kKeyLen)) != 1)
        return std::nullopt;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Another process may just have made it.
        return errno == EEXIST ? readKey(file) : std::nullopt;
    }
    bool ok = ::write(fd, key.data(), key.size()) == ssize_t(key.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(file.c_str());
        return std::nullopt;
    }
    return key;
}

}  // namespace

std::filesystem::path secretKeyDir() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::filesystem::path(x) / "pzr";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".config" / "pzr";
    return std::filesystem::temp_directory_path() / ("pzr-" + std::to_string(::getuid()));
}

bool isProtectedSecret(std::string_view stored) {
    return stored.substr(0, kPrefix.size()) == kPrefix;
}

std::optional<std::string> protectSecret(std::string_view clear) {
    if (clear.empty()) return std::string();
    auto key = userKey(true);
    if (!key) return std::nullopt;

    unsigned char nonce[kNonceLen];
    if (RAND_bytes(nonce, int(kNonceLen)) != 1) return std::nullopt;
    Cipher ctx(EVP_CIPHER_CTX_new());
    std::string ct(clear.size(), '\0');
    unsigned char tag[kTagLen];
    int len = 0, fin = 0;
    auto u = [](auto* p) { return reinterpret_cast<unsigned char*>(p); };
    auto cu = [](const auto* p) { return reinterpret_cast<const unsigned char*>(p); };
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key->data()), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, cu(kAad.data()), int(kAad.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), u(ct.data()), &len, cu(clear.data()), int(clear.size())) !=
            1 ||
        EVP_EncryptFinal_ex(ctx.get(), u(ct.data()) + len, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagLen), tag) != 1)
        return std::nullopt;

    std::string blob(reinterpret_cast<char*>(nonce), kNonceLen);
    blob += ct;
    blob.append(reinterpret_cast<char*>(tag), kTagLen);
    return std::string(kPrefix) + base64Encode(blob);
}

std::optional<std::string> unprotectSecret(std::string_view stored) {
    if (!isProtectedSecret(stored)) return std::string(stored);
    auto blob = base64Decode(stored.substr(kPrefix.size()));
    if (!blob || blob->size() < kNonceLen + kTagLen) return std::nullopt;
    auto key = userKey(false);
    if (!key) return std::nullopt;

    auto cu = [](const auto* p) { return reinterpret_cast<const unsigned char*>(p); };
    const unsigned char* nonce = cu(blob->data());
    size_t ctLen = blob->size() - kNonceLen - kTagLen;
    const unsigned char* ct = nonce + kNonceLen;
    std::string tag = blob->substr(kNonceLen + ctLen);
    std::string clear(ctLen, '\0');
    Cipher ctx(EVP_CIPHER_CTX_new());
    int len = 0, fin = 0;
    auto u = [](auto* p) { return reinterpret_cast<unsigned char*>(p); };
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key->data()), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, cu(kAad.data()), int(kAad.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), u(clear.data()), &len, ct, int(ctLen)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTagLen), tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), u(clear.data()) + len, &fin) != 1)
        return std::nullopt;
    return clear;
}

}  // namespace pzr
