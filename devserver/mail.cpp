/*
 * Keeps the members' internal mail in an SQLite database and hands it out as XML. deliverMail adds
 * a row to Mails, and Members.MailMarker records how far each member has read. hasNewMail compares
 * the two, while fetchMail reads the rows above the marker it is given and then moves the stored
 * one. seedMail fills the demo member's box through deliverMail, so sample mail is stored just
 * like any other.
 */
#include "mail.h"

#include <algorithm>
#include <array>
#include <vector>

#include "seed.h"
#include "xml_writer.h"

namespace pzr::dev {
namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;

// Members who asked for a copy of new mail by e-mail.
constexpr std::array<std::string_view, 2> kCopyTakers = {"Bassie", "Tulpje"};

// Every markup character as an entity; with `breaks`, each line break (CR LF or a lone LF)
// as "<br />".
std::string htmlText(std::string_view text, bool breaks) {
    // Each input byte is encoded once and the output is not scanned again, so text that already
    // holds "&amp;" comes out as "&amp;amp;" and shows as it was written. A carriage return
    // without a line feed after it is copied as it is.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (breaks && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;  // the line feed after it writes the break
        else if (breaks && c == '\n')
            out += "<br />";
        else
            out += c;
    }
    return out;
}

// "Regel 1: ...", "Regel 2: ..." with CR LF between them, cut at exactly `length` bytes.
std::string longText(std::string_view line, size_t length, std::string_view separator) {
    // `length` must be at least 1, as back() needs a character. The cut counts bytes, so `line`
    // should be ASCII or a character could be split. With line "ab", a CR LF separator and length
    // 12, the cut falls after the carriage return and the result is "Regel 1: ab."
    std::string out;
    for (int n = 1; out.size() < length; ++n)
        out += "Regel " + std::to_string(n) + ": " + std::string(line) + std::string(separator);
    out.resize(length);
    if (out.back() == '\r') out.back() = '.';  // never half a line break
    return out;
}

}  // namespace

// The members must already be in the database: the UPDATE changes nothing for a name that has no
// row.
void seedMail(Database& db, int64_t now) {
    Statement copy(db.handle(), "UPDATE Members SET MailCopy = 1 WHERE Name = ?");
    for (std::string_view name : kCopyTakers) copy.bind(1, name).run();

    // The highest existing post number goes into a [pzr] tag below, so that the tag refers to a
    // post that is there.
    const std::string post = std::to_string(db.integer("SELECT MAX(ID) FROM Posts").value_or(1));
    struct Seeded {
        int64_t stamp;
        std::string_view sender;
        std::string subject, body;
    };
    // Oldest first, so their numbers follow their stamps.
    const std::vector<Seeded> mails = {
        {999999999, "Sjaak", "Welkom bij PZR",
         "Hoi demo,\r\n\r\nWelkom! Deze kwam op een stempel van negen cijfers.\r\n\r\nSjaak"},
        {1000000000, "henk", "Tien cijfers",
         "Een seconde na de vorige, maar als tekst gesorteerd komt hij eerder.\n"
         "Deze regels eindigen op een losse LF."},
        {now - 3 * kDay, "DeKoning", "[b]Vraagje[/b] over je aanmelding",
         "[b]Vet[/b] en [i]schuin[/i].\r\n[quote=Jan]Is dit dezelfde versie?[/quote]"
         "Ja hoor, zie [pzr]" +
             post + "[/pzr].\r\n[url=https://example.org/]Een link[/url]"},
        {now - 2 * kDay, "Bitmeester",
         "<script>alert(1)</script> \"><img src=x onerror=alert(1)> € &#0;",
         "<script>alert(1)</script>\r\n"
         "\"><img src=x onerror=alert(1)>\r\n"
         "javascript:alert(1)\r\n"
         "[url=javascript:alert(1)]x[/url]\r\n"
         "[img=../../x]\r\n"
         "&#0; &amp; &lt;b&gt; &#x3C;script&#x3E;\r\n"
         "Prijs: €9,99 'speciaal' – één keer"},
        {now - kDay, "Archivaris", "Lang onderwerp " + longText("onderwerp", 300 - 15, " "),
         longText("een lange brief, langer dan wat een lid mag schrijven.", 2300, "\r\n")},
        {now - 2 * kHour, "Tulpje", "Café & \"De Gouden Leeuw\"",
         "Zaterdag om acht uur?\r\n\r\nGroet,\r\nTulpje"},
    };
    for (const Seeded& m : mails) deliverMail(db, kDemoUser, m.sender, m.subject, m.body, m.stamp);
}

