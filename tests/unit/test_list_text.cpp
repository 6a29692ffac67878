/*
 * Checks the text helpers of the post list with tables of input and expected output: decoding HTML
 * entities, and turning a string of group numbers into names.
 */
#include <gtest/gtest.h>

#include "browse/list_text.h"

using namespace pzr;

TEST(HTMLDecode, EntitiesInOrderIgnoringCase) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only the listed spellings are known: &#039; becomes a quote, but &#39; and &nbsp; stay as
    // they are.
    const Case cases[] = {
        {"Tom &amp; Jerry &lt;3", "Tom & Jerry <3"},
        {"&AMP;&Quot;&#039;&LT;&gt;", "&\"'<>"},
        {"caf&eacute; &Agrave;", "caf\xC3\xA9 \xC3\xA0"},
        {"a<br />b<BR />c", "a\r\nb\r\nc"},
        {"&amp;lt;", "<"},       // "&amp;" first, so decoded twice
        {"&amp;amp;", "&amp;"},  // but each entity only once per pass
        {"no entity & no <tag>", "no entity & no <tag>"},
        {"&nbsp;&#39;", "&nbsp;&#39;"},
    };
    for (const Case& c : cases) EXPECT_EQ(HTMLDecode(c.in), c.out) << c.in;
}

TEST(groupNamesOf, NamesInOrderFirstPrefixesShortened) {
    const std::vector<GroupEntry> table = {
        {"1", "alt.binaries.x"}, {"2", "alt.binaries.y"}, {"3", "nl.binaries.z"}};
    struct Case {
        const char* groups;
        const char* out;
    };
    // Unknown numbers are skipped, so |2|9|1| gives two names; Onbekend appears only when no
    // number between the bars is known, and an empty string stays empty.
    const Case cases[] = {
        {"|1|2|", "a.b.x, alt.binaries.y"},
        {"|2|9|1|", "a.b.y, alt.binaries.x"},
        {"|3|", "nl.b.z"},
        {"|9|", "Onbekend"},
        {"||", "Onbekend"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(groupNamesOf(c.groups, table), c.out) << c.groups;
}
