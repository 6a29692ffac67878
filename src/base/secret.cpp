/*
 * Turns a secret into printable text and back with AES-256-GCM, under a random key kept in a file
 * of this user. Both directions get the key from one function, which opens and checks the folder,
 * then reads the key relative to that open folder; only protecting may create it. The stored form
 * is a prefix and the base64 of nonce, ciphertext and tag. Text without the prefix comes back from
 * unprotecting unchanged, and failures give nullopt.
 */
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

namespace pzr {
namespace {

// Values already stored carry this prefix; with another one here they would be taken for clear
// text.
constexpr std::string_view kPrefix = "prot1:";
// Covered by the tag but not stored: both directions must feed the same bytes, or decrypting
// fails.
constexpr std::string_view kAad = "pzr-stored-password";
// 12 bytes is the default nonce length of GCM, so no call sets it. A 5-byte secret makes a blob of
// 12 + 5 + 16 = 33 bytes, 44 base64 characters, 50 with the prefix.
constexpr size_t kKeyLen = 32, kNonceLen = 12, kTagLen = 16;

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

std::optional<std::string> base64Decode(std::string_view in) {
    if (in.size() % 4 != 0) return std::nullopt;
    std::string out(in.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), int(in.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes: "YQ==" gives n = 3, and taking off 2 leaves
    // "a".
    size_t pad = 0;
    if (!in.empty() && in.back() == '=') ++pad;
    if (in.size() > 1 && in[in.size() - 2] == '=') ++pad;
    out.resize(size_t(n) - pad);
    return out;
}

// A descriptor closed when it goes.
struct Fd {
    // Below zero there is nothing to close: a failed open, or a descriptor already closed by hand.
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// The key folder, opened without following a link: ours, and nobody else may add or
// replace a file in it. Made (mode 0700) when missing and `create`; -1 with a reason
// otherwise. The folder of the last resort lies in the shared temporary folder, where
// anyone could have made it first.
int openKeyDir(const std::filesystem::path& dir, bool create, std::string& error) {
    const std::string name = "de sleutelmap " + dir.string();
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(dir.parent_path(), ec);
        ::mkdir(dir.c_str(), 0700);  // an existing one is checked below like any other
    }
    // The checks below look at this descriptor, not at the path, so they hold for the very folder
    // the key is opened in, even if the path is renamed meanwhile.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Kept because lstat below may change errno. The link test comes before ENOTDIR, so a link
        // is named as such whichever code the open gave.
        const int why = errno;
        struct stat st {};
        if (why == ENOENT && !create)
            error = name + " bestaat niet";
        else if (::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            error = name + " is een symbolische koppeling";
        else if (why == ENOTDIR)
            error = name + " is geen map";
        else
            error = name + " kan niet worden geopend of aangemaakt";
        return -1;
    }
    struct stat st {};
    // Write bits for others are refused but read bits are not; the key file's own mode is checked
    // separately.
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())
        error = name + " is niet van deze gebruiker";
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        error = name + " is schrijfbaar voor anderen";
    else
        return fd;
    ::close(fd);
    return -1;
}

// The key file in the opened folder: a plain file of ours that nobody else may read or
// write. nullopt with a reason otherwise; `missing` tells a file that is not there.
std::optional<std::string> readKey(int dirFd, const std::filesystem::path& file, std::string& error,
                                   bool& missing) {
    const std::string name = "het sleutelbestand " + file.string();
    missing = false;
    // Without O_NONBLOCK, opening a FIFO of this name would wait for a writer; this way it reaches
    // the test for a regular file.
    Fd fd(::openat(dirFd, "key", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.fd < 0) {
        // Only ENOENT counts as missing, and only a missing key may be created. Any other failure
        // leaves the existing file alone.
        missing = errno == ENOENT;
        error = missing          ? name + " bestaat niet"
                : errno == ELOOP ? name + " is een symbolische koppeling"
                                 : name + " kan niet worden gelezen";
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = name + " is geen gewoon bestand";
        return std::nullopt;
    }
    if (st.st_uid != ::geteuid()) {
        error = name + " is niet van deze gebruiker";
        return std::nullopt;
    }
    // Mode 0600 passes; 0640 or 0604 is refused.
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        error = name + " is leesbaar of schrijfbaar voor anderen";
        return std::nullopt;
    }
    // Room for one byte more than a key, so a file that is too long shows as got = 33 instead of
    // passing as its first 32 bytes.
    std::string key(kKeyLen + 1, '\0');
    size_t got = 0;
    for (ssize_t n;
         got < key.size() && (n = ::read(fd.fd, key.data() + got, key.size() - got)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = name + " kan niet worden gelezen";
            return std::nullopt;
        }
        got += size_t(n);
    }
    if (got != kKeyLen) {
        error = name + " is beschadigd";
        return std::nullopt;
    }
    key.resize(kKeyLen);
    return key;
}

// The per-user key; made on first use. A key that cannot be read, made or trusted
// gives nullopt with a reason, never a fixed fallback key, and is never replaced.
std::optional<std::string> userKey(bool create, std::string& error) {
    // Serialises the threads of this process; between processes O_EXCL below decides who makes the
    // key.
    static std::mutex m;
    std::lock_guard lock(m);
    const auto dir = secretKeyDir();
    const auto file = dir / "key";
    const Fd dirFd(openKeyDir(dir, create, error));
    if (dirFd.fd < 0) return std::nullopt;
    bool missing = false;
    if (auto k = readKey(dirFd.fd, file, error, missing)) return k;
    // `error` already holds the reason. Without `create` a missing key is a failure, since a new
    // key could not decrypt what an older one protected.
    if (!create || !missing) return std::nullopt;

    std::string key(kKeyLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), int(kKeyLen)) != 1) {
        error = "er kan geen sleutel worden gemaakt";
        return std::nullopt;
    }
    Fd fd(::openat(dirFd.fd, "key", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.fd < 0) {
        // Another process may just have made it.
        if (errno == EEXIST) return readKey(dirFd.fd, file, error, missing);
        error = "het sleutelbestand " + file.string() + " kan niet worden aangemaakt";
        return std::nullopt;
    }
    // A short write counts as failed. In the next two lines `ok` stands last, so fsync and close
    // run even after a failure.
    bool ok = ::write(fd.fd, key.data(), key.size()) == ssize_t(key.size());
    ok = ::fsync(fd.fd) == 0 && ok;
    ok = ::close(fd.fd) == 0 && ok;
    // Keeps the destructor from closing the number again, which may by then belong to another
    // file.
    fd.fd = -1;
    // A partial key file left behind would be reported as damaged on later calls and never
    // replaced.
    if (!ok) {
        ::unlinkat(dirFd.fd, "key", 0);
        error = "het sleutelbestand " + file.string() + " kan niet worden geschreven";
        return std::nullopt;
    }
    return key;
}

}  // namespace

