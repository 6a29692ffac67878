// The mail fetch reply ("xml-mail.php?mode=read"): every message fits its record and comes
// back from the record file as it went in; a marker is a plain number.
#include "base/text.h"
#include "mail/mail.h"
#include "mail/mail_files.h"
#include "support.h"

using namespace pzr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto fetch = parseMailFetch(fuzz::bytes(data, size));
    if (!fetch) return 0;
    FUZZ_CHECK(fetch->marker.empty() || isDigits(fetch->marker, 20));
    for (const MailMessage& m : fetch->messages) {
        FUZZ_CHECK(m.MailState == 1);
        const std::string record = encodeMailRecord(m);
        FUZZ_CHECK(record.size() == kMailRecordSize);
        FUZZ_CHECK(decodeMailRecord(record) == m);
    }
    return 0;
}
