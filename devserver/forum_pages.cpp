/*
 * Serves a small read-only forum from a table compiled into the program. serveForumPage picks the
 * page by path: the list of topics, or one topic with its messages. Both pages take their links
 * from topicLink, which adds the 1 that serveForumPage takes off again, so the two must change
 * together. Pages are built anew for each request from constant data, and no request changes what
 * the next one sees. Texts from the table pass through escapedText on their way into the markup.
 */
#include "forum_pages.h"

#include <array>
#include <string_view>

#include "base/text.h"
#include "web_pages.h"
#include "xml_writer.h"

namespace pzr::dev {
namespace {

// The views point at string literals, which last as long as the program, so nothing here owns its
// text.
struct Message {
    std::string_view author, text;
};

// The first message opens the topic and the rest count as replies. The array always holds three: a
// topic given fewer would show empty messages and still count them.
struct Topic {
    std::string_view title, section;
    std::array<Message, 3> messages;
};

// A row's position fixes its address: the first is id=1, the last id=5. A row inserted higher up
// shifts the ids of all rows below it.
constexpr std::array<Topic, 5> kTopics = {{
    {"Welkom op het PZR forum",
     "Mededelingen",
     {{{"Dijkgraaf", "Welkom allemaal! Lees eerst even de regels voordat je een onderwerp start."},
       {"henk", "Bedankt, ziet er netjes uit."},
       {"Uitkijk", "Vragen over de client kunnen in het onderwerp Hulp bij de installatie."}}}},
    {"Hulp bij de installatie",
     "Hulp en vragen",
     {{{"Tulpje", "Na het installeren blijft het overzicht leeg. Wat doe ik fout?"},
       {"SpotKees", "Eerst op Updaten klikken, dan worden de aanmeldingen opgehaald."},
       {"Tulpje", "Dat was het, alles staat er nu in. Dank je!"}}}},
    {"Welke nieuwsserver gebruiken jullie?",
     "Algemeen",
     {{{"mpeg4fan", "Ik zoek een server met een lange bewaartermijn, tips?"},
       {"Bitmeester", "Kijk vooral naar de bewaartermijn en het aantal verbindingen."},
       {"NachtUil", "En test eerst met een proefperiode, dat scheelt teleurstellingen."}}}},
    {"Watchlist per e-mail",
     "Hulp en vragen",
     {{{"Boekenwurm", "Kan ik een bericht krijgen als een spot op mijn watchlist verandert?"},
       {"Archivaris", "Ja, zet de e-mail notificatie aan op het tabblad van die naam."},
       {"Boekenwurm", "Gevonden, werkt prima."}}}},
    {"Wensen voor de volgende versie",
     "Algemeen",
     {{{"Pixelaar", "Een donker thema zou mooi zijn."},
       {"Fietsbel", "En zoeken op bestandsnaam in de gewone zoekbalk."},
       {"Dijkgraaf", "Goede ideeën, we nemen ze mee."}}}},
}};

constexpr std::string_view kForumStyle =
    "body{max-width:760px;background:#f4f7fa;}"
    "a{color:#0b5c8a;}nav{margin:12px 0;font-size:14px;}nav a{margin-right:16px;}"
    "table{border-collapse:collapse;width:100%;background:#fff;}"
    "th,td{padding:8px 10px;border-bottom:1px solid #dde5ec;text-align:left;}"
    "th{background:#0b5c8a;color:#fff;font-weight:normal;}"
    ".msg{background:#fff;border:1px solid #dde5ec;border-radius:4px;margin:10px 0;"
    "padding:10px 14px;}.who{font-weight:bold;color:#0b5c8a;margin-bottom:4px;}";

// `index` counts from 0 and is not checked here, so callers keep it below kTopics.size().
std::string topicLink(size_t index) {
    return "<a href=\"/forum/topic?id=" + std::to_string(index + 1) + "\">" +
           escapedText(kTopics[index].title) + "</a>";
}

std::string startPage() {
    std::string body =
        "<p>Praat mee over aanmeldingen, de client en alles daaromheen.</p>"
        "<table><tr><th>Onderwerp</th><th>Rubriek</th><th>Reacties</th><th>Gestart door</th></tr>";
    for (size_t i = 0; i < kTopics.size(); ++i)
        body += "<tr><td>" + topicLink(i) + "</td><td>" + escapedText(kTopics[i].section) +
                "</td><td>" + std::to_string(kTopics[i].messages.size() - 1) + "</td><td>" +
                escapedText(kTopics[i].messages[0].author) + "</td></tr>";
    body += "</table>";
    return htmlPage("PZR Forum", body, kForumStyle);
}

std::string topicPage(size_t index) {
    const Topic& topic = kTopics[index];
    std::string nav = "<nav><a href=\"/\">Forumoverzicht</a>";
    // The first topic has no previous link and the last no next one; index 4 fails the test below
    // because 4 + 1 is not less than 5.
    if (index > 0) nav += "Vorige: " + topicLink(index - 1) + " ";
    if (index + 1 < kTopics.size()) nav += "Volgende: " + topicLink(index + 1);
    nav += "</nav>";
    std::string body = nav + "<p>Rubriek: " + escapedText(topic.section) + "</p>";
    for (const Message& m : topic.messages)
        body += "<div class=\"msg\"><div class=\"who\">" + escapedText(m.author) + "</div>" +
                escapedText(m.text) + "</div>";
    body += nav;
    return htmlPage(escapedText(topic.title), body, kForumStyle);
}

}  // namespace

std::optional<Reply> serveForumPage(const Target& target) {
    if (target.path == "/") return Reply{200, startPage(), kHtml};
    // Without a value the path is not the forum's; an unknown topic, by contrast, is answered here
    // with a 404.
    if (target.path != "/forum/topic") return std::nullopt;
    const std::string* id = target.param("id");
    // A missing id becomes 0, which the range check turns away like any other unknown number.
    const int64_t n = id ? leadingInteger(*id) : 0;
    // The check must come before the cast below: n = 0 would turn into a huge index.
    if (n < 1 || n > int64_t(kTopics.size()))
        return Reply{404,
                     htmlPage("Onderwerp niet gevonden",
                              "<p>Dit onderwerp bestaat niet (meer). "
                              "<a href=\"/\">Terug naar het forumoverzicht</a></p>"),
                     kHtml};
    return Reply{200, topicPage(size_t(n - 1)), kHtml};
}

}  // namespace pzr::dev
