// Building the post list against running the same SQL alone, in one run, on a
// generated store of 200 000 posts with the default filters; the title search both
// reading every title and narrowed by the title index (the two must list the same posts).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "browse/browser.h"
#include "browse/categories.h"
#include "browse/headless_view.h"
#include "browse/list_query.h"
#include "browse/menu_tree.h"
#include "port/activity.h"
#include "port/ui_port.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/post_store.h"
#include "watchlist/watchlist.h"

namespace {

// Every benchmark works on one shared World: a temporary program folder, a profile, a SQLite store
// and a Browser whose UI and view discard what they are given. A click on the overview node makes
// the browser compose and run its statement; runBare then times that statement alone, while the
// BuildList pair times the browser's whole path. The title search statements come from
// composeListQuery instead, and both forms are compared before either is timed. The search text
// and the clicked node outlive a benchmark, so those that depend on them set them first.
constexpr int kPosts = 200000;

class QuietUi : public pzr::UiPort {
public:
    // Answers at once, so a question asked during a list build cannot halt the run.
    Answer showMessage(const std::string&, Icon, Buttons) override { return Answer::Ok; }
    void showLoading(const pzr::LoadingState&) override {}
    void hideLoading() override {}
    void showNotice(const std::string&, const std::string&) override {}
    void showRequestBusy(bool) override {}
    void setBrowsingEnabled(bool) override {}
    void openUrl(const std::string&) override {}
    void processEvents() override {}
    // Posted work runs at once on the calling thread, since no event loop is there to pick it up
    // later.
    Poster uiPoster() override {
        return [](std::function<void()> fn) { fn(); };
    }
    void endProgram(int) override {}
};

// Counts the rows instead of keeping them.
class QuietView : public pzr::HeadlessBrowseView {
public:
    size_t shown = 0;
    // Overwrites the count, so after many builds it still holds the rows of the last one.
    void showRows(const std::vector<pzr::ListRow>& r, bool) override { shown = r.size(); }
};

// A program folder whose profile has the default filters (written by the first tree),
// and a store of posts spread over categories, codes, statuses and ratings.
struct World {
    // The process id keeps two runs at the same time out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pzrbench-browse-" + std::to_string(::getpid()));
    pzr::Profile profile{dir};
    pzr::PostStore store;
    pzr::CacheTables tables;
    QuietUi ui;
    QuietView view;
    pzr::Activity activity;
    // Members are constructed in the order they are declared, so the watchlist and the browser
    // must stay below the objects handed to them.
    pzr::Watchlist watchlist{profile, store, ui};
    pzr::Browser browser{profile, store, tables, watchlist, ui, activity};

    World() {
        std::filesystem::create_directories(dir / "profiles");
        std::ofstream(dir / "PZR.pzr") << "[Settings]\nProfile=bench\n";
        // Loaded twice: the first load takes the profile name from PZR.pzr, so that profileFile()
        // names the file written next; the second takes in that file's settings. Each temporary
        // stream closes at the end of its statement, so its text is on disk before the load.
        profile.load();
        std::ofstream(profile.profileFile())
            << "[Login]\nUsername=bench\n[General]\nCutoff=1700150000\n";
        profile.load();
        store.connect(profile.dataFile(".pzrdb"));
        browser.attachView(view);
        // The cutoff written above equals the stamp of i = 150000, three quarters of the way
        // through these posts.
        fill();
        browser.Makemenu();
    }
    ~World() {
        // The database is closed before its folder is deleted.
        store.disconnect();
        std::filesystem::remove_all(dir);
    }

