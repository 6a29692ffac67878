/*
 * Fills a database with sample newsgroups, members, posts, comments and mail. One random stream
 * runs through members and posts, so adding, dropping or moving a draw changes what is generated
 * after it. For a post, PostMaker draws a category, then codes, then a name that fits the codes,
 * then the remaining fields, and PostWriter stores the row. seedDatabase does all this in one
 * transaction and ends with passes that work on the finished posts.
 */
#include "seed.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/text.h"
#include "categories.h"
#include "comments.h"
#include "mail.h"
#include "random.h"

namespace pzr::dev {
namespace {

using Strings = std::vector<std::string_view>;

constexpr int64_t kDay = 86400;
// Seeded posts are spread over the 35 days before the reference time.
constexpr int64_t kSpan = 35 * kDay;

// ---- members ----

constexpr std::array<std::string_view, 48> kNicks = {
    "henk",       "Sjaak",       "DeKoning",    "mpeg4fan",   "Bassie",       "Adriaan",
    "NachtUil",   "Zwerver",     "kaaskop",     "Tulpje",     "DJ_Stroop",    "Molenaar",
    "Vlieger",    "Fietsbel",    "Dropje",      "Klompie",    "SpotKees",     "Bitmeester",
    "Grachtje",   "Hagelslag",   "Poldergeest", "Stoomboot",  "Zeeuwsmeisje", "Rookworst",
    "Bruintje",   "Duinroos",    "Flapjack",    "Kroket",     "Waddenloper",  "Speculaas",
    "Oliebol",    "Stroopwafel", "Knakworst",   "Bolletje",   "Regenboog",    "Windmolen",
    "Dijkgraaf",  "Stuurman",    "Uitkijk",     "Verkenner",  "Koekoek",      "Zandloper",
    "Boekenwurm", "Pixelaar",    "Bandbreedte", "Nieuwsgier", "Archivaris",   "Spotgids",
};
// These names and kBanned must be spelled as in kNicks: seedMembers sets the flags by comparing
// names, and a name that matches nothing has no effect.
constexpr std::array<std::string_view, 3> kModerators = {"Dijkgraaf", "Uitkijk", "Archivaris"};
constexpr std::string_view kBanned = "Knakworst";

std::string makePassword(Random& rng, size_t index) {
    // Leaves out l, o, I, O, 0 and 1, which are easily mistaken for one another in a printed list.
    static constexpr std::string_view kAlphabet =
        "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static constexpr std::array<std::string_view, 3> kAccents = {"é", "ë", "€"};
    std::string p;
    // All ten characters are single bytes at this point, so the accent may go into any of the 11
    // positions without splitting another character. Members 2, 7, 12 and so on get one.
    for (int i = 0; i < 10; ++i) p += kAlphabet[rng.below(kAlphabet.size())];
    // Some passwords leave ASCII: the request password is computed over Windows-1252.
    if (index % 5 == 2) p.insert(size_t(rng.below(p.size() + 1)), rng.pick(kAccents));
    return p;
}

// Returns the member names in insertion order; earlier names post more.
std::vector<std::string> seedMembers(Database& db, Random& rng, int64_t now) {
    Statement insert(db.handle(),
                     "INSERT INTO Members (Name, Password, Email, Joined, Kudos, Moderator, "
                     "Banned) VALUES (?, ?, ?, ?, ?, ?, ?)");
    std::vector<std::string> names;
    auto add = [&](std::string_view name, const std::string& password) {
        bool moderator =
            std::find(kModerators.begin(), kModerators.end(), name) != kModerators.end();
        // Joined falls 100 to 2099 days before `now`. Multiplying three draws makes small balances
        // common: the mean is about 62, although values run up to just below 500.
        insert.bind(1, name)
            .bind(2, password)
            .bind(3, lowerAscii(name) + "@example.org")
            .bind(4, now - int64_t(100 + rng.below(2000)) * kDay)
            .bind(5, int64_t(500 * rng.unit() * rng.unit() * rng.unit()))
            .bind(6, int64_t(moderator))
            .bind(7, int64_t(name == kBanned))
            .run();
        names.emplace_back(name);
    };
    for (size_t i = 0; i < kNicks.size(); ++i) add(kNicks[i], makePassword(rng, i));
    // The two fixed accounts come last, where the choice of posters reaches least often. They draw
    // no password, but add() still draws their join date and kudos.
    add(kDemoUser, kDemoPassword);
    add(kTestUser, kTestPassword);
    return names;
}

// ---- words for titles ----

const Strings kAdjEn = {"Silent", "Last",     "Broken", "Hidden",  "Golden",  "Dark",
                        "Lost",   "Northern", "Frozen", "Burning", "Crimson", "Endless"};
const Strings kNounEn = {"Harbour", "Road",   "Kingdom", "Promise", "Witness", "Frontier",
                         "Garden",  "Signal", "Empire",  "River",   "Storm",   "Secret"};
const Strings kAdjNl = {"Stille", "Laatste",   "Verloren",  "Gouden", "Donkere",
                        "Koude",  "Eindeloze", "Verborgen", "Rode",   "Oude"};
const Strings kNounNl = {"Haven", "Weg",    "Belofte", "Getuige", "Grens", "Tuin",
                         "Storm", "Rivier", "Polder",  "Zomer",   "Winter"};
const Strings kFirstNames = {"Anouk", "Marco", "Linda", "Jan",   "Ilse", "Guus",
                             "Sanne", "Frans", "Ruben", "Elske", "Bram", "Miss Ella"};
const Strings kLastNames = {"de Vries", "Jansen",   "Bakker", "Visser",  "Smit", "Mulder",
                            "de Boer",  "Hendriks", "Dekker", "Brouwer", "Kok",  "van Dijk"};
const Strings kGames = {"Star Legion",   "Race Kampioen",       "Kasteel Avontuur",
                        "Dark Frontier", "Voetbal Manager",     "Puzzle Quest",
                        "Sky Commander", "Boerderij Simulator", "Street Racer",
                        "Dragon Saga",   "Tunnel Rats",         "Polder Tycoon"};
// Suffixes are appended without a separator, so they bring their own space or colon; the empty one
// leaves the name bare.
const Strings kGameSuffixes = {"", " 2", " II", ": The Return", " Deluxe", " Gold Edition"};
const Strings kApps = {"PixelStudio",  "UsenetGrabber", "DiskDokter",   "MediaSpeler",
                       "BrandMeester", "FotoFix",       "NetWacht",     "Archief Plus",
                       "CodecPakket",  "RouteVinder",   "SysteemTuner", "VirusVrij"};
const Strings kAppEditions = {"", " Pro", " Deluxe", " Portable", " Home", " Server"};
const Strings kReleaseGroups = {"NLKRO", "SPOTNL", "DUTCH", "POLDER", "HAVEN", "MOLEN"};
const Strings kWallpaperThemes = {"Natuur", "Auto's", "Ruimte", "Steden", "Dieren", "Zee"};

// Titles that exercise escaping and encoding along the whole way: quotes, semicolons,
// LIKE wildcards, markup, "é" and "€" (which Windows-1252 has, at 0xE9 and 0x80).
const Strings kTrickyTitles = {
    "Café \"De Gouden Leeuw\"; seizoen 1",
    "Prijs: €9,99 – 'speciale' editie",
    "Robert'); DROP TABLE PZRPosts;--",
    "Crème brûlée & <b>chocolade</b> \"live\"",
    "Één nacht in Zürich; 100% \"echt\" _compleet_",
    "Weekend voor € 0,- ('gratis'); deel 2",
};

// Indexed by category, like the other tables of kCategoryCount entries: 0 films and pictures, 1
// audio, 2 games, 3 applications.
const std::array<Strings, kCategoryCount> kTags = {{
    {"NL", "Retail", "Remastered", "Director's Cut", "Extended", "Complete"},
    {"320", "Vinyl rip", "Top 40", "Live", "Remaster", "Single"},
    {"Multi5", "NL", "Update", "PAL", "Complete"},
    {"Portable", "Multilingual", "NL", "Freeware", "x64"},
}};
const std::array<Strings, kCategoryCount> kSentences = {{
    {"Prachtige kwaliteit, met dank aan de uploader.", "Alles compleet, met PAR2-bestanden.",
     "Nederlandse ondertitels zitten erbij.", "Beeld en geluid zijn prima in orde."},
    {"Rechtstreeks van de cd geript.", "Inclusief hoesjes en tracklijst.",
     "Gecontroleerd op fouten, alles speelt.", "Een aanrader voor elke liefhebber."},
    {"Getest, werkt zonder problemen.", "Inclusief de laatste update.",
     "Installeren en spelen maar.", "Nederlandstalige handleiding erbij."},
    {"Getest op een schone installatie.", "Inclusief handleiding.",
     "Nieuwste versie van de makers.", "Werkt ook vanaf een USB-stick."},
}};
const std::array<std::string_view, kCategoryCount> kLinkBases = {
    "https://film.example.org/titel/", "http://muziek.example.org/album/",
    "https://games.example.net/spel/", "http://software.example.com/download/"};

// Newsgroup name parts that fit a category (matched against the dot-separated parts).
const std::array<Strings, kCategoryCount> kGroupWords = {{
    {"movies", "divx", "xvid", "hdtv", "x264", "dvd", "dvdr", "bluray", "tv", "multimedia",
     "documentaries", "cartoons", "anime", "teevee", "boneless", "pictures", "wallpaper", "nl"},
    {"sounds", "mp3", "flac", "lossless", "radio", "music", "audiobooks"},
    {"games", "xbox", "wii", "console", "ps3", "nintendo", "ds", "image"},
    {"apps", "mac", "linux", "image", "e-book", "technical"},
}};

// ---- code choice ----

const std::array<int, kCategoryCount> kCategoryWeights = {50, 25, 10, 15};
// Weights of group "a" (the format or platform) per category.
const std::array<std::vector<int>, kCategoryCount> kFormatWeights = {{
    {20, 3, 3, 12, 5, 3, 6, 1, 2, 25, 8},
    {50, 3, 2, 2, 6, 2, 5, 2, 15},
    {45, 3, 2, 2, 8, 5, 3, 10, 2, 2, 8, 8, 8, 1},
    {70, 12, 10, 1, 4, 3},
}};
// The position in these lists is the code value and the number its weight. Here value 3 has 30 of
// 75 in total, so two films in five get it.
const std::vector<int> kMovieSources = {2, 2, 2, 30, 20, 5, 4, 5, 2, 3};
const std::vector<int> kMovieSubtitles = {20, 25, 20, 10, 5, 3, 12, 5};
const std::vector<int> kAudioSources = {50, 10, 15, 5, 5, 8};
// Value 8 has weight 0 because chooseCodes assigns it itself, to lossless audio.
const std::vector<int> kBitrates = {20, 1, 1, 5, 3, 15, 10, 35, 0, 2};
const std::vector<int> kGameFormats = {40, 15, 15, 10, 5};
// The weights add up to 100: about 5 posts in 100 start out deleted (-2) and 55 get status 0.
const std::vector<int> kStatusWeights = {5, 3, 55, 22, 10, 5};  // -2 .. 3

// Distinct values of one group, at least one and at most `most`.
std::vector<int> distinctValues(Random& rng, int groupSize, int most, int skipFrom = -1,
                                int skipTo = -1) {
    std::vector<int> pool;
    // Values from skipFrom to skipTo, both included, stay out of the pool. The defaults of -1 skip
    // nothing. At least one value must remain, since one is drawn in any case.
    for (int v = 0; v < groupSize; ++v)
        if (v < skipFrom || v > skipTo) pool.push_back(v);
    int count = 1 + int(rng.below(uint64_t(std::min<int>(most, int(pool.size())))));
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        // A shuffle that stops after `count` steps: slot i receives a random value from those not
        // yet taken, so nothing repeats and no draw has to be retried.
        size_t j = i + size_t(rng.below(pool.size() - i));
        std::swap(pool[i], pool[j]);
        out.push_back(pool[i]);
    }
    // Ascending order, so the codes of a group appear sorted in the Tags text.
    std::sort(out.begin(), out.end());
    return out;
}

// One post's codes per group ("a".."d"); group "a" always holds exactly one value.
using Codes = std::array<std::vector<int>, kGroupCount>;

Codes chooseCodes(Random& rng, int cat) {
    // Groups that a case does not set stay empty: games have no values in the fourth, applications
    // none in the third and fourth. The naming functions index the first value of a group
    // directly, so they may do that only for groups set here.
    Codes c;
    int format = int(rng.weighted(kFormatWeights[cat]));
    c[0] = {format};
    switch (cat) {
        case 0:
            c[1] = {int(rng.weighted(kMovieSources))};
            c[2] = {int(rng.weighted(kMovieSubtitles))};
            c[3] = distinctValues(rng, kGroupSizes[0][3], 3, 23, 26);  // no adult genres
            break;
        case 1: {
            c[1] = {int(rng.weighted(kAudioSources))};
            // These are the WAV, Lossless, APE and FLAC entries of audioNaming. Bitrate 8 has an
            // empty label there, so such titles show no rate.
            bool lossless = format == 2 || format == 4 || format == 7 || format == 8;
            c[2] = {lossless ? 8 : int(rng.weighted(kBitrates))};
            c[3] = distinctValues(rng, kGroupSizes[1][3], 2);
            break;
        }
        case 2:
            c[1] = {int(rng.weighted(kGameFormats))};
            c[2] = distinctValues(rng, kGroupSizes[2][2], 2);
            break;
        default:
            c[1] = distinctValues(rng, kGroupSizes[3][1], 2);
            break;
    }
    return c;
}

// Format 3 with source 2 and nothing else gives "|a3|b2|". With a bar on both sides of a code, a
// search for "|a1|" does not hit "|a12|".
std::string tagsText(const Codes& codes) {
    std::string out = "|";
    for (int g = 0; g < kGroupCount; ++g)
        for (int v : codes[g]) out += subcategoryCode(g, v) + "|";
    return out;
}

bool has(const std::vector<int>& values, int v) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

bool hasWord(const Strings& words, std::string_view w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

// ---- titles ----

struct Naming {
    std::string title;
    std::string fileBase;  // becomes FName after clean-up
};

// From 1985 up to and including 2009.
std::string year(Random& rng) {
    return std::to_string(1985 + rng.below(25));
}

std::string twoDigits(uint64_t n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02u", unsigned(n % 100));
    return buf;
}

std::string filmName(Random& rng) {
    if (rng.chance(0.5))
        return "The " + std::string(rng.pick(kAdjEn)) + " " + std::string(rng.pick(kNounEn));
    return "De " + std::string(rng.pick(kAdjNl)) + " " + std::string(rng.pick(kNounNl));
}

Naming movieNaming(Random& rng, const Codes& c) {
    // Indexed by the format code without a bounds check, so it needs as many entries as the film
    // row of kFormatWeights, 11 at present. The same holds for the tables in the other naming
    // functions. Entry 5 is empty because pictures return before it is used.
    static const Strings kTech = {"DivX",        "WMV",       "MPEG",         "DVD5 PAL",
                                  "720p",        "",          "1080p BluRay", "HD DVD",
                                  "WMV-HD 720p", "720p x264", "DVD9 PAL"};
    int format = c[0][0];
    if (format == 5) {  // pictures
        std::string theme(rng.pick(kWallpaperThemes));
        std::string n = std::to_string(1 + rng.below(40));
        return {"Wallpapers " + theme + " pack " + n, "Wallpapers " + theme + " Pack " + n};
    }
    std::string name = filmName(rng);
    std::string tech(kTech[size_t(format)]);
    // The note on subtitles goes into the title only; the file base leaves it out.
    std::string subs = has({1, 2, 6}, c[2][0])   ? " NL subs"
                       : has({3, 4, 7}, c[2][0]) ? " ENG subs"
                                                 : "";
    // A series gets an episode such as S03E07, within S01 to S08 and E01 to E22, in the place
    // where a film has its year.
    if (has(c[3], 11)) {  // series
        std::string ep = "S" + twoDigits(1 + rng.below(8)) + "E" + twoDigits(1 + rng.below(22));
        return {name + " " + ep + " " + tech + subs, name + " " + ep + " " + tech};
    }
    std::string y = year(rng);
    return {name + " (" + y + ") " + tech + subs, name + " " + y + " " + tech};
}

Naming audioNaming(Random& rng, const Codes& c) {
    static const Strings kFormats = {"MP3", "WMA", "WAV", "OGG", "Lossless",
                                     "DTS", "AAC", "APE", "FLAC"};
    static const Strings kRates = {"VBR",     "<92kbit", "92kbit",  "128kbit", "160kbit",
                                   "192kbit", "256kbit", "320kbit", "",        ""};
    // The second chance applies to the 60% left by the first, so about 40% are persons, 30%
    // English band names and 30% Dutch ones.
    std::string artist;
    if (rng.chance(0.4))
        artist = std::string(rng.pick(kFirstNames)) + " " + std::string(rng.pick(kLastNames));
    else if (rng.chance(0.5))
        artist =
            "The " + std::string(rng.pick(kAdjEn)) + " " + std::string(rng.pick(kNounEn)) + "s";
    else
        artist = "De " + std::string(rng.pick(kNounNl)) + "band";
    std::string album = has(c[3], 1)
                            ? "Top 40 Hitdossier"
                            : std::string(rng.pick(kAdjEn)) + " " + std::string(rng.pick(kNounEn));
    std::string y = year(rng);
    std::string format(kFormats[size_t(c[0][0])]);
    std::string rate(kRates[size_t(c[2][0])]);
    // Leaves out the space when there is no rate: "FLAC", but "MP3 320kbit".
    std::string tech = rate.empty() ? format : format + " " + rate;
    return {artist + " - " + album + " (" + y + ") [" + tech + "]",
            artist + "-" + album + "-" + y + "-" + format};
}

Naming gameNaming(Random& rng, const Codes& c) {
    static const Strings kPlatforms = {"PC",   "MAC", "Linux", "PSX", "PS2", "PSP", "XBOX",
                                       "X360", "GBA", "NGC",   "NDS", "Wii", "PS3", "PDA"};
    static const Strings kFormats = {"ISO", "Rip", "DVD", "Addon", ""};
    std::string name = std::string(rng.pick(kGames)) + std::string(rng.pick(kGameSuffixes));
    std::string platform(kPlatforms[size_t(c[0][0])]);
    std::string format(kFormats[size_t(c[1][0])]);
    // The chance is drawn only for codes from 3 (PSX) up; for PC, Mac and Linux the && stops
    // before it and the random stream does not move.
    std::string region = c[0][0] >= 3 && rng.chance(0.5) ? " PAL" : "";
    std::string title =
        name + " (" + platform + ")" + (format.empty() ? "" : " " + format) + region;
    // An empty format leaves a space at the end, which fileName turns into a dot and then strips.
    return {title, name + " " + platform + " " + format};
}

Naming appNaming(Random& rng, const Codes& c) {
    static const Strings kPlatforms = {"",        " (Mac OS X)",  " (Linux)",
                                       " (OS/2)", " (Pocket PC)", " (navigatie)"};
    std::string name = std::string(rng.pick(kApps)) + std::string(rng.pick(kAppEditions));
    std::string version = std::to_string(1 + rng.below(9)) + "." + std::to_string(rng.below(10));
    if (rng.chance(0.3)) version += "." + std::to_string(rng.below(20));
    std::string platform(kPlatforms[size_t(c[0][0])]);
    return {name + " " + version + platform, name + " v" + version + platform};
}

// File name from a title: words joined by dots, punctuation dropped; letters outside
// ASCII stay, as posters leave them.
std::string fileName(std::string_view base, std::string_view group) {
    std::string out;
    // "The Silent Road 1999 720p" with group MOLEN becomes "The.Silent.Road.1999.720p-MOLEN". The
    // bytes are read as unsigned char because std::isalnum is undefined for negative values; the
    // test for 0x80 and above lets the bytes of a UTF-8 letter through.
    for (unsigned char ch : base) {
        if (ch == ' ' || ch == '/') {
            // A run of separators gives one dot and leading ones give none: "a / b" becomes "a.b".
            if (!out.empty() && out.back() != '.') out += '.';
        } else if (std::isalnum(ch) || ch >= 0x80 || ch == '-' || ch == '_' || ch == '.') {
            out += char(ch);
        }
    }
    while (!out.empty() && out.back() == '.') out.pop_back();
    return out + "-" + std::string(group);
}

// ---- newsgroups ----

std::vector<std::vector<int64_t>> groupsByCategory(const std::vector<Newsgroup>& newsgroups) {
    // A group can land in several lists: one with the part "image" counts for games and for
    // applications.
    std::vector<std::vector<int64_t>> out(kCategoryCount);
    for (int cat = 0; cat < kCategoryCount; ++cat) {
        for (const Newsgroup& g : newsgroups) {
            // Whole parts are compared, so "ds" does not match a group with the part "sounds".
            bool fits = false;
            for (const std::string& part : split(g.name, '.'))
                fits = fits || hasWord(kGroupWords[cat], part);
            if (fits) out[cat].push_back(g.id);
        }
        // A category without a match takes the whole list, so its posts still get a group unless
        // there are no newsgroups at all.
        if (out[cat].empty())
            for (const Newsgroup& g : newsgroups) out[cat].push_back(g.id);
    }
    return out;
}

std::string groupsText(Random& rng, const std::vector<int64_t>& pool) {
    if (pool.empty()) return "";
    std::vector<int64_t> chosen;
    uint64_t count = 1 + rng.below(std::min<uint64_t>(3, pool.size()));
    while (chosen.size() < count) {  // bounded: count <= pool size, values distinct
        int64_t id = rng.pick(pool);
        if (!std::count(chosen.begin(), chosen.end(), id)) chosen.push_back(id);
    }
    // Picking 34 and then 12 gives "|12|34|", whatever the order of the draws.
    std::sort(chosen.begin(), chosen.end());
    std::string out = "|";
    for (int64_t id : chosen) out += std::to_string(id) + "|";
    return out;
}

// Most posts come with PAR2 blocks; some with none at all, some with PAR2 but no blocks yet,
// so that the first uploader picks the block size. By number, so the random stream stays.
constexpr const char* kParPolicies = R"sql(
UPDATE Posts SET ParType = 1, Pars = 0, BlockSize = 0 WHERE ID % 9 = 0;
UPDATE Posts SET Pars = 0 WHERE ID % 9 <> 0 AND ID % 5 = 0;
UPDATE Posts SET Pars = 5 + ID % 60 WHERE ID % 9 <> 0 AND ID % 5 <> 0;
)sql";

// The demo account posted a few of the recent posts (counted back from the newest, which
// has its own showcase thread), one of them deleted with a reason, so its own-posts list
// is not empty. The comment seeder gives them comments, kudos and PAR entries.
void giveDemoPosts(Database& db) {
    // Row offsets, where 0 is the newest post, paired by position with the statuses below. In a
    // small database an offset can pass the end: with 10 posts, offset 14 finds no ID and that
    // update changes nothing.
    constexpr std::array<int64_t, 4> kFromNewest = {2, 5, 9, 14};
    constexpr std::array<int64_t, 4> kStatuses = {1, 0, 2, -2};
    Statement change(db.handle(),
                     "UPDATE Posts SET Poster = ?1, Status = ?2, Reason = ?3 WHERE ID = "
                     "(SELECT ID FROM Posts ORDER BY ID DESC LIMIT 1 OFFSET ?4)");
    for (size_t i = 0; i < kFromNewest.size(); ++i)
        change.bind(1, kDemoUser)
            .bind(2, kStatuses[i])
            .bind(3, kStatuses[i] == -2 ? "Per ongeluk twee keer aangemeld." : "")
            .bind(4, kFromNewest[i])
            .run();
}

}  // namespace

