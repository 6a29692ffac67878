/*
 * Checks the small text functions from which requests are built: URL encoding and decoding, the
 * password digest and the machine identity. They are called directly with fixed input, without a
 * network. Adapter lookup takes its root folder as an argument, so a temporary folder can stand in
 * for the system's list of interfaces.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "build_config.h"
#include "base/md5.h"
#include "base/text.h"
#include "network/auth.h"
#include "network/machine_id.h"
#include "network/url_codec.h"
#include "support/temp_dir.h"

using namespace pzr;

TEST(URLEncode, KeepsTheUnreservedSetAndEncodesTheRest) {
    EXPECT_EQ(URLEncode("ABCXYZabcxyz0189!'()*-._~"), "ABCXYZabcxyz0189!'()*-._~");
    EXPECT_EQ(URLEncode("a b"), "a%20b");
    EXPECT_EQ(URLEncode("é"), "%E9");  // Windows-1252 byte, not UTF-8
    EXPECT_EQ(URLEncode("€"), "%80");
    EXPECT_EQ(URLEncode("+/?&=%#\"<>"), "%2B%2F%3F%26%3D%25%23%22%3C%3E");
    EXPECT_EQ(URLEncode("日"), "%3F");  // not in the code page: "?"
    // The length is given because a plain C string would end at the zero byte and encode to
    // nothing.
    EXPECT_EQ(URLEncode(std::string("\0\n", 2)), "%00%0A");
}

TEST(URLDecode, ReversesAndRejectsBrokenEscapes) {
    // A plus stays a plus here, which fits URLEncode writing a space as %20. Both letter cases of
    // hex digits are taken, and %E9 becomes the single byte E9, not UTF-8.
    EXPECT_EQ(URLDecode("a%20b+c%e9%E9"), "a b+c\xE9\xE9");
    // Two kinds of damage have their own message: an escape cut off by the end of the text, and
    // one with a character that is no hex digit. "%4g" shows that the second digit is checked too.
    struct Case {
        const char* text;
        const char* message;
    } bad[] = {
        {"%4", "Invalid URL-encoded string passed to URLDecode."},
        {"ab%", "Invalid URL-encoded string passed to URLDecode."},
        {"%zz", "Invalid HEX digits in string passed to URLDecode."},
        {"%4g", "Invalid HEX digits in string passed to URLDecode."},
    };
    for (const auto& c : bad) {
        try {
            URLDecode(c.text);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const URLDecodeError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(AuthPassword, IsTheDigestOfTheUpperCasedParts) {
    const std::string url = "http://h/3.8.5/free/xml.php?lc=1";
    // The parts are joined without separators, address first, and upper-cased as one text before
    // hashing.
    EXPECT_EQ(AuthPassword(url, "pw", "abc"),
              md5Hex(upperAscii(PZR_REQUEST_CONSTANT + url + "pwabc")));
    EXPECT_NE(AuthPassword(url, "pw", "abc"), AuthPassword(url + "2", "pw", "abc"));
    EXPECT_EQ(AuthPassword(url, "pw", "abc"), AuthPassword(url, "PW", "ABC"));  // upper-cased
    // Non-ASCII letters keep their case and are hashed as Windows-1252 bytes.
    EXPECT_NE(AuthPassword(url, "é", ""), AuthPassword(url, "É", ""));
}

TEST(MachineId, EmptyPartsGiveTheDigestOfTheEmptyText) {
    EXPECT_EQ(machineIdentity("", ""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(machineIdentity("00-0c-29-3a-4b-5c", "3A5F-09C2"),
              md5Hex("00-0c-29-3a-4b-5c3A5F-09C2"));
}

TEST(MachineId, FirstEthernetAdapterByInterfaceIndex) {
    test::TempDir sys;
    // Writes one interface folder with the three files the lookup needs.
    auto iface = [&](const std::string& name, int index, int type, const std::string& addr) {
        std::filesystem::create_directories(sys / name);
        std::ofstream(sys / name / "ifindex") << index << "\n";
        std::ofstream(sys / name / "type") << type << "\n";
        std::ofstream(sys / name / "address") << addr << "\n";
    };
    iface("lo", 1, 772, "00:00:00:00:00:00");
    iface("wlan0", 5, 1, "AA:BB:CC:00:11:22");
    iface("eth0", 3, 1, "00:0c:29:3a:4b:5c");
    // It has the lowest index of the type 1 entries, yet is left out for its all-zero address.
    // What remains is eth0 (3) before wlan0 (5), although wlan0 was made first; colons become
    // dashes and letters become lower case.
    iface("dummy0", 2, 1, "00:00:00:00:00:00");
    iface("tun0", 4, 65534, "");
    EXPECT_EQ(GetMacAddresses(sys.path()),
              (std::vector<std::string>{"00-0c-29-3a-4b-5c", "aa-bb-cc-00-11-22"}));
    EXPECT_TRUE(GetMacAddresses(sys / "missing").empty());
}

TEST(MachineId, VolumeSerialTextFromAUuid) {
    EXPECT_EQ(volumeSerialFromUuid("3a5f09c2-1234-5678-9abc-def012345678"), "3A5F-09C2");
    EXPECT_EQ(volumeSerialFromUuid("3A5F-09C2"), "3A5F-09C2");  // FAT volume ids
    // Four digits are too few for a serial of eight, so the result is empty, not a partial one.
    EXPECT_EQ(volumeSerialFromUuid("12ab"), "");
}
