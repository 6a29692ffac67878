/*
 * Drives a sliding notice panel by timer ticks, builds and pages through the list of tips, and
 * decides where links of the help window go. A notice enters through showNotice and each later
 * DrawPanel call moves the panel on, both sharing the state, the width and the timer record that a
 * widget copies. The tips are assembled from two fixed tables plus two texts that depend on the
 * service host, and WistjeTips then keeps an index into the finished list. Apart from closeWistje,
 * which hands a setting to the profile, the functions outside the two classes work out a value and
 * store nothing.
 */
#include "community/live_notice.h"

#include <algorithm>
#include <cctype>

#include "base/text.h"
#include "network/hosts.h"
#include "network/url_codec.h"
#include "profile/profile.h"

namespace pzr {

// ---------------------------------------------------------------- live notices

bool LiveNotice::showNotice(std::string_view kind, std::string_view message,
                            bool showNotifications) {
    // The error kind passes even with notifications off. Other kinds return here before a field is
    // touched, so a refused notice leaves the text and timer of the one on show alone.
    if (!showNotifications && kind != kLiveErrorKind) return false;
    kind_ = kind;
    message_ = message;
    // A stopped timer means the panel is closed, with width 0 and invisible, so this is the one
    // case that begins a new opening.
    if (!timer_.running) {
        state_ = Opening;
        visible_ = true;
        startTimer(kStepInterval);
    } else if (state_ == Showing) {
        startTimer(kShowInterval);  // five more seconds
    }
    // Opening and closing go on with the new picture and text.
    return true;
}

// What a tick means depends on the state: while Opening or Closing it is one 25 pixel step, while
// Showing it says that the five seconds are over. A full run is 8 opening ticks (25, 50 up to
// 200), then one long wait, then 8 closing ticks back to 0.
void LiveNotice::DrawPanel() {
    // This test comes first so that the tick ending the wait falls through to the Closing branch
    // below and already shrinks the panel from 200 to 175.
    if (state_ == Showing) {
        state_ = Closing;
        startTimer(kStepInterval);
    }
    if (state_ == Opening) {
        width_ += kStep;
        if (width_ >= kFullWidth) {
            width_ = kFullWidth;
            // The interval changes from 10 to 5000 ms on the very tick that reaches full width.
            // The state becomes Showing after the test for Showing above has passed, so the panel
            // cannot start to close within this same call.
            startTimer(kShowInterval);
            state_ = Showing;
        }
    }
    if (state_ == Closing) {
        width_ -= kStep;
        if (width_ <= 0) {
            width_ = 0;
            // Stopping does not count in starts. Together with width 0 and the Opening state it
            // restores the resting position from which showNotice begins again.
            timer_.running = false;
            state_ = Opening;
            visible_ = false;
        }
    }
}

// The one place that sets the interval and raises starts. Going round it would hide a restart with
// an equal interval, such as a second notice during Showing (5000 to 5000), from whoever compares
// the counter.
void LiveNotice::startTimer(int interval) {
    timer_.running = true;
    timer_.interval = interval;
    ++timer_.starts;
}

std::string livePicture(std::string_view kind) {
    return "live/" + std::string(kind) + ".bmp";
}

// ---------------------------------------------------------------- tips

namespace {

// "scheme://host:port/path" -> "host" ("[::1]" stays in its brackets).
std::string_view hostName(std::string_view address) {
    if (auto scheme = address.find("://"); scheme != std::string_view::npos)
        address.remove_prefix(scheme + 3);
    // Without a path, query or fragment the search gives npos and substr keeps the whole rest.
    // Cutting here first keeps a colon in the path from being taken for the one before the port.
    address = address.substr(0, address.find_first_of("/?#"));
    // Has to come before the search for a port, because a bracketed address contains colons of its
    // own and would be cut at the first of them.
    if (address.starts_with('[')) return address.substr(0, address.find(']') + 1);
    return address.substr(0, address.find(':'));
}

bool isAddressLiteral(std::string_view host) {
    return host.starts_with('[') || host.find('.') == std::string_view::npos ||
           std::all_of(host.begin(), host.end(), [](char c) {
               // isdigit is undefined for negative values, which a plain char can hold for bytes
               // outside ASCII; hence the cast.
               return c == '.' || std::isdigit(static_cast<unsigned char>(c));
           });
}

// Order is the tip number. A comma ends each tip and adjacent literals are joined, so a forgotten
// comma silently merges two tips and shifts the numbers after it.
constexpr std::string_view kTips1to4[] = {
    ".. je de berichten bij een aanmelding kan filteren door op het icoon voor het eerste bericht "
    "te klikken. Zo kan je er bijvoorbeeld kiezen om alleen je eigen berichten (+ reacties) "
    "bekijken.",
    ".. je het PZR programma kan laten verdwijnen uit de taakbalk en in de systray door in "
    "Configuratie een vinkje te plaatsen voor \"Programma verwijderen uit taakbalk (herstart)\" en "
    "\"Icoon weergeven in systray\"",
    ".. je sommige niet-kritische meldingen rechtsonder kan uitschakelen door in Configuratie het "
    "vinkje weg te halen voor \"Alle notificaties weergeven\"",
    ".. avatars (plaatjes voor de naam bij de berichtjes van een spot) kunt uitschakelen door in "
    "Configuratie het vinkje voor \"Avatars\" tonen weg te halen",
};

// These 27 texts follow the IRC tip that tipTexts puts in between. Adding or removing one changes
// the total of 33 that kTipCount states separately.
constexpr std::string_view kTips6to32[] = {
    ".. emoticons (smilies en andere plaatjes bij de berichtjes) kunt uitschakelen door in "
    "Configuratie het vinkje voor \"Emoticons en andere plaatjes tonen bij forumberichten\" weg te "
    "halen",
    ".. je snel een nieuw filter kan aanmaken op een TAG door bij een geopende spot op het oogje "
    "achter de TAG te klikken.",
    ".. het mogelijk is om de berichtjes in chronologische volgorde te bekijken door bij "
    "Configuratie het vinkje weg te halen voor \"Fora bekijken in threaded mode\"",
    ".. je linksonder een overzicht van alle nieuwsgroepen in PZR kunt bekijken en doorzoeken, "
    "door in Configuratie het vinkje weg te halen voor \"Groepenlijst verbergen\"",
    ".. je zelf kan bepalen of het linkerpaneel inklapt als je het forum bezoekt door het plaatsen "
    "of weghalen van een vinkje bij \"Categoriepaneel automatisch inklappen bij forumbezoek\"",
    ".. het mogelijk is om een modje op een specifiek bericht te sturen bij een aanmelding, door "
    "op het rode waarschuwingsbord rechts achter een bericht te klikken?",
    ".. het mogelijk is om het \"Nieuw binnen filter\" (rode sterretje) altijd uit te schakelen "
    "indien je items in een filter bekijkt, door naar Configuratie een vinkje te plaatsen voor "
    "\"Nieuw binnen filter automatisch uitschakelen\"",
    ".. er dagelijks heel veel tijd en energie in PZR gestoken word ?",
    ".. je zelf kan bepalen welke kolommen je wilt zien in het overzicht. Ga naar Configuratie en "
    "vink de kolommen aan die jij (niet) wilt zien!",
    ".. je de volgorde van de kolommen in het overzicht zelf kan bepalen? Klik met de "
    "linkermuisknop op de header van een kolom en sleep deze naar een nieuwe plaats. Dit kan apart "
    "voor zowel het overzicht, als de watchlist, als MyPZR.",
    ".. email notificatie en PZR Forum geintegreerd kunnen worden in PZR door in Configuratie een "
    "vinkje te plaatsen voor \"Email notificatie tab weergeven\" en \"PZR Forum weergeven\"",
    ".. je PZR automatisch kan laten updaten bij het opstarten, door bij Configuratie een vinkje "
    "te plaatsen voor \"Overzicht updaten bij start programma\"",
    ".. de modknop en jouw bereidheid daarop te klikken van zeer groot belang is bij het schoon- "
    "maken en houden van PZR? Zie je iets wat niet door de beugel kan, aarzel dan niet en klik op "
    "de Modje button bovenin.",
    ".. je onbeperkt kudos kan geven en niet negatief kan staan?",
    ".. het bijwerken van ratings ingeschakeld kan worden voor aanmeldingen die al lokaal zijn "
    "opgeslagen in PZR. Ga naar Configuratie en plaats een vinkje voor \"Ratings bijwerken\"",
    ".. het mogelijk is om aanmeldingen direct te openen als een zoekopdracht maar 1 resultaat "
    "opgeleverd heeft? Ga naar Configuratie en vink \"Direct openen indien enkel resultaat\" aan.",
    ".. je automatisch alle aanmeldingen als oud (grijs) kan laten markeren als je PZR afsluit, "
    "door een vinkje in Configuratie bij \"Catchup bij afsluiten PZR\" te plaatsen",
    ".. je op elk moment aanmeldingen als oud (grijs) kan markeren door naar de menubalk te gaan "
    "en bij \"Programma\" Catchup te selecteren",
    ".. je nieuwe aanmeldingen (groen) vetgedrukt weer kan laten geven door bij Configuratie een "
    "vinkje te plaatsen bij \"Nieuwe aanmeldingen vetgedrukt weergeven\"",
    ".. het sorteren binnen subcategorieen op datum, subcategorie, titel of naam ingesteld kan "
    "worden in het tabblad \"Overzicht\" bij Configuratie, of door rechts te klikken op het "
    "overzicht en de juiste sortering te selecteren.",
    ".. het mogelijk is om alle spots van bepaalde spotter te filteren door in Configuratie bij "
    "het tabblad \"Overzicht\" de naam van de spotter in te vullen bij Globaal filter. Meerdere "
    "namen kunnen ingevoerd worden door ze te scheiden met een ;-teken.",
    ".. je zelf filters kan maken via Configuratie? Dit kan zowel handmatig, als via de Wizard. "
    "Klik op de blauwe tekst \"Hulp nodig? Start de wizard\" bij het tab blad Filters.",
    ".. je nieuwsgroepen uit het groepsopverzicht door bij Configuratie naar het tab blad "
    "\"Groepsfilter\" te gaan en vinkjes weg te halen voor groepen die je niet getoond wil zien.",
    ".. proxy en cache instellingen ingesteld kunnen worden via het \"Geavanceerd\" tab blad bij "
    "Configuratie? Het is hier ook mogelijk om je PZR compleet te resetten.",
    ".. je items op twee manieren kan toevoegen/verwijderen aan je watchlist. Via het overzicht "
    "(klikken op de blauwe pijl) en via een geopende aanmelding (rechtsbovenin).",
    ".. de watchlist automatisch gaat knipperen indien een spot die op je watchlist staat geupdate "
    "is?",
    ".. snel en makkelijk een overzicht krijgt van alle ontvangen en verstuurde kudos door op de "
    "Kudos button te klikken bovenin?",
};

}  // namespace

std::string ircServer(std::string_view serviceHost) {
    const std::string_view host = hostName(serviceHost);
    return isAddressLiteral(host) ? std::string(host) : "irc." + std::string(host);
}

// Unlike ircServer this keeps the scheme and port of the argument, since the result is an address
// to open. The slash is added here, so the argument is expected without one at its end.
std::string rulesPage(std::string_view serviceHost) {
    return std::string(serviceHost) + "/regels.html";
}

// Appends in the order of the numbering: 4 fixed tips, the IRC tip as number 5, 27 fixed tips, and
// the rules tip last, which makes 4 + 1 + 27 + 1 = 33.
std::vector<std::string> tipTexts(std::string_view serviceHost) {
    std::vector<std::string> tips(std::begin(kTips1to4), std::end(kTips1to4));
    tips.push_back(".. er altijd veel PZR leden aan het chatten zijn op onze IRC server " +
                   ircServer(serviceHost) +
                   "? Dit is de snelste manier om hulp te krijgen bij vragen of problemen, "
                   "want ook de moderators zijn daar vaak te vinden.");
    tips.insert(tips.end(), std::begin(kTips6to32), std::end(kTips6to32));
    tips.push_back(
        ".. PZR een aantal belangrijke regels heeft waar iedereen zich aan moet houden? Kijk "
        "voor meer informatie op " +
        rulesPage(serviceHost));
    return tips;
}

bool tipsOpenAtStart(bool forced, bool showDidYouKnow) {
    return forced || showDidYouKnow;
}

// The list must hold at least one tip, as clamp needs an upper bound that is not below 0. An index
// outside is brought to the nearest end: 40 with 33 tips becomes 32. The bound is read from the
// member tips_, which is declared before index_ and so already filled; the parameter has been
// moved from by then.
WistjeTips::WistjeTips(std::string userName, std::vector<std::string> tips, int index)
    : userName_(std::move(userName)),
      tips_(std::move(tips)),
      index_(std::clamp(index, 0, int(tips_.size()) - 1)) {}

std::string WistjeTips::heading() const {
    return "Hoi " + userName_ + ", wist je dat";
}

std::string WistjeTips::counter() const {
    return "Tip " + std::to_string(index_ + 1) + " / " + std::to_string(tips_.size());
}

// Wraps from the first tip to the last, so with 33 tips index 0 goes to 32. The index stays within
// the list, which tip() relies on when it subscripts without a check.
void WistjeTips::previous() {
    index_ = index_ == 0 ? int(tips_.size()) - 1 : index_ - 1;
}

void WistjeTips::next() {
    index_ = index_ + 1 == int(tips_.size()) ? 0 : index_ + 1;
}

// With the box unticked this succeeds without touching the profile or the error text. Otherwise
// the outcome, and a possible reason in error, come straight from the profile's set.
bool closeWistje(Profile& profile, bool dontShowAgain, std::string* error) {
    if (!dontShowAgain) return true;
    return profile.set(&Settings::ShowDidYouKnow, false, error);
}

// ---------------------------------------------------------------- help window

HelpLink helpLink(std::string_view scheme, std::string_view fragment) {
    // The marker is compared with its case, so "#OPEN" stays in the window, while the scheme below
    // may be written in either case. A "file" address marked "open" is refused rather than handed
    // to the browser.
    if (trimView(fragment) != "open") return HelpLink::Stay;
    return equalsIgnoreCaseAscii(scheme, "http") || equalsIgnoreCaseAscii(scheme, "https")
               ? HelpLink::OpenInBrowser
               : HelpLink::Refuse;
}

// The file name is attached directly, so the separating slash has to come from BaseURL(); chatPage
// brings its own after serviceHost().
std::string helpPage() {
    return BaseURL() + "about.html";
}

std::string chatPage(std::string_view userName) {
    // The name is encoded because a space or an "&" in it would otherwise break or end the user
    // parameter.
    return serviceHost() + "/chat/?user=" + URLEncode(userName);
}

}  // namespace pzr
