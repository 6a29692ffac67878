/*
 * Computes the MD5 texts for signed requests: the request password, and the application hash that
 * goes into it.
 */
#include "network/auth.h"

#include "build_config.h"
#include "base/codec.h"
#include "base/md5.h"
#include "base/text.h"

namespace pzr {

std::string AuthPassword(std::string_view url, std::string_view password,
                         std::string_view appHash) {
    std::string text = PZR_REQUEST_CONSTANT;
    text.append(url).append(password).append(appHash);
    return md5Hex(utf8ToCp1252(upperAscii(text)));
}

std::string GetMD5(const std::filesystem::path& programFile) {
    return md5FileHex(programFile).value_or("");
}

std::string GetMD5() {
    // Initialised on the first call, also when threads race for it; an empty result from a failed
    // read is kept for the life of the process.
    static const std::string hash = GetMD5("/proc/self/exe");
    return hash;
}

}  // namespace pzr
