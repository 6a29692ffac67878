// The cache tables' checksummed file format: save and load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "store/cache_tables.h"

namespace {

// Times filling a cache table, closing it to its file, and opening it again, with a fresh table
// object on a file that does not exist yet in each round.
std::filesystem::path freshFile(const char* name) {
    auto p = std::filesystem::temp_directory_path() /
             ("pzrbench-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove(p);
    return p;
}

// Cache-table save and load (checksummed file format).
void CacheTableRoundTrip(benchmark::State& state) {
    auto file = freshFile("t.static");
    for (auto _ : state) {
        pzr::CacheTable t(pzr::staticPostsDef());
        t.setFile(file);
        t.open();
        // The row count comes from Arg, so 2000 rows with 1500 characters of text each.
        for (int i = 0; i < state.range(0); ++i) {
            size_t r = t.appendRow();
            t.setValue(r, "ID", std::to_string(i));
            t.setValue(r, "Des", std::string(1500, 'd'));
        }
        t.close();
        // Opening again after the close makes the count below come from the saved file.
        t.open();
        benchmark::DoNotOptimize(t.rowCount());
        t.close();
        // Without this the next round would open a filled table and add to it.
        std::filesystem::remove(file);
    }
    // Counts rows, so the reported rate is rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(CacheTableRoundTrip)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
