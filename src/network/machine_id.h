#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

// Hardware addresses of the Ethernet adapters, in interface-index order, as six
// lower-case hex pairs joined by "-" (00-0c-29-3a-4b-5c). Loopback and all-zero
// addresses are left out.
std::vector<std::string> GetMacAddresses(
    const std::filesystem::path& sysClassNet = "/sys/class/net");

// 32 bits of a volume identifier as "XXXX-XXXX" (upper-case hex): the first eight hex
// digits of a file system UUID. Empty when there are fewer.
std::string volumeSerialFromUuid(std::string_view uuid);

// The serial of the root file system (empty when it cannot be found).
std::string GetVolumeSerial(const std::filesystem::path& byUuid = "/dev/disk/by-uuid",
                            const std::filesystem::path& root = "/");

// MD5 of the first adapter address text followed by the volume serial text.
std::string machineIdentity(std::string_view firstAdapter, std::string_view volumeSerial);

// The identity of this computer; the same on every run.
std::string MachineId();

}  // namespace pzr
