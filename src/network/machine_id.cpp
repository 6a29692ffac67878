/*
 * Derives a stable text identity for the computer from network and disk details that Linux exposes
 * as files. MachineId joins the first adapter's address text with the serial of the root volume,
 * hashes the result and keeps it while the process runs. The lookups answer with an empty value
 * when they find nothing, and the hash is then taken over what remains.
 */
#include "network/machine_id.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/files.h"
#include "base/md5.h"
#include "base/text.h"

namespace pzr {
namespace {

constexpr int kArpEther = 1;  // ARPHRD_ETHER in /sys/class/net/*/type

std::string readTrimmed(const std::filesystem::path& p) {
    return trim(readFile(p).value_or(""));
}

// "aa:bb:cc:dd:ee:ff" -> "aa-bb-cc-dd-ee-ff"; empty for anything else or all zeros.
std::string adapterText(const std::string& address) {
    auto parts = split(address, ':');
    if (parts.size() != 6) return {};
    std::string out;
    bool allZero = true;
    for (const std::string& p : parts) {
        auto v = parseInteger("0x" + p);
        if (p.size() != 2 || !v) return {};
        // The part is two characters long, so the value is at most 255 and its two digits plus the
        // terminator fit.
        char buf[4];
        std::snprintf(buf, sizeof buf, "%2.2x", unsigned(*v));
        if (!out.empty()) out += '-';
        out += buf;
        allZero = allZero && *v == 0;
    }
    return allZero ? std::string() : out;
}

}  // namespace

std::vector<std::string> GetMacAddresses(const std::filesystem::path& sysClassNet) {
    std::vector<std::pair<int64_t, std::string>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(sysClassNet, ec)) {
        const auto dir = entry.path();
        if (leadingInteger(readTrimmed(dir / "type")) != kArpEther) continue;
        std::string text = adapterText(readTrimmed(dir / "address"));
        if (text.empty()) continue;
        found.emplace_back(leadingInteger(readTrimmed(dir / "ifindex")), text);
    }
    // Directory order is unspecified, so sorting decides which adapter counts as the first. The
    // index is compared as a number, which puts 2 before 10; equal indexes fall back to the
    // address text.
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

std::string volumeSerialFromUuid(std::string_view uuid) {
    std::string hex;
    for (char c : uuid) {
        // Dashes are skipped rather than counted: "3f2a-9c1e-77" collects "3f2a9c1e" and comes out
        // as "3F2A-9C1E".
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
        if (hex.size() == 8) break;
    }
    if (hex.size() < 8) return {};
    hex = upperAscii(hex);
    return hex.substr(0, 4) + "-" + hex.substr(4, 4);
}

std::string GetVolumeSerial(const std::filesystem::path& byUuid,
                            const std::filesystem::path& root) {
    struct stat rootStat {};
    if (::stat(root.c_str(), &rootStat) != 0) return {};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(byUuid, ec)) {
        struct stat dev {};
        // The entries are symbolic links, and stat follows them to the device node. Its st_rdev is
        // the number of the device it stands for, which is what st_dev gives for a file stored on
        // that device.
        if (::stat(entry.path().c_str(), &dev) == 0 && S_ISBLK(dev.st_mode) &&
            dev.st_rdev == rootStat.st_dev)
            return volumeSerialFromUuid(entry.path().filename().string());
    }
    return {};
}

std::string machineIdentity(std::string_view firstAdapter, std::string_view volumeSerial) {
    return md5Hex(std::string(firstAdapter) + std::string(volumeSerial));
}

std::string MachineId() {
    // A local static is initialised once, even with several threads calling, so an adapter that
    // appears later doesn't change the identity of a running process.
    static const std::string id = [] {
        auto macs = GetMacAddresses();
        return machineIdentity(macs.empty() ? std::string() : macs.front(), GetVolumeSerial());
    }();
    return id;
}

}  // namespace pzr