int64_t deliverMail(Database& db, std::string_view recipient, std::string_view sender,
                    std::string_view subject, std::string_view body, int64_t stamp) {
    Statement st(db.handle(),
                 "INSERT INTO Mails (Recipient, Sender, Stamp, Subject, Body) "
                 "VALUES (?, ?, ?, ?, ?)");
    // last_insert_rowid() reports the latest insert on this connection, so no other insert may
    // come between this one and the query after it.
    st.bind(1, recipient).bind(2, sender).bind(3, stamp).bind(4, subject).bind(5, body).run();
    return db.integer("SELECT last_insert_rowid()").value_or(0);
}

bool hasNewMail(Database& db, std::string_view member) {
    // The comparison is strict: with marker 7, mail 7 counts as fetched and mail 8 as new. An
    // unknown member matches no row and gets false.
    Statement st(db.handle(),
                 "SELECT 1 FROM Mails m JOIN Members u ON u.Name = m.Recipient "
                 "WHERE u.Name = ? AND m.Seq > u.MailMarker LIMIT 1");
    st.bind(1, member);
    return st.step();
}

std::string fetchMail(Database& db, std::string_view member, int64_t marker) {
    Statement mails(db.handle(),
                    "SELECT Seq, Stamp, Subject, Sender, Body FROM Mails "
                    "WHERE Recipient = ? AND Seq > ? ORDER BY Seq");
    mails.bind(1, member).bind(2, marker);
    // Entries are collected apart from the document because the leading entry carries the newest
    // number, which is known only after the loop.
    std::string entries;
    // Starting from `marker` keeps that number when no rows follow. With marker 4 and mails 5 and
    // 9, it ends at 9.
    int64_t newest = marker;
    while (mails.step()) {
        newest = std::max(newest, mails.integer(0));
        entries += "<m Code=\"1\">";
        appendElement(entries, "Stamp", std::to_string(mails.integer(1)));
        appendElement(entries, "Subject", htmlText(mails.text(2), false));
        // Unlike subject and body, the sender's name is passed on without htmlText.
        appendElement(entries, "From", mails.text(3));
        appendElement(entries, "Body", htmlText(mails.text(4), true));
        entries += "</m>\n";
    }
    // The new marker comes from the rows just read, not from a fresh look at the table, so mail
    // that was not handed out stays above it.
    Statement mark(db.handle(), "UPDATE Members SET MailMarker = ? WHERE Name = ?");
    mark.bind(1, newest).bind(2, member).run();

    std::string out(kXmlDeclaration);
    out += "<mail>\n<m Code=\"0\">";
    // In this Code 0 entry "Stamp" holds a mail number (Seq); in the Code 1 entries it holds the
    // mail's time.
    appendElement(out, "Stamp", std::to_string(newest));
    out += "</m>\n" + entries + "</mail>\n";
    return out;
}

bool wantsMailCopy(Database& db, std::string_view member) {
    Statement st(db.handle(), "SELECT MailCopy FROM Members WHERE Name = ?");
    st.bind(1, member);
    // step() is tested first, so the column is read only when the member has a row; an unknown
    // member gets false.
    return st.step() && st.integer(0) != 0;
}

}  // namespace pzr::dev
