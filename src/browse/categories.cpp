/*
 * Holds the fixed category vocabulary as tables indexed by position, with the lookups on them. A
 * category number picks a row, a group number a list in that row, and a value number a name; a
 * filter code such as "a3" is the same group and value pair written as text. A group's list for
 * display is gathered through the range-checked name lookup and then sorted by name, so each entry
 * carries its value number along. The tables are constant and the functions keep no state.
 */
#include "browse/categories.h"

#include <algorithm>

#include "base/text.h"

namespace pzr {

const CatNameTable CatNames = {"Beeld", "Geluid", "Spelletjes", "Applicaties"};

// Rows follow the order of CatNames. A category with fewer groups is padded with empty names at
// the end, and "Tag" stands right after its last named group, which is how tagGroup finds it.
const GroupNameTable GroupNames = {{
    {"Formaat", "Bron", "Ondertitels", "Genre", "Tag"},
    {"Formaat", "Bron", "Bitrate", "Genre", "Tag"},
    {"Platform", "Formaat", "Genre", "Tag", ""},
    {"Platform", "Genre", "Tag", "", ""},
}};

// A name's position is its value number, and the codes in filter definitions refer to it: "d27" in
// the first category is "Anders", the 28th genre. Inserting, removing or reordering a name would
// change the meaning of those codes, so a new name belongs at the end of its list. Slots left out
// become empty views; the longest list, the genres of "Beeld", fills 34 of the 36.
const SubCatNameTable SubCatNames = {{
    // Beeld
    {{
        {"DivX", "WMV", "MPG", "DVD5", "HD Overig", "Afbeeldingen", "Blu-ray", "HD DVD", "WMVHD",
         "x264HD", "DVD9"},
        {"CAM", "(S)VCD", "Promo", "Retail", "TV", "Anders", "Satelliet", "R5", "Telecine",
         "Telesync"},
        {"Geen", "Nederlands (extern)", "Nederlands (ingebakken)", "Engels (extern)",
         "Engels (ingebakken)", "Anders", "Nederlands (instelbaar)", "Engels (instelbaar)"},
        {"Actie",
         "Avontuur",
         "Animatie",
         "Cabaret",
         "Komedie",
         "Misdaad",
         "Documentaire",
         "Drama",
         "Familiefilm",
         "Fantasiefilm",
         "Film Noir",
         "TV Shows/Series",
         "Horror",
         "Muziek",
         "Musical",
         "Mysterie",
         "Romantiek",
         "Science Fiction",
         "Sport",
         "Korte film",
         "Thriller",
         "Oorlog",
         "Western",
         "Erotiek (hetero)",
         "Erotiek (gay mannen)",
         "Erotiek (gay vrouwen)",
         "Erotiek (bi)",
         "Anders",
         "Asian",
         "Anime",
         "Cover",
         "Comics & Strips",
         "Cartoon",
         "Kinderfilm"},
        {},
    }},
    // Geluid
    {{
        {"MP3", "WMA", "WAV", "OGG", "Lossless", "DTS", "AAC", "APE", "Flac"},
        {"CD", "Radio", "Eigen compilatie", "DVD", "Anders", "Vinyl"},
        {"variabele bitrate", "lager dan 92 kbit", "092 kbit", "128 kbit", "160 kbit", "192 kbit",
         "256 kbit", "320 kbit", "Lossless", "Anders"},
        {"Blues/Folk",     "Compilaties/Box sets",
         "Cabaret",        "Dance",
         "Diversen",       "Hardcore/Hardstyle",
         "Internationaal", "Jazz",
         "Kinder/jeugd",   "Klassiek",
         "Kleinkunst",     "Nederlands",
         "New Age",        "Pop",
         "R&B/Soul",       "Rap/Hip Hop",
         "Reggae",         "Religieus",
         "Rock",           "Soundtracks/Musical",
         "Anders",         "Jumpstyle",
         "Asian",          "Disco",
         "Oldskool",       "Metal",
         "Country"},
        {},
    }},
    // Spelletjes
    {{
        {"Windows", "Macintosh", "Linux", "Playstation (PSX)", "Playstation 2 (PS2)",
         "Playstation Portable (PSP)", "XBox", "XBox 360", "Gameboy Advance", "Gamecube",
         "Nintendo DS", "Nintendo Wii", "Playstation 3 (PS3)", "PDA"},
        {"ISO", "Rip", "DVD", "Addon", "Anders"},
        {"Actie", "Avontuur", "Strategie", "Rollenspel", "Simulatie", "Race", "Vliegen",
         "First Person Shooter", "Platform", "Sport", "Kinder/jeugd", "Puzzel", "Anders"},
        {},
        {},
    }},
    // Applicaties
    {{
        {"Windows", "Macintosh", "Linux", "OS2", "PDA", "Navigatiesystemen"},
        {"Audio bewerking",
         "Video bewerking",
         "Grafisch design",
         "CD/DVD Tools",
         "Media spelers",
         "Rippers & Encoders",
         "Plugins",
         "Database tools",
         "Email software",
         "Fotobewerking",
         "Screensavers",
         "Skin software",
         "Drivers",
         "Browsers",
         "Download managers",
         "File sharing",
         "Usenet software",
         "RSS Readers",
         "FTP Software",
         "Firewalls",
         "Antivirus software",
         "Antispyware software",
         "Optimalisatie software",
         "Beveiligings software",
         "Systeemsoftware",
         "Anders"},
        {},
        {},
        {},
    }},
}};

std::string_view catName(int cat) {
    return cat >= 0 && cat < kCatCount ? CatNames[cat] : std::string_view();
}

// An empty result has two causes that the caller cannot tell apart: an index out of range, or a
// slot without a name, such as value 11 of group 0 in "Beeld".
std::string_view subCatName(int cat, int group, int value) {
    if (cat < 0 || cat >= kCatCount || group < 0 || group >= kGroupCount || value < 0 ||
        value >= kValueCount)
        return {};
    return SubCatNames[cat][group][value];
}

// The category is tested inside the loop, so one out of range matches nothing and ends in -1. A
// caller must rule out -1 before using the result as an index.
int tagGroup(int cat) {
    for (int g = 0; g < kGroupCount; ++g)
        if (cat >= 0 && cat < kCatCount && GroupNames[cat][g] == "Tag") return g;
    return -1;
}

// Nothing is checked here: the group has to be small enough to give a letter. The number is not
// padded, so codes sorted as text would put "a10" before "a2".
std::string subCatCode(int group, int value) {
    return std::string(1, char('a' + group)) + std::to_string(value);
}

std::vector<GroupValue> groupValues(int cat, int group) {
    std::vector<GroupValue> values;
    for (int v = 0; v < kValueCount; ++v)
        if (std::string_view name = subCatName(cat, group, v); !name.empty())
            values.push_back({v, std::string(name), false});
    // After this sort the position in the list no longer equals the value number, so `value` must
    // be used to build a code. In group 1 of "Beeld", "(S)VCD" (value 1) comes first, then
    // "Anders" (5), then "CAM" (0).
    std::stable_sort(values.begin(), values.end(), [](const GroupValue& a, const GroupValue& b) {
        return lowerAscii(a.name) < lowerAscii(b.name);
    });
    return values;
}

}  // namespace pzr
