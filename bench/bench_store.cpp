// The store's write paths against plain SQLite on the same schema, in one run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "store/cache_tables.h"
#include "store/post_store.h"

namespace {

std::filesystem::path freshFile(const char* name) {
    auto p = std::filesystem::temp_directory_path() /
             ("pzrbench-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove(p);
    return p;
}

constexpr const char* kInsert =
    "REPLACE INTO PZRPosts (ID, Status, FName, Title, Poster, Link, Stamp, Groups, Cat, SCat, "
    "Updated, Rating, Tags, Tag) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Baseline: one prepared statement reused for every row.
void RawPreparedInsert(benchmark::State& state) {
    const int rows = int(state.range(0));
    for (auto _ : state) {
        auto file = freshFile("raw.db");
        pzr::PostStore schema;
        schema.connect(file);  // same schema
        sqlite3* db = schema.handle();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kInsert, -1, &st, nullptr);
        for (int i = 0; i < rows; ++i) {
            sqlite3_bind_int64(st, 1, i);
            sqlite3_bind_text(st, 2, "0", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, "file.nzb", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, "A title of some length", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, "poster", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 6, "http://example.invalid/", -1, SQLITE_STATIC);
            sqlite3_bind_int64(st, 7, 1700000000 + i);
            sqlite3_bind_text(st, 8, "|12|34|", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 9, 1);
            sqlite3_bind_int(st, 10, 2);
            sqlite3_bind_int64(st, 11, 1700000000 + i);
            sqlite3_bind_int(st, 12, 5);
            sqlite3_bind_text(st, 13, "|a1|b2|", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 14, "tag", -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        schema.disconnect();
        std::filesystem::remove(file);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// The statement queue with bound values (prepared per statement).
void FeedMeSQLInsert(benchmark::State& state) {
    const int rows = int(state.range(0));
    for (auto _ : state) {
        auto file = freshFile("feed.db");
        pzr::PostStore store;
        store.connect(file);
        store.TransActionHandler(true);
        for (int i = 0; i < rows; ++i) {
            store.FeedMeSQL(pzr::SqlStatement{
                kInsert,
                {int64_t(i), std::string("0"), std::string("file.nzb"),
                 std::string("A title of some length"), std::string("poster"),
                 std::string("http://example.invalid/"), int64_t(1700000000 + i),
                 std::string("|12|34|"), int64_t(1), int64_t(2), int64_t(1700000000 + i),
                 int64_t(5), std::string("|a1|b2|"), std::string("tag")}});
        }
        store.TransActionHandler(false);
        store.disconnect();
        std::filesystem::remove(file);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// Cache-table save and load (checksummed file format).
void CacheTableRoundTrip(benchmark::State& state) {
    auto file = freshFile("t.static");
    for (auto _ : state) {
        pzr::CacheTable t(pzr::staticPostsDef());
        t.setFile(file);
        t.open();
        for (int i = 0; i < state.range(0); ++i) {
            size_t r = t.appendRow();
            t.setValue(r, "ID", std::to_string(i));
            t.setValue(r, "Des", std::string(1500, 'd'));
        }
        t.close();
        t.open();
        benchmark::DoNotOptimize(t.rowCount());
        t.close();
        std::filesystem::remove(file);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(RawPreparedInsert)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(FeedMeSQLInsert)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheTableRoundTrip)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
