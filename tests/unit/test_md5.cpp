/*
 * Checks MD5 digests of text against known values, and file digests against those of the same
 * text.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/md5.h"
#include "support/temp_dir.h"

using namespace pzr;

TEST(Md5, KnownDigests) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The explicit length keeps the NUL and what follows it.
    EXPECT_NE(md5Hex(std::string("a\0b", 3)), md5Hex("a"));
}

TEST(Md5, FileDigestMatchesTextDigest) {
    test::TempDir dir;
    std::string big(200000, 'x');
    std::ofstream(dir / "f", std::ios::binary) << big;
    EXPECT_EQ(md5FileHex(dir / "f"), md5Hex(big));
    EXPECT_EQ(md5FileHex(dir / "missing"), std::nullopt);
}
