#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

// One message of a mail box (Rec_Mail), its texts in UTF-8.
struct MailMessage {
    int32_t MailState = 0;      // 0 read, 1 new, 2 replied; always 0 in the sent box
    std::string Stamp;          // decimal Unix seconds
    std::string Correspondent;  // the sender of received mail, the recipient of sent mail
    std::string Sender;         // sent mail: the own user name
    std::string Body;           // at most 2000 characters
    std::string Subject;        // at most 250
    bool operator==(const MailMessage&) const = default;
};

// The record files keep each message in 2384 bytes: length-prefixed Windows-1252 fields.
inline constexpr size_t kMailRecordSize = 2384;
inline constexpr size_t kMailStampLength = 15, kMailNameLength = 50, kMailBodyLength = 2000,
                        kMailSubjectLength = 250;

// Every field cut to what its record holds (characters as the file counts them: one a
// byte, a character the code page lacks as "?").
MailMessage fittedToRecord(MailMessage m);

std::string encodeMailRecord(const MailMessage& m);
// `record` is kMailRecordSize bytes. A length byte larger than its field reads the whole
// field; a state outside 0..2 reads as 0 (read).
MailMessage decodeMailRecord(std::string_view record);

// A box as its file holds it. A file whose length is not a whole number of records
// gives the complete records before the broken tail. nullopt: missing or unreadable.
std::optional<std::vector<MailMessage>> readMailBox(const std::filesystem::path& file);
// Rewrites the file atomically; false (with a reason) leaves the old file.
bool writeMailBox(const std::filesystem::path& file, const std::vector<MailMessage>& box,
                  std::string* error = nullptr);

// Newest first: a selection sort on `Stamp` compared as bytes (so "9" comes before
// "10"), the first met of equal stamps taking the lead.
void sortMailBox(std::vector<MailMessage>& box);

// "dd-mm-yy (hh:nn)", without the time at midnight. Received mail carries the service's
// UTC stamp and shows local time; sent mail shows its stamp as kept.
std::string mailDate(const MailMessage& m, bool received);

// The address book: recipients most recently used first, at most 25, none twice
// (compared without regard to case). Reading and writing it may fail unnoticed.
inline constexpr size_t kAddressBookSize = 25;
std::vector<std::string> readAddressBook(const std::filesystem::path& file);
std::vector<std::string> withRecipient(std::vector<std::string> book, const std::string& name);
void writeAddressBook(const std::filesystem::path& file, const std::vector<std::string>& book);

}  // namespace pzr
