// Start-up of the main window to a filled first list, on a store of 50 000 posts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "gui/main_window.h"
#include "gui/post_list.h"
#include "profile/profile.h"
#include "store/post_store.h"

namespace {

// Times the construction of the main window on a prepared program folder until its list model has
// rows. programFolder() copies the distributed files, writes a profile and fills its store once;
// StartUpToFirstList points PZR_HOME there and opens a new window in each round. main() must set
// the environment before it creates the QApplication, and it deletes both temporary folders after
// the run.
constexpr int kPosts = 50000;

// A program folder laid out like build/dist with a member whose store holds kPosts posts.
std::filesystem::path programFolder() {
    // The lambda runs on the first call only; later calls, such as the one in main(), just return
    // the path.
    static const std::filesystem::path dir = [] {
        const std::filesystem::path dist = PZR_DIST_DIR;
        auto d = std::filesystem::temp_directory_path() /
                 ("pzrbench-startup-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id left, because the copies below fail on
        // files that already exist.
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        for (const char* sub : {"cache", "live", "languages"})
            std::filesystem::copy(dist / sub, d / sub, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(d / "profiles");
        std::filesystem::copy_file(dist / "profiles/default.grps", d / "profiles/default.grps");
        std::ofstream(d / "PZR.pzr") << "[Settings]\nProfile=bench\n";
        // The profile and the store below take their names from the same stem, which ties the
        // store to this member.
        std::ofstream(d / (pzr::profileFileStem("bench") + ".pzr"))
            << "[Config]\nShowDidYouKnow=0\nDoNotRegister=1\n[Login]\nUsername=bench\n"
               "Password=x\n[General]\nOptimization=9999999999\n";
        pzr::PostStore store;
        store.connect(d / (pzr::profileFileStem("bench") + ".pzrdb"));
        store.beginTransaction();
        // Declared after the store and therefore destroyed before it, so the statement is gone
        // before its connection.
        pzr::PreparedStatement ins(store,
                                   "REPLACE INTO PZRPosts VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        const int64_t now = 1797000000;
        const char* tags[4] = {"|a0|d4|", "|a3|d2|", "|a6|c3|", "|a0|b1|"};
        // The categories get a quarter each, with tags to match. Every fiftieth post, 1000 in all,
        // has status -2. The stamps rise by one second and end at now - 1.
        for (int i = 0; i < kPosts; ++i) {
            const int cat = i % 4;
            store.exec(
                {{},
                 {int64_t(i + 1), std::string(i % 50 == 0 ? "-2" : "0"),
                  "file" + std::to_string(i) + ".nzb", "Titel nummer " + std::to_string(i),
                  "poster" + std::to_string(i % 40), std::string("http://example.invalid/"),
                  now - kPosts + i, std::string("|1|2|"), int64_t(cat), int64_t(i % 6),
                  now - kPosts + i, int64_t(i % 300), std::string(tags[cat]), std::string("")},
                 &ins});
        }
        store.commitTransaction();
        // Runs after the commit, so the statistics cover all the posts.
        store.refreshStatistics();
        return d;
    }();
    return dir;
}

void StartUpToFirstList(benchmark::State& state) {
    // The folder is built here, outside the timed loop, and must exist before the first window
    // reads PZR_HOME.
    const auto dir = programFolder();
    ::setenv("PZR_HOME", dir.c_str(), 1);
    size_t rows = 0;
    for (auto _ : state) {
        pzr::MainWindow w(pzr::StartArguments{});
        // Read directly after the constructor with no event loop in between, so this counts only
        // rows that construction itself has put there.
        rows = w.listModel().rows().size();
        benchmark::DoNotOptimize(rows);
        // Keeps closing the window out of the measured time.
        state.PauseTiming();
        w.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}

}  // namespace

BENCHMARK(StartUpToFirstList)->Unit(benchmark::kMillisecond)->MinTime(2);

// Written out instead of BENCHMARK_MAIN because widgets need a QApplication first. Qt chooses its
// platform when that is created; the 0 lets a platform already set by the caller stand.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto home =
        std::filesystem::temp_directory_path() / ("pzrbench-home-" + std::to_string(::getpid()));
    // A throwaway home keeps the run from reading or changing the user's own settings.
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    // Qt removes the arguments it knows from argc and argv, and the benchmark library gets the
    // rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(programFolder());
    std::filesystem::remove_all(home);
    return 0;
}
