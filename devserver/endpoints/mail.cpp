#include <ctime>

#include "base/codec.h"
#include "base/text.h"
#include "endpoints/endpoint.h"
#include "mail.h"

namespace pzr::dev {
namespace {

// Limits of writing, in characters as sent: Windows-1252 bytes, a line break CR LF as two.
constexpr size_t kMaxSubjectBytes = 250;
constexpr size_t kMaxBodyBytes = 2000;

// A text of the mail form as UTF-8; nullopt when it is blank or over `limit`.
std::optional<std::string> formText(const Call& call, std::string_view name, size_t limit) {
    const std::string* value = call.target.param(name);
    if (!value || trimView(*value).empty() || value->size() > limit) return std::nullopt;
    return cp1252ToUtf8(*value);
}

Reply writeMail(const Call& call) {
    const std::string* to = call.target.param("to");
    const std::optional<Member> recipient =
        to ? call.db.findMember(cp1252ToUtf8(*to)) : std::nullopt;
    if (!recipient) return textReply("NOTFOUND");
    const std::optional<std::string> subject = formText(call, "s", kMaxSubjectBytes);
    const std::optional<std::string> body = formText(call, "b", kMaxBodyBytes);
    if (!subject || !body) return textReply("ERROR");
    deliverMail(call.db, recipient->name, call.member.name, *subject, *body,
                int64_t(std::time(nullptr)));
    return textReply(wantsMailCopy(call.db, recipient->name) ? "SENTCC" : "SENT");
}

}  // namespace

// The member's mail box: whether there is new mail, fetching it after a marker (which moves
// the member's marker), and writing to another member.
Reply mailBox(const Call& call) {
    const std::string* mode = call.target.param("mode");
    if (mode && *mode == "check")
        return textReply(hasNewMail(call.db, call.member.name) ? "Y" : "N");
    if (mode && *mode == "read") {
        // A marker that is not a plain number reads as 0: everything again.
        const std::string* lc = call.target.param("lc");
        const int64_t marker = lc && isDigits(*lc, 18) ? std::stoll(*lc) : 0;
        return {200, fetchMail(call.db, call.member.name, marker), "text/xml; charset=UTF-8"};
    }
    if (mode && *mode == "write") return writeMail(call);
    return textReply("ERROR");
}

}  // namespace pzr::dev