// The pools are worked out once here, so making a post only picks from them. The order of
// `posters` matters, because make() favours the front.
PostMaker::PostMaker(std::vector<std::string> posters, const std::vector<Newsgroup>& newsgroups)
    : posters_(std::move(posters)), groupPools_(groupsByCategory(newsgroups)) {}

// Keeps no state of its own: what varies comes from the generator and the arguments. That lets
// seedDatabase share one stream among all posts while addPosts starts one per post.
PostRow PostMaker::make(Random& rng, int64_t index, int64_t id, int64_t stamp, int64_t now) const {
    PostRow p;
    p.id = id;
    p.stamp = stamp;
    p.cat = int64_t(rng.weighted(kCategoryWeights));
    const int cat = int(p.cat);
    Codes codes = chooseCodes(rng, cat);
    Naming naming = cat == 0   ? movieNaming(rng, codes)
                    : cat == 1 ? audioNaming(rng, codes)
                    : cat == 2 ? gameNaming(rng, codes)
                               : appNaming(rng, codes);
    // The name is replaced after its draws were made, so the stream for later fields stays the
    // same. Posts 3, 100 and 197 get the first three titles, and post 585 starts again at the
    // first.
    if (index % 97 == 3) {
        std::string_view tricky = kTrickyTitles[size_t(index / 97) % kTrickyTitles.size()];
        naming = {std::string(tricky), std::string(tricky)};
    }
    p.status = int64_t(rng.weighted(kStatusWeights)) - 2;
    p.updated = stamp;
    // Deleted posts and about 35% of the others get an Updated between the stamp and `now`, both
    // included. The max() matters when the stamp lies after `now`: a negative difference would
    // turn into a huge unsigned range.
    if (p.status == -2 || rng.chance(0.35))
        p.updated += int64_t(rng.below(uint64_t(std::max<int64_t>(now - stamp, 0)) + 1));
    // Multiplying two draws favours the front of the list: with 50 names, two draws of 0.5 give
    // index 12. Both are below 1, so the index stays in range.
    p.poster = posters_.empty()
                   ? std::string(kDemoUser)
                   : posters_[size_t(double(posters_.size()) * rng.unit() * rng.unit())];
    p.tag = rng.chance(0.45) ? std::string(rng.pick(kTags[cat])) : "";
    p.fname = fileName(naming.fileBase, rng.pick(kReleaseGroups));
    p.link = std::string(kLinkBases[cat]) + std::to_string(100000 + rng.below(900000));
    p.groups = groupsText(rng, groupPools_[cat]);
    p.scat = codes[0][0];
    // Mostly low ratings: the values stay below 200 and their mean is about 25.
    p.rating = int64_t(200 * rng.unit() * rng.unit() * rng.unit());
    p.tags = tagsText(codes);
    p.title = naming.title;
    p.description = "[b]" + naming.title + "[/b]\n" + std::string(rng.pick(kSentences[cat]));
    return p;
}

