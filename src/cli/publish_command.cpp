/*
 * Builds a PostDraft from command-line options and submits it through a Publisher, as a new post
 * or, with --edit, on top of the values loaded from an existing one. The options are first
 * gathered in a multimap, so unknown and repeated names are refused before the profile is opened;
 * their values are checked after that. The order of those checks matters: the category is set
 * before the subcategory and the ticks, which are both looked up within it. An option that is not
 * given leaves the draft's value as it was.
 */
#include "cli/publish_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "base/codec.h"
#include "base/files.h"
#include "base/text.h"
#include "browse/categories.h"
#include "browse/list_row.h"
#include "cli/console_ui.h"
#include "cli/open_profile.h"
#include "client/client.h"
#include "publish/post_form.h"
#include "store/cache_tables.h"

namespace pzr {

const char kPublishUsage[] =
    "       pzr-cli [--home MAP] publish --title TITEL --category 0-3 --subcategory NR --scheme "
    "1-6\n"
    "                                (--name NAAM --files N | --playlist BESTAND) --group GROEP "
    "...\n"
    "                                [--tick b2 ...] [--link URL] [--picture URL] [--tag TAG]\n"
    "                                [--description TEKST] [--edit ID]\n";

namespace {

int usage() {
    std::fprintf(stderr, "gebruik:\n%s", kPublishUsage);
    return 64;
}

// Both bounds are inclusive. Text that is no integer gives the same nullopt as a value out of
// range, so callers have one failure to handle.
std::optional<int> number(const std::string& text, int low, int high) {
    const auto n = parseInteger(text);
    if (!n || *n < low || *n > high) return std::nullopt;
    return int(*n);
}

}  // namespace

int runPublish(const std::filesystem::path& home, const std::vector<std::string>& args) {
    std::multimap<std::string, std::string> options;
    // Names stand at even positions and values at odd ones. Only names are tested for the dashes,
    // so a title may start with them; a last name without a value gives the usage text.
    for (size_t i = 0; i < args.size(); i += 2) {
        if (!args[i].starts_with("--") || i + 1 >= args.size()) return usage();
        options.emplace(args[i].substr(2), args[i + 1]);
    }
    static const char* kKnown[] = {"title",   "category", "subcategory", "scheme", "name",
                                   "files",   "playlist", "group",       "tick",   "link",
                                   "picture", "tag",      "description", "edit"};
    // Only group and tick may be repeated. The others are read through one(), which gives a single
    // value and would silently pass over a second.
    for (const auto& [key, value] : options)
        if (std::find_if(std::begin(kKnown), std::end(kKnown),
                         [&](const char* k) { return key == k; }) == std::end(kKnown) ||
            (key != "group" && key != "tick" && options.count(key) > 1))
            return usage();
    // The pointer leads into options, which must not change while it is used. Null means the
    // option was not given; an empty value is still a value and overwrites the draft's.
    auto one = [&](const char* key) -> const std::string* {
        const auto it = options.find(key);
        return it == options.end() ? nullptr : &it->second;
    };

    ConsoleUi ui(true);
    Client client(home, ui, windowProgramHash());
    if (!openProfile(client)) return 2;
    Publisher publisher(client.requests(), ui, &client.profile());

    PostDraft d;
    // Loading comes before the other options, because it replaces the whole draft and would wipe
    // out what they had set.
    if (const std::string* edit = one("edit")) {
        const auto id = number(*edit, 1, INT32_MAX);
        if (!id) return usage();
        auto loaded = client.loadOwnPost(*id, publisher);
        if (!loaded) return ui.loginRefused() ? 3 : 1;
        d = std::move(*loaded);
    }
    if (const auto* v = one("title")) d.title = *v;
    if (const auto* v = one("category")) {
        const auto n = number(*v, 0, kCatCount - 1);
        if (!n) return usage();
        d.category = *n;
    }
    if (const auto* v = one("subcategory")) {
        const auto n = number(*v, 0, kValueCount - 1);
        // A number within range can still lack a name in this category, and an empty name counts
        // as unknown. With --edit and no --category the loaded category is the one searched.
        if (!n || subCatName(d.category, 0, *n).empty()) return usage();
        d.subcategory = *n;
    }
    if (const auto* v = one("scheme")) {
        const auto n = number(*v, 1, 6);
        if (!n) return usage();
        d.scheme = *n;
    }
    if (const auto* v = one("name")) d.baseName = *v;
    if (const auto* v = one("files")) {
        const auto n = number(*v, 1, kMaxFiles);
        if (!n) return usage();
        d.files = *n;
    }
    if (const auto* v = one("playlist")) {
        const auto text = readFile(*v);
        if (!text) {
            printLine(stderr, "De playlist kan niet worden gelezen: " + *v);
            return 1;
        }
        d.tracks = readPlaylist(decodeLegacyText(*text));
    }
    if (options.count("tick")) {
        // Ticks given here replace the loaded ones as a whole; they are not added to them.
        d.ticks = {};
        for (auto [it, end] = options.equal_range("tick"); it != end; ++it) {
            const std::string& t = it->second;
            // A tick is a letter and a number. For "c4" the letter has index 1, so 4 is looked up
            // in group 2 of the category and stored in ticks[1]; group 0 is the subcategory's own.
            const char* letters = "bcd";
            const char* g = t.empty() ? nullptr : std::strchr(letters, t[0]);
            const auto n = number(t.substr(std::min<size_t>(1, t.size())), 0, kValueCount - 1);
            // An empty tick leaves g null, and strchr also finds the string's closing null
            // character, hence the test of *g as well.
            if (!g || !*g || !n || subCatName(d.category, int(g - letters) + 1, *n).empty())
                return usage();
            d.ticks[size_t(g - letters)].push_back(*n);
        }
    }
    if (options.count("group")) {
        d.groups.clear();
        for (auto [it, end] = options.equal_range("group"); it != end; ++it) {
            std::string id;
            // The id must match exactly, the name in any ASCII case; what is stored is the id. The
            // loop does not stop at a match, so the last one in the table counts.
            for (const GroupEntry& g : client.tables().GroupTable)
                if (g.id == it->second || equalsIgnoreCaseAscii(g.name, it->second)) id = g.id;
            if (id.empty()) {
                printLine(stderr, "Onbekende nieuwsgroep: " + it->second);
                return 64;
            }
            d.groups.push_back(id);
        }
    }
    if (const auto* v = one("link")) d.webLink = *v;
    if (const auto* v = one("picture")) d.image = *v;
    if (const auto* v = one("tag")) d.tag = plainPostTag(*v);
    // As the form's text box holds it.
    if (const auto* v = one("description")) d.description = cutUtf8(*v, kMaxDescription);

    // Progress text goes to stderr, so that stdout carries nothing but the number and can be read
    // by a script.
    const PublishOutcome outcome =
        publisher.submit(d, {[](const std::string& s) { printLine(stderr, trim(s)); }, {}, {}});
    if (ui.loginRefused()) return 3;
    if (outcome != PublishOutcome::Done) return 1;
    printLine(stdout, std::to_string(d.editing));
    return 0;
}

}  // namespace pzr
