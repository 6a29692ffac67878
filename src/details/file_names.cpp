/*
 * Builds the names of a post's files from a base name, a numbering scheme and the FileNaming
 * values, and turns group numbers into group names. MakeFilename does the numbering, and
 * MakeFileStatus puts its result, escaped by htmlText, into the cells of one table row.
 * ParseGroups stands apart from both. Nothing is kept between calls.
 */
#include "details/file_names.h"

#include <cstdio>

#include "base/text.h"
#include "store/cache_tables.h"

namespace pzr {
namespace {

// The width is a minimum: padded(3, 2) gives "03", while padded(100, 2) gives "100" uncut.
std::string padded(int64_t n, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", digits, static_cast<long long>(n));
    return buf;
}

}  // namespace

std::string MakeFilename(std::string_view base, int index, int scheme, const FileNaming& naming) {
    const std::string b(base);
    if (naming.Files == "1" && scheme == 3) return b + ".zip";
    const auto first = parseInteger(naming.FStart);
    const int64_t start = first && *first != 0 ? *first : 1;
    // With a start of 1, n equals the index; an FStart of "5" turns index 0 into n = 4.
    const int64_t n = start + index - 1;
    switch (scheme) {
        case 1: {
            if (n == 0) return b + ".rar";
            const char letters[] = "rstuvw";
            // Each letter covers a hundred volumes: n = 1 gives ".r00", 100 gives ".r99" and 101
            // gives ".s00". The letters end at w, so from there the number grows instead: n = 601
            // gives ".w100".
            const int64_t hundred = n <= 0 ? 0 : std::min<int64_t>((n - 1) / 100, 5);
            const int64_t k = n - 100 * hundred;
            return b + "." + letters[hundred] +
                   (k <= 10 ? padded(k - 1, 2) : std::to_string(k - 1));
        }
        case 2:
            if (n == 0) return b + ".ace";
            if (n <= 10) return b + ".c0" + std::to_string(n - 1);
            if (n <= 100) return b + ".c" + std::to_string(n - 1);
            return b + "." + std::to_string(n - 1);
        case 3: {
            std::string name = b;
            const std::string number = padded(n + 1, 2);
            // Five asterisks in the base mark the place of the number; without them it goes in
            // front, so base "x" with n = 0 gives "01x.zip".
            if (size_t p = name.find("*****"); p != std::string::npos)
                name.replace(p, 5, number);
            else
                name.insert(0, number);
            return name + ".zip";
        }
        case 4:
            return b + "." + padded(n + 1, 3);
        case 5:
            // The title is picked by n, not by index, so FStart shifts the track list too.
            if (naming.tracks && n >= 0 && n < int64_t(naming.tracks->size()))
                return (*naming.tracks)[size_t(n)];
            return "Onbekende bestandsnaam";
        case 6:
            return b + ".part" + padded(n + 1, 2) + ".rar";
        default:
            return {};
    }
}

PageText MakeFileStatus(bool plainRow, std::string_view base, int scheme, int index,
                        const PageText& cache, const FileNaming& naming) {
    const PageText open = plainRow ? PageText("<td>") : PageText("<td bgcolor=#EEEEEE>");
    return open + "<img src=\"" + cache + "empty.gif\"></td>" + open +
           "<span style=\"color:#444444\">" + htmlText(MakeFilename(base, index, scheme, naming)) +
           "</span></td>" + open + "<span style=\"color:#444444\"></span></td>";
}

std::vector<std::string> ParseGroups(std::string_view groups,
                                     const std::vector<GroupEntry>& table) {
    std::vector<std::string> names;
    for (const std::string& part : split(groups, '|'))
        for (const GroupEntry& g : table)
            if (g.id == part) {
                // The first entry with this number wins. An unknown number adds nothing, and a
                // number listed twice adds its name twice.
                names.push_back(g.name);
                break;
            }
    if (names.empty()) names.push_back("Groepen onbekend");
    return names;
}

}  // namespace pzr
