// Applying update packets against plain SQLite inserts of the same rows, in one run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "store/post_store.h"
#include "update/update_formats.h"

namespace {

// Measures how fast 100 000 generated posts get into an SQLite store, by plain inserts and by the
// update's packet path. rows() makes the posts and packets() turns the same posts into compressed
// XML; both keep their result, and the benchmarks call them before timing. The packet benchmarks
// go through onFreshStores, which gives each round an empty database and times only the step
// passed as `timed`. All report rows per second, so the baseline and the packet paths can be
// compared directly.
constexpr int kPosts = 100000;
// Must divide kPosts: a packet is stored only at its last row, so rows left over would be dropped.
// Here 100000 / 5000 gives 20 packets.
constexpr int kPerPacket = 5000;

// The fields follow the order in which the baseline binds the 14 columns, and rows() fills them by
// position.
struct Row {
    int64_t id;
    std::string status, fname, title, poster, link;
    int64_t stamp;
    std::string groups;
    int64_t cat, scat, updated, rating;
    std::string tags, tag;
};

const std::vector<Row>& rows() {
    // The static keeps the rows for the whole run, so references to them stay valid.
    static const std::vector<Row> r = [] {
        std::vector<Row> v;
        v.reserve(kPosts);
        for (int i = 0; i < kPosts; ++i)
            v.push_back(
                {1000000 + i, std::to_string(i % 4),
                 "Some.Release.Name." + std::to_string(i) + ".nzb",
                 "Een titel van gemiddelde lengte nummer " + std::to_string(i) + " (2010) 720p",
                 "poster" + std::to_string(i % 97),
                 "http://www.example.invalid/info/" + std::to_string(i), 1700000000 + i,
                 "|" + std::to_string(i % 40) + "|" + std::to_string(i % 7) + "|", i % 4 + 1,
                 i % 12, 1700000000 + i, i % 200, "|a" + std::to_string(i % 10) + "|b3|c5|",
                 "tag" + std::to_string(i % 13)});
        return v;
    }();
    return r;
}

// Enough for text between tags, where only these two characters must be escaped. Going character
// by character keeps the & of a new entity from being escaped again: a<b&c becomes a&lt;b&amp;c.
std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '&')
            o += "&amp;";
        else if (c == '<')
            o += "&lt;";
        else
            o += c;
    }
    return o;
}

std::string deflateText(const std::string& data) {
    // compressBound gives the largest size the result can have. compress2 then sets n to the size
    // really used, and the resize cuts off the rest.
    uLongf n = compressBound(uLong(data.size()));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()),
              uLong(data.size()), Z_DEFAULT_COMPRESSION);
    out.resize(n);
    return out;
}

// The same rows as compressed packets, as the service sends them.
const std::vector<std::string>& packets() {
    static const std::vector<std::string> p = [] {
        std::vector<std::string> out;
        std::string xml;
        for (int i = 0; i < kPosts; ++i) {
            const Row& r = rows()[i];
            // A new document starts at rows 0, 5000, 10000 and so on, and is closed and compressed
            // at rows 4999, 9999 and so on.
            if (i % kPerPacket == 0) xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><posts>";
            // Status, poster, groups and tag go in unescaped because the generator never puts & or
            // < in them. The tags lose their outer bars: |a3|b3|c5| is sent as a3|b3|c5.
            xml += "<post><PostID>" + std::to_string(r.id) + "</PostID><Status>" + r.status +
                   "</Status><FName>" + xmlEscape(r.fname) + "</FName><Title>" +
                   xmlEscape(r.title) + "</Title><Poster>" + r.poster + "</Poster><Link>" +
                   xmlEscape(r.link) + "</Link><Stamp>" + std::to_string(r.stamp) +
                   "</Stamp><Groups>" + r.groups + "</Groups><Cat>" + std::to_string(r.cat) +
                   "</Cat><SCat>" + std::to_string(r.scat) + "</SCat><Updated>" +
                   std::to_string(r.updated) + "</Updated><Rating>" + std::to_string(r.rating) +
                   "</Rating><Tags>" + r.tags.substr(1, r.tags.size() - 2) + "</Tags><Tag>" +
                   r.tag + "</Tag></post>";
            if (i % kPerPacket == kPerPacket - 1) out.push_back(deflateText(xml + "</posts>"));
        }
        return out;
    }();
    return p;
}

std::filesystem::path freshFile(const char* name) {
    auto p = std::filesystem::temp_directory_path() /
             ("pzrbench-" + std::to_string(::getpid()) + "-" + name);
    // A file that does not exist is no error here.
    std::filesystem::remove(p);
    return p;
}

