#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "database.h"

namespace pzr::dev {

// Internal mail between members. Every mail gets the next number (`Seq`); a member's marker
// is the newest number they have fetched, so their new mail is what lies above it. Texts
// are kept as written (UTF-8) and made HTML when fetched, as the service hands them out.

// Fills the demo member's box with mail that tries the client: escaping, markup, lengths
// past the limits of writing, stamps of nine and ten digits; and has two members ask for
// a copy of new mail by e-mail. The same database gives the same rows.
void seedMail(Database& db, int64_t now);

// Puts a mail in the box of `recipient` (a member's name as stored); its number.
int64_t deliverMail(Database& db, std::string_view recipient, std::string_view sender,
                    std::string_view subject, std::string_view body, int64_t stamp);

// Whether the member has mail above their marker.
bool hasNewMail(Database& db, std::string_view member);

// The XML document of the member's mail above `marker`, oldest first, led by an entry with
// the newest number in it (`marker` without newer mail); the member's marker becomes that
// number. A fetch with an older marker hands the same mail out again.
std::string fetchMail(Database& db, std::string_view member, int64_t marker);

// Whether the member gets a copy of new mail by e-mail.
bool wantsMailCopy(Database& db, std::string_view member);

}  // namespace pzr::dev
