/*
 * Builds the notification page for a member who signs in through the query of the address.
 * serveWatchPage checks the path, signIn compares name and password with the member's record, and
 * watchBody lists the stored watchlist with post titles from the database. A failed sign-in gets
 * its own page, also with status 200. Texts from the database pass through escapedText before they
 * enter the HTML, because htmlPage inserts its arguments as they are.
 */
#include "watch_page.h"

#include <array>

#include "base/codec.h"
#include "watchlists.h"
#include "web_pages.h"
#include "xml_writer.h"

namespace pzr::dev {
namespace {

// Indexed by the folder digit of a watchlist entry. The digits run from 1 to 4, so the empty first
// name only fills position 0.
constexpr std::array<std::string_view, 5> kFolders = {"", "Ongesorteerd", "Bezig met downloaden",
                                                      "Belangrijk", "Gedownload"};

constexpr std::string_view kWatchStyle =
    "ul{list-style:none;padding:0;}li{padding:6px 0;border-bottom:1px solid #dde5ec;}"
    ".map{color:#678;font-size:13px;margin-left:8px;}";

// The client percent-encodes the profile's texts; an older one sends Windows-1252.
std::string loginValue(const Target& target, std::string_view key) {
    const std::string* value = target.param(key);
    return value ? decodeLegacyText(*value) : std::string();
}

// A missing value, an unknown name, a banned member and a wrong password all give the same
// nullopt, so the page does not tell which it was.
std::optional<std::pair<Member, std::string>> signIn(Database& db, const Target& target) {
    const std::string name = loginValue(target, "login[name]");
    const std::string password = loginValue(target, "login[pass]");
    if (name.empty() || password.empty()) return std::nullopt;
    auto member = db.findMember(name);
    if (!member || member->banned || member->password != password) return std::nullopt;
    Statement email(db.handle(), "SELECT Email FROM Members WHERE Name = ?");
    email.bind(1, member->name);
    // A member without a row here still signs in, with an empty address.
    return std::pair{*member, email.step() ? email.text(0) : std::string()};
}

std::string watchBody(Database& db, const Member& member, const std::string& email) {
    std::string body = "<p>Hallo " + escapedText(member.name) +
                       ", hier kies je van welke spots op je watchlist je een e-mail krijgt "
                       "zodra ze van status veranderen. De berichten gaan naar <b>" +
                       escapedText(email) + "</b>.</p>";
    const auto entries = watchEntries(storedWatchlist(db, member.name));
    if (entries.empty())
        return body +
               "<p>Er staat nog geen watchlist van je op de server. Upload je watchlist vanuit "
               "PZR om hier meldingen aan te zetten.</p>";
    body += "<form><ul>";
    // Prepared once and run again for each entry, which is why the loop ends its use with a reset.
    Statement title(db.handle(), "SELECT Title FROM Posts WHERE ID = ?");
    for (const WatchEntry& e : entries) {
        title.bind(1, e.post);
        // The title is copied into a string before the reset. An entry whose post is gone stays in
        // the list, for example as "Spot #42 (niet gevonden)".
        const std::string name =
            title.step() ? title.text(0) : "Spot #" + std::to_string(e.post) + " (niet gevonden)";
        title.reset();
        // The boxes are disabled and the form has no submit button, so the page only displays the
        // list.
        body += "<li><label><input type=\"checkbox\" name=\"spot\" value=\"" +
                std::to_string(e.post) + "\" checked disabled> " + escapedText(name) +
                "</label><span class=\"map\">" + std::string(kFolders[size_t(e.folder)]) +
                "</span></li>";
    }
    return body +
           "</ul></form><p>De proefdienst verstuurt zelf geen e-mail; de keuzes staan vast.</p>";
}

}  // namespace

std::optional<Reply> serveWatchPage(Database& db, const Target& target) {
    if (target.path != "/watch/index.php") return std::nullopt;
    const auto signedIn = signIn(db, target);
    Reply reply{200,
                signedIn ? htmlPage("E-mail notificatie",
                                    watchBody(db, signedIn->first, signedIn->second), kWatchStyle)
                         : htmlPage("Inloggen mislukt",
                                    "<p>Je gebruikersnaam of wachtwoord klopt niet. Controleer "
                                    "je gegevens in PZR en probeer het opnieuw.</p>"),
                kHtml};
    // The address of this page carries the password: no-store keeps the response out of caches,
    // and no-referrer keeps the address out of requests made from the page.
    reply.headers = {{"Cache-Control", "no-store"}, {"Referrer-Policy", "no-referrer"}};
    return reply;
}

}  // namespace pzr::dev
