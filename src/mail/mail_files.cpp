/*
 * Turns mail messages into fixed-size Windows-1252 records and back, and stores boxes of such
 * records and the address book in files. A box is read whole into a vector and written back whole;
 * no record is updated in place. Encoding and decoding share the offsets and the two field helpers
 * below, so a change to the layout hits both directions and makes existing files unreadable. No
 * state is kept between calls.
 */
#include "mail/mail_files.h"

#include <cstring>

#include "base/clock.h"
#include "base/codec.h"
#include "base/files.h"
#include "base/text.h"

namespace pzr {
namespace {

// Each offset is the previous one plus a length byte and the field's capacity: 4+1+15 = 20,
// 20+1+50 = 71, 71+1+50 = 122, and 122+8*251 = 2130. The subject ends at 2381, so the last three
// bytes of a record stay zero.
constexpr size_t kStampAt = 4, kCorrespondentAt = 20, kSenderAt = 71, kBodyAt = 122,
                 kSubjectAt = 2130;
// One length byte counts to 255 at most, so the body is spread over pieces with a length byte
// each; 8 * 250 gives the 2000 of kMailBodyLength.
constexpr size_t kBodyPieces = 8, kBodyPiece = 250;

// The cut comes after the conversion, where a character is one byte; cutting the UTF-8 text could
// split a character.
std::string fitted(std::string_view text, size_t length) {
    std::string bytes = utf8ToCp1252(text);
    if (bytes.size() > length) bytes.resize(length);
    return bytes;
}

// One length-prefixed field of `capacity` characters at `at`; unused bytes stay zero.
void putField(std::string& record, size_t at, size_t capacity, std::string_view bytes) {
    const size_t n = std::min(bytes.size(), capacity);
    record[at] = char(n);
    std::memcpy(record.data() + at + 1, bytes.data(), n);
}

// The length byte is read as unsigned and then capped: 255 in a field of 250 reads 250 bytes and
// does not run into the next field. The caller must pass a whole record.
std::string getField(std::string_view record, size_t at, size_t capacity) {
    const size_t n = std::min<size_t>(uint8_t(record[at]), capacity);
    return std::string(record.substr(at + 1, n));
}

}  // namespace

// The trip through the code page and back leaves the texts as a later read of the file would
// return them. MailState is left as it is.
MailMessage fittedToRecord(MailMessage m) {
    m.Stamp = cp1252ToUtf8(fitted(m.Stamp, kMailStampLength));
    m.Correspondent = cp1252ToUtf8(fitted(m.Correspondent, kMailNameLength));
    m.Sender = cp1252ToUtf8(fitted(m.Sender, kMailNameLength));
    m.Body = cp1252ToUtf8(fitted(m.Body, kMailBodyLength));
    m.Subject = cp1252ToUtf8(fitted(m.Subject, kMailSubjectLength));
    return m;
}

std::string encodeMailRecord(const MailMessage& m) {
    std::string record(kMailRecordSize, '\0');
    const uint32_t state = uint32_t(m.MailState);
    // Lowest byte first whatever the machine's byte order: state 2 is stored as 2, 0, 0, 0.
    for (int i = 0; i < 4; ++i) record[size_t(i)] = char((state >> (8 * i)) & 0xFF);
    putField(record, kStampAt, kMailStampLength, fitted(m.Stamp, kMailStampLength));
    putField(record, kCorrespondentAt, kMailNameLength, fitted(m.Correspondent, kMailNameLength));
    putField(record, kSenderAt, kMailNameLength, fitted(m.Sender, kMailNameLength));
    const std::string body = fitted(m.Body, kMailBodyLength);
    for (size_t i = 0; i < kBodyPieces; ++i) {
        // A body of 600 bytes fills pieces of 250, 250 and 100; for the other five `from` stops at
        // 600 and the piece is empty. Without the min, substr would throw for a start past the
        // end.
        const size_t from = std::min(body.size(), i * kBodyPiece);
        putField(record, kBodyAt + i * (kBodyPiece + 1), kBodyPiece,
                 std::string_view(body).substr(from, kBodyPiece));
    }
    putField(record, kSubjectAt, kMailSubjectLength, fitted(m.Subject, kMailSubjectLength));
    return record;
}

MailMessage decodeMailRecord(std::string_view record) {
    MailMessage m;
    uint32_t state = 0;
    for (int i = 0; i < 4; ++i) state |= uint32_t(uint8_t(record[size_t(i)])) << (8 * i);
    // A negative state comes back as a large unsigned number, so this one comparison catches it
    // too.
    m.MailState = state <= 2 ? int32_t(state) : 0;
    m.Stamp = cp1252ToUtf8(getField(record, kStampAt, kMailStampLength));
    m.Correspondent = cp1252ToUtf8(getField(record, kCorrespondentAt, kMailNameLength));
    m.Sender = cp1252ToUtf8(getField(record, kSenderAt, kMailNameLength));
    std::string body;
    for (size_t i = 0; i < kBodyPieces; ++i)
        body += getField(record, kBodyAt + i * (kBodyPiece + 1), kBodyPiece);
    m.Body = cp1252ToUtf8(body);
    m.Subject = cp1252ToUtf8(getField(record, kSubjectAt, kMailSubjectLength));
    return m;
}

std::optional<std::vector<MailMessage>> readMailBox(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = readFile(file);
    if (!bytes) return std::nullopt;
    std::vector<MailMessage> box;
    box.reserve(bytes->size() / kMailRecordSize);
    // Only whole records are taken: 5000 bytes give two records (4768 bytes) and the last 232 are
    // ignored. An empty file gives an empty box, not nullopt.
    for (size_t at = 0; at + kMailRecordSize <= bytes->size(); at += kMailRecordSize)
        box.push_back(decodeMailRecord(std::string_view(*bytes).substr(at, kMailRecordSize)));
    return box;
}

bool writeMailBox(const std::filesystem::path& file, const std::vector<MailMessage>& box,
                  std::string* error) {
    std::string bytes;
    bytes.reserve(box.size() * kMailRecordSize);
    for (const MailMessage& m : box) bytes += encodeMailRecord(m);
    return writeFileAtomic(file, bytes, error);
}

void sortMailBox(std::vector<MailMessage>& box) {
    // Not std::stable_sort: the swaps of this sort decide the order of equal stamps, and
    // that order is what members have always seen.
    for (size_t i = 0; i < box.size(); ++i) {
        // Example: stamps A=5, B=5, C=9 swap A with C and end as C, B, A, where a stable sort
        // would give C, A, B.
        size_t newest = i;
        for (size_t j = i + 1; j < box.size(); ++j)
            if (box[j].Stamp > box[newest].Stamp) newest = j;
        if (newest != i) std::swap(box[i], box[newest]);
    }
}

std::string mailDate(const MailMessage& m, bool received) {
    const int64_t stamp = leadingInteger(m.Stamp);
    auto text = [&](const char* format) {
        return received ? localTimeText(stamp, format) : utcTimeText(stamp, format);
    };
    // Midnight is judged on the converted time to the minute, so for received mail it is local
    // midnight that drops the time.
    const std::string time = text("%H:%M");
    return text("%d-%m-%y") + (time == "00:00" ? "" : " (" + time + ")");
}

std::vector<std::string> readAddressBook(const std::filesystem::path& file) {
    std::vector<std::string> book;
    const std::optional<std::string> bytes = readFile(file);
    if (!bytes) return book;
    for (const std::string& line : split(decodeLegacyText(*bytes), '\n')) {
        std::string name = line;
        if (!name.empty() && name.back() == '\r') name.pop_back();
        if (!name.empty()) book.push_back(name);
    }
    return book;
}

// The name goes in front in the spelling given now, and an entry differing only in case is
// dropped. With 25 other names in the book the list grows to 26 and the last, least recently used
// one falls off.
std::vector<std::string> withRecipient(std::vector<std::string> book, const std::string& name) {
    std::vector<std::string> out{name};
    for (std::string& entry : book)
        if (!equalsIgnoreCaseAscii(entry, name)) out.push_back(std::move(entry));
    if (out.size() > kAddressBookSize) out.resize(kAddressBookSize);
    return out;
}

void writeAddressBook(const std::filesystem::path& file, const std::vector<std::string>& book) {
    std::string text;
    for (const std::string& name : book) text += utf8ToCp1252(name) + "\r\n";
    writeFileAtomic(file, text);
}

}  // namespace pzr