    void fill() {
        // How many codes each category has in each of four groups. A zero means no tag from that
        // group, and the test in the loop also keeps it from being used as a divisor.
        static const int codes[4][4] = {
            {11, 10, 8, 34}, {9, 6, 10, 27}, {14, 5, 13, 0}, {6, 26, 0, 0}};
        const char* statuses[] = {"0", "1", "2", "3", "0", "1", "-1", "-2"};
        store.beginTransaction();
        pzr::PreparedStatement insert(store,
                                      "INSERT INTO PZRPosts VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < kPosts; ++i) {
            // Of every seven posts three go to category 0, two to 1, and one each to 2 and 3.
            const int cat = i % 7 < 3 ? 0 : i % 7 < 5 ? 1 : i % 7 == 5 ? 2 : 3;
            std::string tags = "|";
            // i / 7 moves the codes on once per seven posts and g shifts each group. Post i = 6 is
            // in category 3 with 6 and 26 codes, so it gets code 0 of group 0 and code 1 of group
            // 1.
            for (int g = 0; g < 4; ++g)
                if (codes[cat][g]) tags += pzr::subCatCode(g, (i / 7 + g) % codes[cat][g]) + "|";
            const int64_t stamp = 1700000000 + i;
            // Handing over &insert reuses one prepared statement for all rows.
            store.exec(
                {"",
                 {int64_t(i + 1), std::string(statuses[i % 8]),
                  "Release.Name." + std::to_string(i) + ".nzb",
                  "Een titel van gemiddelde lengte nummer " + std::to_string(i) + " (2010) 720p" +
                      (i % 10 ? "" : " &amp; meer"),
                  "poster" + std::to_string(i % 500), "http://example.invalid/" + std::to_string(i),
                  stamp, "|" + std::to_string(i % 40) + "|", int64_t(cat), int64_t(i % 11),
                  stamp + i % 1000, int64_t(i % 1000), tags,
                  i % 13 == 0 ? std::string("iso") : std::string()},
                 &insert});
        }
        store.commitTransaction();
    }
};

// Built by the first benchmark that asks for it, before its timed loop. The library may call a
// benchmark function several times, and the static keeps the store from being filled again.
World& world() {
    static World w;
    return w;
}

// The statement the last list ran, alone: prepare, bind, step through every row, and
// with `fetch` read every column of it as text or number (no copies).
void runBare(sqlite3* db, const pzr::SqlStatement& st, bool fetch, benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, st.sql.c_str(), int(st.sql.size()), &s, nullptr);
        int i = 1;
        for (const pzr::SqlValue& v : st.params) {
            // SQLITE_STATIC makes SQLite use the text in place, which holds because st outlives
            // the statement finalized below.
            if (auto* n = std::get_if<int64_t>(&v))
                sqlite3_bind_int64(s, i, *n);
            else
                sqlite3_bind_text(s, i, std::get<std::string>(v).c_str(), -1, SQLITE_STATIC);
            ++i;
        }
        // Reset in each round, so the counter reports one run and not the sum.
        rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            // The type is asked before the value is read, because reading may convert the column.
            // Without `fetch` the inner loop ends at once and only the stepping is timed.
            for (int c = 0; fetch && c < sqlite3_column_count(s); ++c)
                if (sqlite3_column_type(s, c) == SQLITE_INTEGER)
                    benchmark::DoNotOptimize(sqlite3_column_int64(s, c));
                else
                    benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        }
        sqlite3_finalize(s);
    }
    state.counters["rows"] = double(rows);
}

void BareOverviewSql(benchmark::State& state, bool fetch) {
    World& w = world();
    // The title search benchmark leaves its text in the shared view, which would narrow this list
    // too.
    w.view.search.clear();
    w.browser.clickNode(pzr::MenuTree::kOverview);
    runBare(w.store.handle(), w.browser.lastQuery(), fetch, state);
}

void BuildListOverview(benchmark::State& state) {
    World& w = world();
    w.view.search.clear();
    w.browser.clickNode(pzr::MenuTree::kOverview);
    // The click above has already selected the node and run the list once, so the loop times
    // repeated builds only.
    for (auto _ : state) w.browser.BuildList("X", "", "Overzicht");
    state.counters["rows"] = double(w.view.shown);
}

// As a substring this occurs in 111 generated titles: 1234, 12340 to 12349 and 123400 to 123499,
// before other filters.
constexpr char kTitleSearch[] = "nummer 1234";

// The title search's statement, reading every title or narrowed by the title index.
pzr::SqlStatement titleSearchSql(World& w, bool withIndex) {
    pzr::ListFilters f = pzr::ListFilters::from(w.profile.settings());
    f.titleIndex = withIndex;
    // Brings the titles written by fill into the index before a statement relies on it.
    if (withIndex) w.store.syncTitleIndex();
    return pzr::composeListQuery("X", "", "Overzicht", kTitleSearch, f, w.browser.tree(),
                                 pzr::MenuTree::kOverview)
        .statement;
}

// Keeps the order of the rows, so comparing two results also compares their sorting.
std::vector<int64_t> ids(World& w, const pzr::SqlStatement& st) {
    std::vector<int64_t> out;
    pzr::Query q = w.store.query(st);
    while (q.next()) out.push_back(q.integer("ID"));
    return out;
}

void BareTitleSearchSql(benchmark::State& state, bool withIndex) {
    World& w = world();
    const pzr::SqlStatement st = titleSearchSql(w, withIndex);
    // Runs both forms once outside the timing; a faster statement that lists other posts would
    // make the comparison meaningless.
    if (ids(w, st) != ids(w, titleSearchSql(w, !withIndex))) {
        state.SkipWithError("the index and the scan list different posts");
        return;
    }
    runBare(w.store.handle(), st, true, state);
}

void BuildListTitleSearch(benchmark::State& state) {
    World& w = world();
    w.browser.clickNode(pzr::MenuTree::kOverview);
    // searchLocal takes no text, so the view must hold it before the loop.
    w.view.search = kTitleSearch;
    for (auto _ : state) w.browser.searchLocal();
    state.counters["rows"] = double(w.view.shown);
}

}  // namespace

// The gap between step and fetch is the cost of reading the columns; what BuildListOverview takes
// beyond fetch is the browser's own work.
BENCHMARK_CAPTURE(BareOverviewSql, step, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BareOverviewSql, fetch, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BuildListOverview)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BareTitleSearchSql, like_scan, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BareTitleSearchSql, title_index, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BuildListTitleSearch)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