std::string base64Encode(std::string_view in) {
    // Four characters for each started group of three bytes: 5 bytes give 8. The NUL that
    // EVP_EncodeBlock adds lands on the string's own terminator.
    std::string out(4 * ((in.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), int(in.size()));
    out.resize(size_t(n));
    return out;
}

// An empty variable counts as unset. A change in these variables can lead to another folder and
// key, which do not fit values protected before.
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

std::optional<std::string> protectSecret(std::string_view clear, std::string* error) {
    // An empty secret stays empty and makes no key; unprotecting returns it as it is, since it has
    // no prefix.
    if (clear.empty()) return std::string();
    std::string problem;
    auto key = userKey(true, problem);
    if (!key) {
        if (error) *error = problem;
        return std::nullopt;
    }

    // New for each call, because GCM must not use a nonce twice with one key. Equal secrets
    // therefore give different stored values.
    unsigned char nonce[kNonceLen];
    if (RAND_bytes(nonce, int(kNonceLen)) != 1) return std::nullopt;
    Cipher ctx(EVP_CIPHER_CTX_new());
    std::string ct(clear.size(), '\0');
    unsigned char tag[kTagLen];
    int len = 0, fin = 0;
    auto u = [](auto* p) { return reinterpret_cast<unsigned char*>(p); };
    auto cu = [](const auto* p) { return reinterpret_cast<const unsigned char*>(p); };
    // The update with a null output takes in kAad as authenticated data and must precede the text.
    // The tag can be fetched only after the final step.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key->data()), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, cu(kAad.data()), int(kAad.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), u(ct.data()), &len, cu(clear.data()), int(clear.size())) !=
            1 ||
        EVP_EncryptFinal_ex(ctx.get(), u(ct.data()) + len, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagLen), tag) != 1) {
        if (error) *error = "het versleutelen is mislukt";
        return std::nullopt;
    }

    // unprotectSecret cuts the blob by this same order and these lengths.
    std::string blob(reinterpret_cast<char*>(nonce), kNonceLen);
    blob += ct;
    blob.append(reinterpret_cast<char*>(tag), kTagLen);
    return std::string(kPrefix) + base64Encode(blob);
}

std::optional<std::string> unprotectSecret(std::string_view stored, std::string* error) {
    if (!isProtectedSecret(stored)) return std::string(stored);
    auto blob = base64Decode(stored.substr(kPrefix.size()));
    // Shorter than 28 bytes cannot hold nonce and tag, and would make the subtraction for ctLen
    // wrap round. Exactly 28 means an empty text.
    if (!blob || blob->size() < kNonceLen + kTagLen) {
        if (error) *error = "de opgeslagen waarde is beschadigd";
        return std::nullopt;
    }
    std::string problem;
    auto key = userKey(false, problem);
    if (!key) {
        if (error) *error = problem;
        return std::nullopt;
    }

    auto cu = [](const auto* p) { return reinterpret_cast<const unsigned char*>(p); };
    const unsigned char* nonce = cu(blob->data());
    size_t ctLen = blob->size() - kNonceLen - kTagLen;
    const unsigned char* ct = nonce + kNonceLen;
    std::string tag = blob->substr(kNonceLen + ctLen);
    std::string clear(ctLen, '\0');
    Cipher ctx(EVP_CIPHER_CTX_new());
    int len = 0, fin = 0;
    auto u = [](auto* p) { return reinterpret_cast<unsigned char*>(p); };
    // The tag must be set before the final step, which checks it. Until that succeeds `clear`
    // holds unverified bytes, so a failure returns nothing of it.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key->data()), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, cu(kAad.data()), int(kAad.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), u(clear.data()), &len, ct, int(ctLen)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTagLen), tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), u(clear.data()) + len, &fin) != 1) {
        // A failed tag check looks the same for a wrong key and for altered data, so the message
        // names both.
        if (error)
            *error = "de opgeslagen waarde past niet bij de sleutel in " + secretKeyDir().string() +
                     " of is beschadigd";
        return std::nullopt;
    }
    return clear;
}

}  // namespace pzr
