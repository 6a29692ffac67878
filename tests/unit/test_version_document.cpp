/*
 * Checks how parseVersionDocument turns an update document into a name, a hash and a list of
 * mirrors. One test follows a document that is accepted, with some mirrors left out. The other
 * feeds in documents that must be refused and compares the message left in the problem string,
 * then shows that a bad mirror count alone is no refusal.
 */
#include <gtest/gtest.h>

#include "updater/version_document.h"

namespace pzr {
namespace {

constexpr char kHash[] = "0123456789abcdef0123456789abcdef";

std::string document(const std::string& inside) {
    return "<Update>" + inside + "</Update>";
}

TEST(VersionDocument, NameHashAndTheMirrorsListed) {
    std::string problem;
    // The count of 5 admits Mirror0 to Mirror4, so Mirror7 falls outside it. Mirror3 is absent and
    // leaves no empty entry.
    const auto d = parseVersionDocument(
        document("<AppName> DERo3 3.9 </AppName><AppMD5>0123456789ABCDEF0123456789abcdef</AppMD5>"
                 "<MirrorCount>5</MirrorCount><Mirror0>http://a.invalid/x</Mirror0>"
                 "<Mirror1>file:///etc/passwd</Mirror1><Mirror2>HTTPS://b.invalid/x</Mirror2>"
                 "<Mirror4>ftp://c.invalid/x</Mirror4><Mirror7>http://d.invalid/x</Mirror7>"),
        &problem);
    ASSERT_TRUE(d) << problem;
    EXPECT_EQ(d->name, "DERo3 3.9");
    EXPECT_EQ(d->md5, kHash);  // capitals read as the same digits
    // Only listed mirrors within the count, and only over http or https.
    EXPECT_EQ(d->mirrors, (std::vector<std::string>{"http://a.invalid/x", "HTTPS://b.invalid/x"}));
}

TEST(VersionDocument, RefusalsHaveTheirOwnMessages) {
    const struct {
        std::string xml;
        const char* problem;
    } cases[] = {
        {"dit is geen XML", kVersionNotXml},
        {"<Update><AppName>x</AppName>", kVersionNotXml},
        {document("<AppName>x</AppName>"), kVersionWithoutHash},
        {document("<AppName>x</AppName><AppMD5>0123</AppMD5>"), kVersionWithoutHash},
        {document("<AppName>x</AppName><AppMD5>0123456789abcdef0123456789abcdeg</AppMD5>"),
         kVersionWithoutHash},
        {document(std::string("<AppMD5>") + kHash + "</AppMD5>"), kVersionWithoutName},
        {document(std::string("<AppName> </AppName><AppMD5>") + kHash + "</AppMD5>"),
         kVersionWithoutName},
    };
    // A fresh string for each case keeps one refusal's message from satisfying the next.
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(parseVersionDocument(c.xml, &problem)) << c.xml;
        EXPECT_EQ(problem, c.problem) << c.xml;
    }
    // The problem pointer may be omitted. A count that is not a number yields no mirrors, even
    // with Mirror0 present.
    const auto none = parseVersionDocument(
        document(std::string("<AppName>x</AppName><AppMD5>") + kHash +
                 "</AppMD5><MirrorCount>veel</MirrorCount><Mirror0>http://a/</Mirror0>"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->mirrors.empty());
}

}  // namespace
}  // namespace pzr
