/*
 * Computes MD5 digests through OpenSSL's EVP interface, over a buffer in one go or over a file in
 * 64 KiB pieces. Both ways set up a context, feed it and pass it to one shared step that ends the
 * digest and spells it in hex. The context is owned by a unique_ptr, so early returns free it too.
 */
#include "base/md5.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>

namespace pzr {
namespace {

struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_MD_CTX, CtxFree>;

std::string toHex(const unsigned char* d, unsigned n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (unsigned i = 0; i < n; ++i) {
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}

std::string finish(EVP_MD_CTX* ctx) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_DigestFinal_ex(ctx, d, &n);
    return toHex(d, n);
}

}  // namespace

std::string md5Hex(std::string_view data) {
    Ctx ctx(EVP_MD_CTX_new());
    EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
    EVP_DigestUpdate(ctx.get(), data.data(), data.size());
    return finish(ctx.get());
}

std::optional<std::string> md5FileHex(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Ctx ctx(EVP_MD_CTX_new());
    EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
    std::array<char, 65536> buf;
    while (in) {
        in.read(buf.data(), buf.size());
        if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buf.data(), size_t(in.gcount()));
    }
    // A short last read sets eof and fail, so only bad() tells a read error from the normal end.
    if (in.bad()) return std::nullopt;
    return finish(ctx.get());
}

}  // namespace pzr
