/*
 * Prints the post list by driving the same Browser a window uses, with a HeadlessBrowseView to
 * receive the result. The arguments are first reduced to one selection, which is then carried out
 * as a click, a search or a button would be, and the view's header and rows are printed. The order
 * in runList matters: the profile must be open, the view attached and the tree made before a node
 * can be looked up. With --sql the browser's last query is printed in place of the rows.
 */
#include "cli/list_command.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "browse/browser.h"
#include "browse/headless_view.h"
#include "cli/console_ui.h"
#include "cli/open_profile.h"
#include "client/client.h"

namespace pzr {

const char kListUsage[] =
    "       pzr-cli [--home MAP] list [--node NAAM [--search TEKST] | --search TEKST | "
    "--group NAAM | --new] [--sql]\n"
    "  --node NAAM     een knoop van de boom: \"Overzicht\" (standaard), \"Beeld\", \"Beeld > "
    "DivX\"\n"
    "  --search TEKST  zoeken met \"doorzoek lokaal\" (in de gekozen knoop)\n"
    "  --group NAAM    een nieuwsgroep uit de groepenlijst\n"
    "  --new           de knop \"Nieuw\"\n"
    "  --sql           toon de query en de waarden in plaats van de lijst\n";

namespace {

// What value holds follows from kind: a node path, a group name or a search text; New does not use
// it. The defaults make a bare "list" show the overview.
struct ListArgs {
    enum class Kind { Node, Group, Search, New } kind = Kind::Node;
    std::string value = "Overzicht";
    std::string node;  // chosen before a search
    bool sql = false;
};

// At most one of --group, --search and --new may be given. --node is kept apart from that count
// because it can accompany a search. An empty result means bad arguments.
std::optional<ListArgs> parseArgs(const std::vector<std::string>& args) {
    ListArgs a;
    int selections = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--sql") {
            a.sql = true;
            continue;
        }
        // Once a node is named, a second --node fails this test and ends in the refusing branch
        // below, as does a --node with no word after it.
        if (arg == "--node" && a.node.empty() && i + 1 < args.size()) {
            a.node = args[++i];  // alone, or with --search
            continue;
        }
        if (arg == "--new") {
            a.kind = ListArgs::Kind::New;
        } else if ((arg == "--group" || arg == "--search") && i + 1 < args.size()) {
            a.kind = arg == "--group" ? ListArgs::Kind::Group : ListArgs::Kind::Search;
            a.value = args[++i];
        } else {
            return std::nullopt;
        }
        // Repeats count too, so "--new --new" is refused just like "--new --group X".
        if (++selections > 1) return std::nullopt;
    }
    // A node on its own becomes the selection itself: "--node Beeld" ends as kind Node with value
    // "Beeld" and an empty node. The value must be copied before node is cleared below.
    if (!a.node.empty() && selections == 0) a.value = a.node;
    if (!a.node.empty() && a.kind != ListArgs::Kind::Search) {
        if (selections > 0) return std::nullopt;  // a node goes with a search only
        a.node.clear();
    }
    return a;
}

void printRow(const ListRow& r) {
    // A row with ID 0 carries only a title here, so it is printed as a single column, which also
    // lets a script tell it from a post.
    if (r.ID == 0) {
        printLine(stdout, tableCell(r.Title));
        return;
    }
    // A post always gives fifteen columns: these eight, six texts and Tag. Tag is added without a
    // tab after it, so the line has no empty last column. Scripts count columns, so changing the
    // order breaks them.
    const std::string numbers[] = {std::to_string(r.ID),       std::to_string(r.Cat),
                                   std::to_string(r.SCat),     r.Status,
                                   std::to_string(r.NewState), std::to_string(r.Rating),
                                   std::to_string(r.Stamp),    std::to_string(r.Updated)};
    std::string line;
    for (const std::string& n : numbers) line += tableCell(n) + "\t";
    for (const std::string* s : {&r.Title, &r.Poster, &r.FName, &r.Link, &r.Groups, &r.Tags})
        line += tableCell(*s) + "\t";
    line += tableCell(r.Tag);
    printLine(stdout, line);
}

std::string sqlLiteral(const SqlValue& v) {
    // Each test falls through when the value holds another type. What reaches the end must be
    // text: std::get would throw for a type not handled before it.
    if (auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
    if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
    if (std::holds_alternative<std::nullptr_t>(v)) return "NULL";
    std::string text = std::holds_alternative<TextRef>(v) ? std::string(std::get<TextRef>(v).text)
                                                          : std::get<std::string>(v);
    std::string out = "'";
    // A quote inside the text is doubled, as SQL requires: it's becomes 'it''s'.
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

void printQuery(const SqlStatement& st) {
    printLine(stdout, st.sql);
    // Parameters are shown counting from 1, so params[0] is printed as "?1 = ...".
    for (size_t i = 0; i < st.params.size(); ++i)
        printLine(stdout, "?" + std::to_string(i + 1) + " = " + sqlLiteral(st.params[i]));
}

// The result is the error text; an empty optional means the node was found and clicked.
std::optional<std::string> selectNode(Browser& browser, const std::string& name) {
    const auto node = browser.tree().find(name);
    if (!node) return "Geen knoop \"" + name + "\" in de boom.";
    browser.clickNode(*node);
    return std::nullopt;
}

// Chooses the list as the window would; an error text when the choice names nothing.
std::optional<std::string> choose(Browser& browser, HeadlessBrowseView& view, const ListArgs& a) {
    switch (a.kind) {
        case ListArgs::Kind::Node:
            return selectNode(browser, a.value);
        case ListArgs::Kind::Group: {
            // The name must equal an entry of the refreshed list exactly, including case. Only
            // then is the group opened, and a failure to open it gives the same message.
            const auto items = browser.refreshGroupList();
            if (std::find(items.begin(), items.end(), a.value) == items.end() ||
                !browser.showNewsgroup(a.value))
                return "Geen nieuwsgroep \"" + a.value + "\" in de groepenlijst.";
            return std::nullopt;
        }
        case ListArgs::Kind::Search:
            // The node is clicked before the search text is filled in, because choosing the
            // overview empties the search box. A node that is not found stops the search.
            if (!a.node.empty())
                if (auto error = selectNode(browser, a.node)) return error;
            view.search = a.value;
            browser.searchLocal();
            return std::nullopt;
        case ListArgs::Kind::New:
            browser.showNewArrivals();
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

int runList(const std::filesystem::path& home, const std::vector<std::string>& args) {
    const auto parsed = parseArgs(args);
    if (!parsed) {
        std::fprintf(stderr, "gebruik:\n%s", kListUsage);
        return 64;
    }
    ConsoleUi ui(true);
    Client client(home, ui, "");
    if (!openProfile(client)) return 2;
    HeadlessBrowseView view;
    Browser& browser = client.browser();
    browser.attachView(view);
    browser.Makemenu();
    try {
        if (auto error = choose(browser, view, *parsed)) {
            printLine(stderr, *error);
            return 1;
        }
    } catch (const StoreError& e) {
        // The query is printed even though it failed, so --sql can show the statement behind a
        // database error. The exit code stays 1.
        if (parsed->sql) printQuery(browser.lastQuery());
        printLine(stderr, std::string("Databasefout: ") + e.what());
        return 1;
    }
    if (parsed->sql) {
        printQuery(browser.lastQuery());
        return 0;
    }
    printList(view);
    return 0;
}

void printList(const HeadlessBrowseView& view) {
    // The header is printed even when there are no rows.
    printLine(stdout, tableCell(view.header));
    for (const auto& r : view.rows) printRow(r);
}

}  // namespace pzr
