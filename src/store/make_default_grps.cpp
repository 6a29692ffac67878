// Writes the initial newsgroup file of new profiles from a tab-separated list
// (identifier, name), in the cache-table format the client reads.
#include <cstdio>
#include <fstream>
#include <string>

#include "base/files.h"
#include "store/cache_tables.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_default_grps LIST.tsv OUT.grps\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    pzr::CacheTable table(pzr::groepenDef());
    table.setFile(argv[2]);
    table.open();
    table.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        size_t r = table.appendRow();
        table.setValue(r, "ID", line.substr(0, tab));
        table.setValue(r, "Naam", line.substr(tab + 1));
    }
    std::string error;
    if (!table.close(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
