/*
 * Table-driven checks of how PAR links, labels and queries are derived from what was chosen or
 * typed. An address goes through parChoice to an optional number, and a ParPolicy becomes a
 * caption or a query string, with an error text when it is refused.
 */
#include <gtest/gtest.h>

#include "publish/par_requests.h"

namespace pzr {
namespace {

TEST(ParRequests, OkLinksCarryTheChosenNumber) {
    const struct {
        const char* address;
        // Nullopt means the address is no "#ok" link, while 0 means it is one without a usable
        // number: "#ok", "#okabc" and "#ok-3" all give 0.
        std::optional<int64_t> n;
    } cases[] = {
        {"file:///x/cache/par.html#ok5", 5},
        {"#ok12", 12},
        {"#ok", 0},
        {"#okabc", 0},
        {"#ok-3", 0},
        {"#ok12345678901", 1234567890},  // ten characters at most
        {"#request", std::nullopt},
        {"https://ok.example/", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parChoice(c.address), c.n) << c.address;
}

TEST(ParPolicy, LabelsFollowWhatIsChosen) {
    EXPECT_EQ(acceptRequestsLabel(0), "PAR aanvragen direct accepteren");
    EXPECT_EQ(acceptRequestsLabel(7), "PAR aanvragen over 7 uur accepteren");
    // The caption shows the last block, which is the count less one, padded to three digits: 8
    // gives 007 and 1250 gives 1249.
    const struct {
        bool par2;
        const char* blocks;
        const char* caption;
    } cases[] = {
        {true, "8", "PAR-Informatie (000 - 007)"},
        {true, "1250", "PAR-Informatie (000 - 1249)"},
        {true, "0", "PAR-Informatie"},
        {true, "", "PAR-Informatie"},
        {false, "8", "PAR-informatie"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parInfoCaption({c.par2, c.blocks, "0", 0}), c.caption) << c.blocks;
}

TEST(ParPolicy, QueryHoldsDigitsOnlyAndRefusesBadBlockSizes) {
    // Without par2, pt is 1 and both typed numbers are sent as 0. An amount of 99 is cut to 24,
    // and 325002 is refused because it leaves 2 when divided by 4.
    const struct {
        ParPolicy policy;
        const char* query;
        const char* problem;
    } cases[] = {
        {{false, "12", "99", 3}, "xml-mypzr.php?block=77&amount=3&pt=1&pars=0&bs=0", ""},
        {{true, "12", "384.000", 0}, "xml-mypzr.php?block=77&amount=0&pt=0&pars=12&bs=384000", ""},
        // Only digits reach the query, whatever was typed in either field.
        {{true, "5&pt=1", "400", 24}, "xml-mypzr.php?block=77&amount=24&pt=0&pars=51&bs=400", ""},
        {{true, "5", "325002", 1}, "", "Blocksize moet deelbaar door 4 zijn."},
        {{true, "5", "0", 1}, "", "Blocksize kan niet 0 zijn."},
        {{true, "5", "", 1}, "", "Blocksize kan niet 0 zijn."},
        {{true, "5", "400", 99}, "xml-mypzr.php?block=77&amount=24&pt=0&pars=5&bs=400", ""},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_EQ(parPolicyQuery("77", c.policy, &problem), c.query) << c.policy.blockSize;
        EXPECT_EQ(problem, c.problem) << c.policy.blockSize;
    }
}

}  // namespace
}  // namespace pzr
