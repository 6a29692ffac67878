// A mail record file as another program or a damaged disk may leave it: every record
// reads, fits, and is written back as it reads.
#include "mail/mail_files.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::bytes(data, size);
    for (size_t at = 0; at + kMailRecordSize <= bytes.size(); at += kMailRecordSize) {
        const MailMessage m = decodeMailRecord(bytes.substr(at, kMailRecordSize));
        FUZZ_CHECK(m.MailState >= 0 && m.MailState <= 2);
        FUZZ_CHECK(fittedToRecord(m) == m);
        FUZZ_CHECK(decodeMailRecord(encodeMailRecord(m)) == m);
    }
    return 0;
}