// Prepared once and bound anew for each post. The columns must stay in the order of the numbers in
// insert(); those not named here take the table's defaults.
PostWriter::PostWriter(Database& db)
    : insert_(db.handle(),
              "INSERT INTO Posts (ID, Status, FName, Title, Poster, Link, Stamp, Groups, Cat, "
              "SCat, Updated, Rating, Tags, Tag, Description) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") {}

void PostWriter::insert(const PostRow& p) {
    insert_.bind(1, p.id)
        .bind(2, p.status)
        .bind(3, p.fname)
        .bind(4, p.title)
        .bind(5, p.poster)
        .bind(6, p.link)
        .bind(7, p.stamp)
        .bind(8, p.groups)
        .bind(9, p.cat)
        .bind(10, p.scat)
        .bind(11, p.updated)
        .bind(12, p.rating)
        .bind(13, p.tags)
        .bind(14, p.tag)
        .bind(15, p.description)
        .run();
}

void seedDatabase(Database& db, const SeedSettings& settings,
                  const std::vector<Newsgroup>& newsgroups) {
    Random rng(settings.seed);
    const int64_t now = settings.now;
    // Comes before the transaction because SQLite does not change this setting inside one. It
    // skips waiting for the disk, which fits the way main seeds: into a temporary file that gets
    // its real name only after this function has finished.
    db.exec("PRAGMA synchronous = OFF");
    Transaction transaction(db);
    db.createSchema();
    // Read again later: main takes the seed and the reference time from here to add comments or
    // mail to an older database, and addPosts derives its streams from the seed.
    db.setMeta("seed", std::to_string(settings.seed));
    db.setMeta("posts", std::to_string(settings.posts));
    db.setMeta("now", std::to_string(now));

    Statement group(db.handle(), "INSERT INTO Newsgroups (ID, Name) VALUES (?, ?)");
    for (const Newsgroup& g : newsgroups) group.bind(1, g.id).bind(2, g.name).run();

    // seedMembers runs while the arguments are evaluated, so its draws come before those of the
    // first post.
    PostMaker maker(seedMembers(db, rng, now), newsgroups);
    db.markRestrictedPosters();
    PostWriter writer(db);
    const int64_t start = now - kSpan;
    // With 5000 posts a slot lasts 604.8 seconds. Zero posts would divide by zero, so the slot is
    // then 0 and the loop below does not run.
    const double slot = settings.posts > 0 ? double(kSpan) / double(settings.posts) : 0;
    int64_t id = 200000;
    for (int64_t i = 0; i < settings.posts; ++i) {
        // Numbers rise by 1 to 3, so they have gaps and the highest ID does not tell how many
        // posts there are.
        id += 1 + int64_t(rng.below(3));
        // One stamp per slot keeps the stamps rising with the IDs.
        int64_t stamp = start + int64_t((double(i) + rng.unit()) * slot);
        writer.insert(maker.make(rng, i, id, stamp, now));
    }
    db.exec(kParPolicies);
    // Has to come before the comments, which are also given to the posts that change hands here.
    giveDemoPosts(db);
    // Takes the seed itself instead of `rng`, so main can run it on an older database without
    // repeating the draws for members and posts.
    seedComments(db, settings.seed, now);
    seedMail(db, now);
    // Schema, settings and rows appear together; an exception before this point leaves none of
    // them.
    transaction.commit();
}

}  // namespace pzr::dev
