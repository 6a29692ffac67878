/*
 * Checks how mail is laid out in fixed-size records, kept in a mailbox file, sorted, dated and
 * read from a fetch reply, and how the address book is held. The message() helper supplies a
 * filled MailMessage whose stamp and subject the tests vary. One test pins the record's bytes by
 * offset, so the later ones can rely on encoding and decoding again. File tests each work in their
 * own TempDir, while the date test changes the time zone of the whole process and has to put it
 * back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/files.h"
#include "mail/mail.h"
#include "mail/mail_files.h"
#include "support/temp_dir.h"

namespace pzr {
namespace {

MailMessage message(std::string stamp, std::string subject = "s") {
    MailMessage m;
    m.Stamp = std::move(stamp);
    m.Subject = std::move(subject);
    m.Correspondent = "Jan";
    m.Body = "hallo";
    return m;
}

// A text is a length byte followed by room for its longest value. The state takes 4 bytes and the
// stamp 1 + 15, which gives 20; two names of 1 + 50 give 71 and 122; eight body pieces of 1 + 250
// end at 2130, where the subject takes 251 more.
TEST(MailRecord, LaysOutEveryFieldAtItsOffsetInWindows1252) {
    MailMessage m;
    m.MailState = 2;
    m.Stamp = "1700000000";
    m.Correspondent = "Jan";
    m.Sender = "Piet";
    m.Subject = "Café €";
    m.Body = std::string(251, 'a') + "é";
    const std::string r = encodeMailRecord(m);
    ASSERT_EQ(r.size(), kMailRecordSize);
    EXPECT_EQ(r.substr(0, 4), std::string("\x02\0\0\0", 4));
    // The literal is split because a hex escape swallows the hex digits after it: the stamp's
    // digits would become part of \x0a.
    EXPECT_EQ(r.substr(4, 11),
              "\x0a"
              "1700000000");
    EXPECT_EQ(r.substr(20, 4), "\x03Jan");
    EXPECT_EQ(r.substr(71, 5), "\x04Piet");
    EXPECT_EQ(uint8_t(r[122]), 250);  // the body's first piece is full
    EXPECT_EQ(r.substr(373, 3),
              "\x02"
              "a\xe9");
    EXPECT_EQ(r.substr(2130, 7),
              "\x06"
              "Caf\xe9 \x80");
    EXPECT_EQ(r[376], '\0');  // unused bytes stay zero
    EXPECT_EQ(r.substr(2381), std::string(3, '\0'));
    EXPECT_EQ(decodeMailRecord(r), m);
}

TEST(MailRecord, KeepsWhatTheRecordHolds) {
    // Twenty digits are cut to 15, and a body of 2300 to the 2000 that eight pieces of 250 hold.
    MailMessage m = message("12345678901234567890", std::string(300, 's'));
    m.Body = std::string(2300, 'b');
    const MailMessage fitted = fittedToRecord(m);
    EXPECT_EQ(fitted.Subject, std::string(250, 's'));
    EXPECT_EQ(fitted.Body, std::string(2000, 'b'));
    EXPECT_EQ(fitted.Stamp, "123456789012345");
    EXPECT_EQ(decodeMailRecord(encodeMailRecord(m)), fitted);
}

TEST(MailRecord, ReadsDamagedFieldsSafely) {
    std::string r = encodeMailRecord(message("1", "onderwerp"));
    r[0] = 7;            // no such state
    r[20] = char(0xFF);  // a length beyond its 50 characters
    r[2130] = char(0xFF);
    const MailMessage m = decodeMailRecord(r);
    EXPECT_EQ(m.MailState, 0);
    EXPECT_EQ(m.Correspondent.substr(0, 3), "Jan");
    EXPECT_LE(m.Correspondent.size(), 50u * 2);  // one field, never the next one's bytes
    EXPECT_EQ(m.Subject.substr(0, 9), "onderwerp");
}

TEST(MailBoxFile, KeepsTheCompleteRecordsOfABrokenFileAndLosesNoneAtTheNextSave) {
    test::TempDir dir;
    const auto file = dir / "p.mail";
    std::string bytes = encodeMailRecord(message("1")) + encodeMailRecord(message("2"));
    // 100 bytes are less than one record, so reading drops them. Had they stayed in the file, the
    // record saved next would start at a wrong offset.
    ASSERT_TRUE(writeFileAtomic(file, bytes + std::string(100, 'x')));
    auto box = readMailBox(file);
    ASSERT_TRUE(box);
    ASSERT_EQ(box->size(), 2u);
    box->push_back(message("3"));
    ASSERT_TRUE(writeMailBox(file, *box));
    const auto again = readMailBox(file);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), 3u);
    EXPECT_EQ((*again)[1].Stamp, "2");
    EXPECT_FALSE(readMailBox(dir / "none.mail"));
}

TEST(MailBoxFile, AFailedWriteLeavesTheOldFile) {
    test::TempDir dir;
    const auto file = dir / "p.mail";
    ASSERT_TRUE(writeMailBox(file, {message("1")}));
    std::string error;
    // A regular file cannot act as a folder, so this write fails whatever rights the test runs
    // with.
    EXPECT_FALSE(writeMailBox(file / "under-a-file", {message("2")}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readMailBox(file)->size(), 1u);
}

TEST(MailBoxSort, ComparesStampsAsTextNewestFirst) {
    std::vector<MailMessage> box = {message("10", "a"), message("9", "b"), message("11", "c"),
                                    message("9", "d")};
    // Selection swaps "b" with "a", then "d" with "a", which by then stands second; "c" is already
    // in place before "a".
    sortMailBox(box);
    std::string order;
    for (const auto& m : box) order += m.Subject;
    // "9" > "11" > "10" as text; of the two "9"s the first met leads.
    EXPECT_EQ(order, "bdca");
}

TEST(MailBoxSort, OrdersEqualStampsAsTheSelectionSortSwapsThem) {
    std::vector<MailMessage> box = {message("1", "a"), message("1", "b"), message("2", "c")};
    sortMailBox(box);
    std::string order;
    for (const auto& m : box) order += m.Subject;
    EXPECT_EQ(order, "cba");  // "c" swapped with "a": "a" now after "b"
}

TEST(MailDate, ReceivedInLocalTimeSentAsKeptMidnightWithoutTime) {
    const char* old = std::getenv("TZ");
    // Copied, since setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Amsterdam", 1);
    tzset();
    const int64_t noonUtc = 1700049600;  // 15-11-23 12:00 UTC
    EXPECT_EQ(mailDate(message(std::to_string(noonUtc)), true), "15-11-23 (13:00)");
    EXPECT_EQ(mailDate(message(std::to_string(noonUtc)), false), "15-11-23 (12:00)");
    EXPECT_EQ(mailDate(message("1699920000"), false), "14-11-23");  // midnight as kept
    // 23:00 UTC on the 13th is midnight on the 14th in Amsterdam, one hour ahead in November.
    EXPECT_EQ(mailDate(message("1699916400"), true), "14-11-23");   // midnight local
    // The checks above are EXPECTs, which do not return early; a failing ASSERT there would leave
    // the time zone changed for later tests.
    old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
}

TEST(AddressBook, NewestFirstNoneTwiceWithoutRegardToCaseAtMost25) {
    std::vector<std::string> book;
    for (int i = 1; i <= 25; ++i) book = withRecipient(book, "lid" + std::to_string(i));
    book = withRecipient(book, "Jan");  // the 26th pushes the oldest out
    EXPECT_EQ(book.size(), 25u);
    EXPECT_EQ(book.front(), "Jan");
    EXPECT_EQ(book.back(), "lid2");
    book = withRecipient(book, "JAN");
    EXPECT_EQ(book.size(), 25u);
    EXPECT_EQ(book.front(), "JAN");
    // std::count compares exactly, so zero shows that the new spelling replaced the old one.
    EXPECT_EQ(std::count(book.begin(), book.end(), "Jan"), 0);

    test::TempDir dir;
    writeAddressBook(dir / "p.book", {"Jürgen", "Jan"});
    EXPECT_EQ(*readFile(dir / "p.book"), "J\xfcrgen\r\nJan\r\n");
    EXPECT_EQ(readAddressBook(dir / "p.book"), (std::vector<std::string>{"Jürgen", "Jan"}));
    EXPECT_TRUE(readAddressBook(dir / "none.book").empty());
}

TEST(MailFetchReply, ReadsTheMarkerAndTheMessages) {
    const auto f = parseMailFetch(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><mail><m Code=\"0\"><Stamp>42</Stamp></m>"
        "<m Code=\"1\"><Stamp>1700000000</Stamp><Subject>a &amp;amp; b</Subject><From>Jan</From>"
        "<Body>regel&lt;br /&gt;twee</Body></m><m Code=\"5\"><Stamp>x</Stamp></m></mail>");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->marker, "42");
    ASSERT_EQ(f->messages.size(), 1u);
    EXPECT_EQ(f->messages[0].MailState, 1);
    // The subject is escaped twice: the XML parser undoes one layer, and a second decoding leaves
    // the bare ampersand.
    EXPECT_EQ(f->messages[0].Subject, "a & b");
    EXPECT_EQ(f->messages[0].Body, "regel<br />twee");
    EXPECT_EQ(f->messages[0].Correspondent, "Jan");
}

TEST(MailFetchReply, RefusesWhatIsNotXmlAndMarkersThatAreNoNumber) {
    EXPECT_FALSE(parseMailFetch("ERROR"));
    // The bare ampersand in the first marker does not make the reply unreadable: each of these
    // parses, and just the marker is dropped. The last has 21 digits, more than a 64-bit number
    // can have.
    for (const char* marker : {"1&lc=2", "../x", "", "123456789012345678901"}) {
        const auto f =
            parseMailFetch(std::string("<r><m Code=\"0\"><Stamp>") + marker + "</Stamp></m></r>");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->marker, "") << marker;
    }
}

}  // namespace
}  // namespace pzr
