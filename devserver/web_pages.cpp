/*
 * Wraps HTML fragments in the common page layout and serves a fixed set of such pages by path. The
 * pages are put together by htmlPage on the first request and kept, so later requests only look
 * one up. A path outside the set gives nullopt, which leaves it to the caller.
 */
#include "web_pages.h"

#include <array>
#include <utility>

namespace pzr::dev {
// The title appears twice, in the head and as the heading. Nothing is escaped here, so callers
// escape plain text first. The extra style follows the common rules and therefore wins over them
// at equal weight: the "/disclaimer.html" page replaces the 24px body margin with its own.
std::string htmlPage(std::string_view title, std::string_view body, std::string_view style) {
    return "<!DOCTYPE html><html lang=\"nl\"><head><meta charset=\"utf-8\"><title>" +
           std::string(title) +
           "</title><style>body{font-family:Arial,sans-serif;margin:24px;color:#123;}"
           "h1{color:#0b5c8a;}h2{color:#0b5c8a;font-size:16px;margin-top:20px;}" +
           std::string(style) + "</style></head><body><h1>" + std::string(title) + "</h1>" +
           std::string(body) + "</body></html>";
}

std::optional<Reply> serveWebPage(std::string_view path) {
    // Initialised once, even when several threads arrive together, and const from then on. Keep
    // the array size equal to the number of pages: a spare element would have an empty path and
    // answer a request for one.
    static const std::array<std::pair<std::string_view, std::string>, 6> pages{{
        {"/sponsor.html",
         htmlPage("Onze hostingsponsor", "<p>Deze proefdienst draait op je eigen computer.</p>")},
        {"/3.8.5/free/about.html",
         htmlPage("Hulp bij PZR",
                  "<h2>Updaten</h2><p>Klik op <b>Updaten</b> om de nieuwste aanmeldingen op te "
                  "halen. Nieuwe aanmeldingen staan groen in het overzicht.</p>"
                  "<h2>Filters</h2><p>Links staan je filters per categorie. Met de knopjes boven "
                  "de boom toon je alleen nieuwe aanmeldingen, verberg je lage ratings of toon je "
                  "verwijderde aanmeldingen.</p>"
                  "<h2>Zoeken</h2><p>Typ een woord of een PZR-nummer in het zoekvak en druk op "
                  "Enter.</p>"
                  "<h2>Meer informatie</h2><p><a href=\"/regels.html#open\">De regels van PZR</a> "
                  "(opent in je eigen browser)</p>")},
        {"/regels.html",
         htmlPage("Regels van PZR",
                  "<ol><li>Wees vriendelijk voor andere leden.</li><li>Meld alleen wat je zelf "
                  "hebt gecontroleerd.</li><li>Gebruik de Modje-knop bij misbruik.</li></ol>")},
        {"/disclaimer.html",
         htmlPage("Spot toevoegen",
                  "<p>Meld alleen posts aan die je zelf in de nieuwsgroepen hebt gezien. Je bent "
                  "zelf verantwoordelijk voor wat je aanmeldt.</p>",
                  "body{margin:6px 10px;font-size:12px;}h1{font-size:14px;margin:0 0 4px;}"
                  "p{margin:0;}")},
        {"/chat/", htmlPage("PZR Chat", "<p>De chat van de proefdienst is niet bemand.</p>")},
        {"/upd", htmlPage("Nieuwe versie", "<p>Hier staat de nieuwste versie van PZR.</p>")},
    }};
    // The whole path must match, so "/chat/" is found and "/chat" is not.
    for (const auto& [at, html] : pages)
        if (path == at) return Reply{200, html, kHtml};
    return std::nullopt;
}

}  // namespace pzr::dev
