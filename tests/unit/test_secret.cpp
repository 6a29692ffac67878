#include <gtest/gtest.h>

#include "base/secret.h"
#include "support/temp_dir.h"

using namespace pzr;

// Secrets are compared with EXPECT_TRUE so a failure never prints them.

TEST(Secret, ProtectedFormRoundTripsAndHidesTheClearText) {
    test::IsolatedHome home;
    const std::string pw = "s3cr:et wächter";
    auto prot = protectSecret(pw);
    ASSERT_TRUE(prot.has_value());
    EXPECT_TRUE(isProtectedSecret(*prot));
    EXPECT_TRUE(prot->find("s3cr") == std::string::npos);
    EXPECT_TRUE(unprotectSecret(*prot) == pw);
    EXPECT_FALSE(*protectSecret(pw) == *prot);  // a fresh nonce every time

    auto st = std::filesystem::status(secretKeyDir() / "key");
    EXPECT_EQ(st.permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Secret, ClearValuesOfOlderFilesAreReadAsTheyAre) {
    test::IsolatedHome home;
    EXPECT_TRUE(unprotectSecret("oldclear") == std::string("oldclear"));
    EXPECT_TRUE(protectSecret("") == std::string());
}

TEST(Secret, AnotherUsersKeyOrDamageGivesNothing) {
    std::string prot;
    {
        test::IsolatedHome home;
        prot = *protectSecret("hunter2");
    }
    {
        test::IsolatedHome other;
        EXPECT_FALSE(unprotectSecret(prot).has_value());
    }
    test::IsolatedHome home;
    std::string damaged = *protectSecret("hunter2");
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(unprotectSecret(damaged).has_value());
    EXPECT_FALSE(unprotectSecret("prot1:***").has_value());
}