// Baseline: one prepared REPLACE INTO reused for every row, in one transaction.
void BaselinePreparedReplace(benchmark::State& state) {
    // Generates the rows now; otherwise the first round would pay for it.
    rows();
    for (auto _ : state) {
        state.PauseTiming();
        auto file = freshFile("base.db");
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, pzr::PostStore::schema(), nullptr, nullptr, nullptr);  // same schema
        state.ResumeTiming();
        // One transaction for all rows, as on the packet path; a commit per row would mostly
        // measure the disk.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "REPLACE INTO PZRPosts VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                           &st, nullptr);
        for (const Row& r : rows()) {
            sqlite3_bind_int64(st, 1, r.id);
            // SQLITE_TRANSIENT makes SQLite copy each text, so these copies are part of the
            // baseline's time.
            sqlite3_bind_text(st, 2, r.status.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, r.fname.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, r.title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, r.poster.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 6, r.link.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 7, r.stamp);
            sqlite3_bind_text(st, 8, r.groups.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 9, r.cat);
            sqlite3_bind_int64(st, 10, r.scat);
            sqlite3_bind_int64(st, 11, r.updated);
            sqlite3_bind_int64(st, 12, r.rating);
            sqlite3_bind_text(st, 13, r.tags.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 14, r.tag.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            // A statement must be reset before it can be bound and run again. All 14 values are
            // bound anew each time, so none from the row before can remain.
            sqlite3_reset(st);
        }
        // SQLite refuses to close a connection that still has statements open.
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        std::filesystem::remove(file);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPosts);
}

// The update's path: inflate, parse and write every packet, all in one transaction.
void applyAllPackets(pzr::PostStore& store) {
    store.beginTransaction();
    {
        // The inner block ends the writer before the commit, so whatever it still does on
        // destruction falls inside the transaction.
        pzr::PacketWriter writer(store);
        for (const std::string& p : packets()) writer.applyPacket(p);
    }
    store.commitTransaction();
}

// As the update does it: the next packet is read on another thread while one is written.
// An update into an empty store (a first sync) also writes in bulk.
void applyReadingAhead(pzr::PostStore& store, bool bulk) {
    const auto& all = packets();
    store.beginTransaction();
    // Switched on inside the transaction and off again after the commit, so bulk mode does not
    // outlast this update.
    store.setBulkWriting(bulk);
    {
        pzr::PacketWriter writer(store);
        // The index is captured by value because the loop moves on while the other thread reads.
        // The packets are static, so the reference stays valid. std::launch::async forces a
        // separate thread; a deferred task would only parse inside get().
        auto read = [&all](size_t i) {
            return std::async(std::launch::async, [&all, i] { return pzr::parsePacket(all[i]); });
        };
        auto next = read(0);
        for (size_t i = 0; i < all.size(); ++i) {
            // Waits for the packet started in the round before. Packets are thus written in their
            // original order, however long each takes to parse.
            const pzr::ParsedPacket packet = next.get();
            // Started before the write below, so packet 1 is parsed while packet 0 is written. At
            // most one packet is read ahead, which bounds the memory used; the test stops after
            // the last.
            if (i + 1 < all.size()) next = read(i + 1);
            writer.applyPacket(packet);
        }
    }
    store.commitTransaction();
    store.setBulkWriting(false);
}

// Times `timed` after `before`, each on a fresh store.
template <typename Before, typename Timed>
void onFreshStores(benchmark::State& state, Before before, Timed timed) {
    // Builds the packets before the first round, outside the timing.
    packets();
    for (auto _ : state) {
        state.PauseTiming();
        auto file = freshFile("packets.db");
        pzr::PostStore store;
        store.connect(file);
        // Prepares the store with the clock stopped, so its cost is not in the result.
        before(store);
        state.ResumeTiming();
        timed(store);
        state.PauseTiming();
        // The title catch-up is stopped before the store it works on is disconnected and its file
        // deleted.
        store.stopTitleCatchUp();
        store.disconnect();
        std::filesystem::remove(file);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPosts);
}

// Parses and writes in turn on one thread, the reference for the two variants that read ahead.
void ApplyPackets(benchmark::State& state) {
    onFreshStores(
        state, [](pzr::PostStore&) {}, applyAllPackets);
}

void ApplyPacketsReadingAhead(benchmark::State& state) {
    onFreshStores(
        state, [](pzr::PostStore&) {},
        [](pzr::PostStore& store) { applyReadingAhead(store, false); });
}

// Differs from ApplyPacketsReadingAhead only in bulk mode, so the gap between them is what that
// mode gains.
void ApplyPacketsAsAFirstSync(benchmark::State& state) {
    onFreshStores(
        state, [](pzr::PostStore&) {},
        [](pzr::PostStore& store) { applyReadingAhead(store, true); });
}

// What the first title search after that update waits for when it comes before the
// catch-up has run: every new title into the title index.
void TitleIndexAfterUpdate(benchmark::State& state) {
    onFreshStores(
        state,
        [](pzr::PostStore& store) {
            applyAllPackets(store);
            // Otherwise the catch-up could index titles before the clock starts, and the timed
            // sync would find less to do.
            store.stopTitleCatchUp();
        },
        [](pzr::PostStore& store) { store.syncTitleIndex(); });
}

}  // namespace

// The minimum time is in seconds, giving these long rounds several repeats.
BENCHMARK(BaselinePreparedReplace)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ApplyPackets)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ApplyPacketsReadingAhead)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ApplyPacketsAsAFirstSync)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(TitleIndexAfterUpdate)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_MAIN();
