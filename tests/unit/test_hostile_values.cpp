// The catalogue of hostile values expands into distinct, complete values.
#include <gtest/gtest.h>

#include <set>

#include "support/hostile_values.h"

using namespace pzr::test;

TEST(HostileValues, ExpandWithoutTokensAndDistinct) {
    std::set<std::string> seen;
    for (size_t i = 0; i < kHostileValues.size(); ++i) {
        const std::string v = hostileValue(i);
        EXPECT_EQ(v.find(kPwnToken), std::string::npos) << i;
        EXPECT_EQ(v.find(kPadToken), std::string::npos) << i;
        // Only an entry whose template holds the token owes the code in its result; the others are
        // not asked for it.
        if (kHostileValues[i].find(kPwnToken) != std::string_view::npos) {
            EXPECT_NE(v.find(kPwnCode), std::string::npos) << i;
        }
        // insert reports false for a value already in the set, so two templates that expand to the
        // same text fail here even when they are written differently.
        EXPECT_TRUE(seen.insert(v).second) << "entry " << i << " repeats an earlier one";
    }
    EXPECT_EQ(hostileValue(0), "<script>" + std::string(kPwnCode) + "</script>");
    EXPECT_EQ(kPwnCode.find_first_of(" \t\n\">"), std::string_view::npos);  // fits unquoted
}
