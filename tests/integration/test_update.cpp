#include <gtest/gtest.h>

#include <signal.h>
#include <chrono>

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "base/files.h"
#include "base/ini.h"
#include "base/md5.h"
#include "network/http.h"
#include "network/reply_limits.h"
#include "network/request_layer.h"
#include "port/activity.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/maintenance.h"
#include "store/post_store.h"
#include "support/compress.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"
#include "support/store_checks.h"
#include "update/update_run.h"

using namespace pzr;

namespace {

const std::string kAppHash = md5Hex("update test build");

// Keeps the calls in the order they came, so tests can check the last one or count them. The
// caption is not part of that list; only its latest text is kept.
struct RecordingView : UpdateView {
    std::vector<std::string> calls;
    void setUpdateEnabled(bool on) override { calls.push_back(on ? "update on" : "update off"); }
    void setToolbarEnabled(bool on) override { calls.push_back(on ? "toolbar on" : "toolbar off"); }
    void startReEnabledTimer() override { calls.push_back("reenable timer"); }
    void setCaption(const std::string& c) override { caption = c; }
    std::string caption;
};

// One line of the service's packet list. The kind is "big" or "ordinary", and the name starts with
// the number that LastCheck is compared with.
struct ServerPacket {
    std::string kind, name;
    int64_t count = 0;
};

// A member's program folder and a stand-in service full of posts.
struct UpdateFixture : ::testing::Test {
    test::RunningDevServer server{{"--app-hash", kAppHash, "--posts", "1500"}};
    test::TempDir program;
    test::IsolatedHome home;
    test::FakeUi ui;
    RecordingView view;
    std::unique_ptr<Profile> profile;
    PostStore store;
    CacheTables tables;
    Activity activity;
    std::unique_ptr<RequestLayer> requests;
    // The last member, so it is destroyed first, while the requests, store, tables, profile and
    // interface it was built on still exist.
    std::unique_ptr<UpdateRun> run;

    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        for (const char* v : {"PZR_SERVICE_URL", "PZR_STATIC_URL"})
            ::setenv(v, server.url().c_str(), 1);
        std::filesystem::create_directories(program / "profiles");
        // PZR.pzr names the selected member and the file written next holds that member's login.
        // Both have to exist before the profile is loaded.
        std::ofstream(program / "PZR.pzr") << "[Settings]\nProfile=tester\n";
        std::ofstream(program.path() / (profileFileStem("tester") + ".pzr"))
            << "[Login]\nUsername=tester\nPassword=geheim\n";
        profile = std::make_unique<Profile>(program.path());
        ASSERT_TRUE(profile->load());
        tables.setProfile(*profile);
        store.connect(profile->dataFile(".pzrdb"));
        requests = std::make_unique<RequestLayer>(ui, activity, profile->connection(), kAppHash,
                                                  md5Hex("machine"));
        run = std::make_unique<UpdateRun>(
            *requests, store, tables, *profile, ui, activity,
            UpdateRun::Links{.newGroups = [this] { view.calls.push_back("groups"); },
                             .newPosts =
                                 [this](bool first) {
                                     view.calls.push_back(first ? "new (first node)" : "new");
                                 }});
        run->attachView(&view);
        // Gives 0 whatever number it is passed, so the choice made through it is the same in every
        // run.
        run->pick = [](int) { return 0; };
    }
    void TearDown() override {
        // These two settings hold for the whole process, so a test that shortens them must not
        // leave them behind for the next.
        setHttpReadTimeoutMs(20000);
        setHttpDeadlineScale(1000);
    }

    // True only when a run was started and also reached its end. A run that fails in an orderly
    // way still returns true, so tests read the summary and the notices to learn how it went.
    bool update() {
        bool done = false;
        // Subscribed before the start, so an end reported from within start() is not missed. The
        // subscription lasts as long as this variable, which covers the loop below.
        const Subscription following = run->finished.listen([&] { done = true; });
        if (!run->start()) return false;
        for (int i = 0; i < 20000 && !done; ++i) ui.processEvents();
        return done;
    }

    std::vector<ServerPacket> packets() {
        std::vector<ServerPacket> out;
        for (const std::string& line : split(server.control("packets"), '\n')) {
            auto f = split(line, '\t');
            // Lines with fewer than three fields are passed over, such as the empty one after a
            // final line break.
            if (f.size() >= 3) out.push_back({f[0], f[1], leadingInteger(f[2])});
        }
        return out;
    }
    // Relies on the service listing its packets from old to new, and on there being at least one.
    std::string newestPacket() { return packets().back().name; }

    int64_t count() { return test::postCount(store); }
    std::string integrity() { return test::integrityCheck(store); }
    int64_t fileLastCheck() {
        // Reads the file again on each call, so it shows what was really saved and not what the
        // settings hold in memory.
        return IniFile::load(profile->profileFile()).readInteger("General", "LastCheck", 0);
    }
    // Starts from the newest packet, then has the service make `posts` new ones.
    std::vector<std::string> freshPackets(int posts) {
        // Has to come before the posts are added, or the new packets would count as already dealt
        // with. It changes the value in memory only; the file keeps its old one until something
        // saves it.
        profile->settings().LastCheck = leadingInteger(newestPacket());
        return split(trim(server.control("add-posts?count=" + std::to_string(posts))), '\n');
    }
    std::vector<std::string> fetched() {
        std::vector<std::string> out;
        for (const std::string& l : server.requestLog()) {
            std::string target = split(l, '\t')[0];
            // Selects the packets and the ratings file. The index lies under "/3.8.5/", which does
            // not start with "/3.8/", so it is not counted.
            if (startsWith(target, "/3.8/")) out.push_back(target);
        }
        return out;
    }
};

}  // namespace

TEST_F(UpdateFixture, FillsAnEmptyStoreBigPacketsFirst) {
    ASSERT_TRUE(update());
    const auto all = packets();
    int64_t total = 0;
    std::vector<std::string> expected;
    // Builds the expected order in separate passes: all big packets, then all ordinary ones, then
    // the ratings file, each kind in the order the service lists it.
    for (const auto& p : all)
        if (p.kind == "big") expected.push_back("/3.8/bigdumps/" + p.name + ".gz");
    for (const auto& p : all)
        if (p.kind == "ordinary") expected.push_back("/3.8/dumps/" + p.name + ".gz");
    for (const auto& p : all) total += p.count;
    expected.push_back("/3.8/ratings.pzr.gz");
    EXPECT_EQ(fetched(), expected);
    EXPECT_EQ(count(), total);
    EXPECT_EQ(fileLastCheck(), leadingInteger(all.back().name));
    EXPECT_GT(profile->settings().RatingCheck, 0);
    EXPECT_FALSE(activity.listBusy);
    EXPECT_FALSE(ui.loadingVisible);
    EXPECT_FALSE(store.inTransaction());
    EXPECT_EQ(view.calls.back(), "new (first node)");
    EXPECT_NE(view.caption.find(" DERo3 -- tester -- "), std::string::npos);
    EXPECT_NE(view.caption.find(" leden online. Laatst bijgewerkt op "), std::string::npos);
    EXPECT_FALSE(tables.GroupTable.empty());
}

TEST_F(UpdateFixture, NoNewPacketsEndsAtOnceWithTheNewList) {
    profile->settings().LastCheck = leadingInteger(newestPacket());
    ASSERT_TRUE(update());
    // With no new packet the run leaves the ratings file alone as well.
    EXPECT_EQ(fetched(), std::vector<std::string>{});
    EXPECT_FALSE(ui.loadingVisible);
    EXPECT_EQ(view.calls.back(), "new");
    EXPECT_FALSE(activity.listBusy);
    EXPECT_EQ(count(), 0);
}

TEST_F(UpdateFixture, ProgressCountsPacketsAndRatingsWaitAnHour) {
    const auto names = freshPackets(250);
    // The service puts 100 posts in a packet, so 250 posts make packets of 100, 100 and 50.
    ASSERT_EQ(names.size(), 3u);
    ASSERT_TRUE(update());
    bool sawThree = false;
    // The progress text is replaced as the run goes on, so the test searches all recorded states
    // instead of the final one.
    for (const auto& st : ui.loadingStates)
        sawThree |= st.line2 == "3 van de 3 pakketjes gedownload";
    EXPECT_TRUE(sawThree);
    EXPECT_EQ(count(), 250);
    EXPECT_EQ(profile->settings().LastCheck, leadingInteger(names.back()));
    ASSERT_FALSE(ui.notices.empty());
    // The ratings are handled after the packets, so their notice comes last.
    EXPECT_EQ(ui.notices.back().first, "rating_ok");

    // Within the hour the ratings file is left alone.
    server.control("reset");
    server.control("add-posts?count=10");
    ASSERT_TRUE(update());
    // One request for the packet with the ten new posts and none for the ratings. The reset above
    // emptied the log, so the requests of the first update are not counted here.
    EXPECT_EQ(fetched().size(), 1u);
    EXPECT_EQ(count(), 260);
}

TEST_F(UpdateFixture, DamagedPacketsAreSkippedAndTheRestApplied) {
    // The field rowsOfThatPacket says how much of the damaged packet is kept. When the third post
    // lacks its title, the two before it stay, so that case ends with 200 + 2 = 202 posts.
    struct Case {
        std::string fault;
        int64_t rowsOfThatPacket;
    } cases[] = {{"packet=truncate", 0},
                 {"packet=notxml", 0},
                 {"packet=missing-child&child=Title&at=3", 2},
                 {"status=404", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Empties the table so that the count in each round starts from zero.
        store.exec({"DELETE FROM PZRPosts", {}});
        const auto names = freshPackets(300);  // three packets of 100
        // The fault is spent on the first packet request; the other two packets arrive whole.
        server.control("next?match=/3.8/dumps/&" + c.fault);
        ui.notices.clear();
        ASSERT_TRUE(update());
        EXPECT_EQ(count(), 200 + c.rowsOfThatPacket);
        EXPECT_EQ(fileLastCheck(), leadingInteger(names.back()));  // skipped: not asked for again
        EXPECT_EQ(integrity(), "ok");
        EXPECT_EQ(ui.notices.front().first, "download_ok");
    }
}

TEST_F(UpdateFixture, AFailedConnectionLeavesThePacketForTheNextUpdate) {
    // Well below the 3000 ms delay, so the delayed packet ends as a time-out.
    setHttpReadTimeoutMs(500);
    for (const std::string fault : {"status=500", "delay_ms=3000"}) {
        SCOPED_TRACE(fault);
        store.exec({"DELETE FROM PZRPosts", {}});
        const int64_t before = leadingInteger(newestPacket());
        // Unlike freshPackets(), which changes only the value in memory, this also writes the
        // file, so the check of the file below starts from a known number.
        profile->set(&Settings::LastCheck, before);
        const auto names = freshPackets(300);
        server.control("next?match=/3.8/dumps/&" + fault);
        ui.notices.clear();
        ASSERT_TRUE(update());
        // Nothing of the later packets may be stored either. Storing them would move LastCheck
        // past the one that failed, and it would never be asked for again.
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(profile->settings().LastCheck, before);
        EXPECT_EQ(fileLastCheck(), before);
        ASSERT_FALSE(ui.notices.empty());
        EXPECT_EQ(ui.notices.back(),
                  (std::pair<std::string, std::string>{"error", kPacketsMissedNotice}));
        EXPECT_FALSE(activity.listBusy);

        ASSERT_TRUE(update());  // the next update fetches them again
        EXPECT_EQ(count(), 300);
        EXPECT_EQ(fileLastCheck(), leadingInteger(names.back()));
    }
}

// The packet after the one being written is fetched and read meanwhile: when writing
// fails, nothing of the packets after it is stored, and the next update brings them.
TEST_F(UpdateFixture, AStoreThatFailsMidwayGetsNothingOfTheLaterPackets) {
    store.exec({"DELETE FROM PZRPosts", {}});
    const int64_t before = leadingInteger(newestPacket());
    profile->set(&Settings::LastCheck, before);
    const auto names = freshPackets(300);  // three packets of 100
    ASSERT_EQ(names.size(), 3u);
    // Lets 150 rows in and makes the next insert fail. That is the whole first packet and half of
    // the second, so the fault strikes in the middle of a packet.
    store.exec(
        {"CREATE TRIGGER full BEFORE INSERT ON PZRPosts "
         "WHEN (SELECT count(*) FROM PZRPosts) >= 150 BEGIN SELECT RAISE(ABORT, 'vol'); END",
         {}});
    ASSERT_TRUE(update());
    EXPECT_EQ(count(), 150);  // the first packet, and the second up to the fault
    // LastCheck stops at the first packet, the last one written completely.
    EXPECT_EQ(fileLastCheck(), leadingInteger(names[0]));
    EXPECT_EQ(ui.notices.back().first, "error");

    store.exec({"DROP TRIGGER full", {}});
    ASSERT_TRUE(update());
    // The second packet is fetched again although 50 of its posts are already stored. The total of
    // 300 shows that they are not entered twice.
    EXPECT_EQ(count(), 300);
    EXPECT_EQ(fileLastCheck(), leadingInteger(names.back()));
    EXPECT_EQ(integrity(), "ok");
}

// The update stops at a packet that did not come while the service hangs on the next one,
// already asked for: the update ends without waiting for that request to time out.
TEST_F(UpdateFixture, AnUpdateThatStopsDoesNotWaitForThePacketReadAhead) {
    // Longer than the 30 seconds allowed below, so a run that waited for the hanging request would
    // fail the check.
    setHttpReadTimeoutMs(60000);
    freshPackets(300);
    // The two faults are used up in order: the first packet request gets the error and the second,
    // sent ahead, gets the reply that hangs.
    server.control("next?match=/3.8/dumps/&status=500");
    server.control("next?match=/3.8/dumps/&hang=1");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(update());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(ui.notices.back(),
              (std::pair<std::string, std::string>{"error", kPacketsMissedNotice}));
}

TEST_F(UpdateFixture, BadIndexAndRatingsFilesEndCleanly) {
    profile->settings().LastCheck = leadingInteger(newestPacket());
    server.forceBody("dit is geen XML", "match=/3.8.5/free/xml.php");
    ASSERT_TRUE(update());
    EXPECT_TRUE(run->summary().indexFailed);
    EXPECT_EQ(ui.notices.back(),
              (std::pair<std::string, std::string>{"error", kUnreadableIndexNotice}));

    freshPackets(20);
    // The middle entry lacks the hyphen that the entries on both sides of it have, so the ratings
    // file can be unpacked but not read in full.
    server.forceBody(test::compress("1-5*zonder streepje*2-3", true), "match=/3.8/ratings.pzr.gz");
    ASSERT_TRUE(update());
    // The packets are stored before the ratings are read, so a bad ratings file costs no posts.
    EXPECT_EQ(count(), 20);
    EXPECT_EQ(ui.notices.back().first, "error");  // not reported as a success
    EXPECT_GT(profile->settings().RatingCheck, 0);
    EXPECT_EQ(integrity(), "ok");
}

// What a hostile or broken service answers for the index: nothing stored, no packet asked
// for, LastCheck where it was, and the next update as good as ever.
TEST_F(UpdateFixture, AHostileIndexStoresNothingAndTheNextUpdateStillWorks) {
    const auto names = freshPackets(150);
    const int64_t before = profile->settings().LastCheck;
    // Kept apart from the value in memory because freshPackets() did not write the file, so the
    // two may differ and each has to stay as it was.
    const int64_t inFile = fileLastCheck();
    const int64_t posts = count();
    // Builds an index with one well-formed newsgroup and the given packet list, whose names are
    // separated by "|". The group lets the test see that nothing is taken from an index whose
    // packet list is refused.
    auto index = [](const std::string& chunks) {
        return "<r><i Code=\"4\"><GroupID>77</GroupID><Name>alt.binaries.boef</Name></i>"
               "<i Code=\"7\"><Chunks>" +
               chunks + "</Chunks></i></r>";
    };
    std::string flood = "<r>";
    // 120000 elements of four bytes are 480 KB.
    for (int i = 0; i < 120000; ++i) flood += "<a/>";  // under the byte limit, not the count
    // The first three bodies hold bad packet names next to a group that is fine: a path, a number
    // of 22 digits where 64 bits hold at most 19, and a time 30 days ahead. The other three are
    // too much: too many elements, and 3 MB of spaces sent once compressed and once plain.
    const struct {
        std::string body;
        std::string options;
        const char* notice;
    } cases[] = {
        {index("../../x/y?z=1&|" + names[0]), "", kUnreadableIndexNotice},
        {index("9999999999999999999999"), "", kUnreadableIndexNotice},
        {index(names[0] + "|" + std::to_string(std::time(nullptr) + 30 * 86400)), "",
         kUnreadableIndexNotice},
        {flood + "</r>", "", kUnreadableIndexNotice},
        // A few kilobytes on the line that decode to more than an index may be.
        {index(names[0]) + std::string(3 << 20, ' '), "&gzip=1", kReplyTooLargeNotice},
        {index(names[0]) + std::string(3 << 20, ' '), "", kReplyTooLargeNotice},
    };
    for (const auto& c : cases) {
        // Empties the log so that the check for fetched packets covers this round alone. The new
        // posts stay on the service, as the last update of the test shows.
        server.control("reset");
        server.forceBody(c.body, "match=/3.8.5/free/xml.php" + c.options);
        ASSERT_TRUE(update());
        EXPECT_TRUE(run->summary().indexFailed) << c.body.substr(0, 80);
        EXPECT_EQ(ui.notices.back(), (std::pair<std::string, std::string>{"error", c.notice}));
        EXPECT_EQ(count(), posts);
        EXPECT_EQ(profile->settings().LastCheck, before);
        EXPECT_EQ(fileLastCheck(), inFile);
        EXPECT_TRUE(fetched().empty());
        // Group 77 came before the bad packet list in the document, so finding it here would mean
        // that the index was applied while it was still being read.
        EXPECT_TRUE(std::none_of(tables.GroupTable.begin(), tables.GroupTable.end(),
                                 [](const GroupEntry& g) { return g.id == "77"; }));
        EXPECT_FALSE(activity.listBusy);
    }
    // The refused rounds left LastCheck alone, so this run still gets both packets, with 100 and
    // 50 posts.
    ASSERT_TRUE(update());
    EXPECT_EQ(count(), posts + 150);
    EXPECT_EQ(profile->settings().LastCheck, leadingInteger(names.back()));
}

// A packet may not be larger than any real one, as sent or inflated: it is skipped, as a
// damaged one is, and the others are applied.
TEST_F(UpdateFixture, OversizedPacketsAreSkippedWithNothingOfThemStored) {
    const auto names = freshPackets(300);  // three packets of 100
    ASSERT_EQ(names.size(), 3u);
    const int64_t posts = count();
    // Twenty megabytes of one letter shrink to very little, so this packet is too large only once
    // inflated. The second one is sent plain and its 9 MB are too many as they arrive.
    server.forceBody(test::compress(std::string(20 << 20, 'a'), true),
                     "match=/3.8/dumps/" + names[0]);
    server.forceBody(std::string(9 << 20, 'x'), "match=/3.8/dumps/" + names[1]);
    ASSERT_TRUE(update());
    EXPECT_EQ(run->summary().packetsSkipped, 2);
    // Only the third packet is applied, which adds 100 posts, while LastCheck still moves to the
    // newest name because skipped packets count as dealt with.
    EXPECT_EQ(count(), posts + 100);
    EXPECT_EQ(profile->settings().LastCheck, leadingInteger(names.back()));
    EXPECT_EQ(integrity(), "ok");
}

// A server that sends a byte now and then never lets the idle time-out strike; the
// request's deadline does, on the path of a time-out, and the next update works.
TEST_F(UpdateFixture, ATricklingServerMeetsTheDeadline) {
    const auto names = freshPackets(100);
    const int64_t before = profile->settings().LastCheck;
    // The scale is in thousandths, so 10 means one hundredth of each deadline. With a pause of 200
    // ms between pieces, about six of them fit in before time is up.
    setHttpDeadlineScale(10);  // the index's two minutes become 1.2 s
    server.forceBody("<r><i Code=\"7\"><Chunks>" + names[0] + "</Chunks></i></r>",
                     "match=/3.8.5/free/xml.php&trickle_ms=200");
    ASSERT_TRUE(update());
    EXPECT_TRUE(run->summary().indexFailed);
    EXPECT_EQ(ui.notices.back(),
              (std::pair<std::string, std::string>{"error", kNoConnectionNotice}));
    EXPECT_EQ(profile->settings().LastCheck, before);
    // Restored before the second run, which would otherwise have to finish its own requests in a
    // hundredth of the usual time.
    setHttpDeadlineScale(1000);
    ASSERT_TRUE(update());
    EXPECT_EQ(profile->settings().LastCheck, leadingInteger(names.back()));
}

TEST_F(UpdateFixture, ARefusedLoginOrFailedIndexEndsWithControlsBack) {
    // Changes the connection data that the request layer was built with, so the next request is
    // signed with the wrong password.
    profile->connection().Password = "fout";
    ASSERT_TRUE(update());
    EXPECT_TRUE(run->summary().loginRefused);
    EXPECT_EQ(ui.notices.back(), (std::pair<std::string, std::string>{"error", kFailAuthNotice}));
    EXPECT_FALSE(activity.listBusy);

    profile->connection().Password = "geheim";
    server.control("next?match=/3.8.5/free/xml.php&status=500");
    // Leaves only the events of the coming run, so the last one shows how that run ended.
    ui.events.clear();
    ASSERT_TRUE(update());
    EXPECT_TRUE(run->summary().indexFailed);
    EXPECT_EQ(ui.events.back(), "browsing on");
    EXPECT_EQ(count(), 0);
}

TEST_F(UpdateFixture, ASecondUpdateOrCompactionWaitsForTheRunningOne) {
    freshPackets(300);
    // Keeps the run in its packet phase long enough for the hook below to act in the middle of it.
    server.control("next?match=/3.8/dumps/&delay_ms=300");
    bool refused = false, caughtUpInTransaction = false;
    const int64_t lastCheckBefore = profile->settings().LastCheck;
    // Starts with the value the test does not want, so "Busy" can only come from the call inside
    // the hook.
    OptimizeOutcome optimized = OptimizeOutcome::Done;
    ui.onProcessEvents = [&] {
        // Acts once, in the packet phase. As soon as the second start is refused, the flag keeps
        // later event rounds from repeating the attempts.
        if (run->phase() == UpdateRun::Phase::Packets && !refused) {
            refused = !run->start();
            optimized = OptimizeDB(store, tables, *profile, ui, 1);
            run->catchUp();  // only moves the catch-up point
            // Read right after catchUp(), which has to save its own value without ending the
            // transaction of the running update.
            caughtUpInTransaction = store.inTransaction();
        }
    };
    ASSERT_TRUE(update());
    EXPECT_TRUE(refused);
    EXPECT_EQ(optimized, OptimizeOutcome::Busy);
    EXPECT_TRUE(caughtUpInTransaction);
    // The catch-up point becomes the LastCheck from before the run, because the running update has
    // not moved it yet.
    EXPECT_EQ(IniFile::load(profile->profileFile()).readInteger("General", "Cutoff", 0),
              lastCheckBefore);
    EXPECT_EQ(count(), 300);
    EXPECT_EQ(integrity(), "ok");
}

TEST_F(UpdateFixture, EveryRequestGoesThroughTheMembersProxy) {
    // A stand-in proxy that notes each address and fetches it from the service.
    httplib::Server proxy;
    std::mutex m;
    std::vector<std::string> seen;
    proxy.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(m);
            seen.push_back(req.target);
        }
        httplib::Client upstream("127.0.0.1", server.port());
        // Passes the body on as it was sent. Its Content-Encoding header is copied below, and an
        // unpacked body would contradict it.
        upstream.set_decompress(false);
        httplib::Headers headers;
        // Host belongs to the new connection, and the Proxy- headers are meant for this proxy
        // alone, so neither goes on to the service.
        for (const auto& [k, v] : req.headers)
            if (k != "Host" && k.rfind("Proxy-", 0) != 0) headers.emplace(k, v);
        const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
        // A proxy receives the full address, while the service expects only the path, so the part
        // up to the port is cut off.
        auto r = upstream.Get(req.target.substr(origin.size()), headers);
        if (!r) return;
        res.status = r->status;
        for (const auto& [k, v] : r->headers)
            if (k == "Content-Encoding") res.set_header(k, v);
        res.set_content(r->body, r->get_header_value("Content-Type"));
    });
    const int port = proxy.bind_to_any_port("127.0.0.1");
    std::thread t([&] { proxy.listen_after_bind(); });
    profile->connection().Server = "127.0.0.1";
    profile->connection().Port = port;

    freshPackets(250);
    // The result is kept and checked only after the proxy has stopped and its thread is joined; a
    // fatal failure before that would destroy a running std::thread and end the program.
    const bool done = update();
    proxy.stop();
    t.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(count(), 250);
    const auto packetsFetched = fetched();
    ASSERT_FALSE(packetsFetched.empty());
    // The service's log has paths and the proxy's list has full addresses, so the origin is put in
    // front before the two are compared.
    for (const std::string& target : packetsFetched)
        EXPECT_NE(std::find(seen.begin(), seen.end(),
                            "http://127.0.0.1:" + std::to_string(server.port()) + target),
                  seen.end())
            << target << " bypassed the proxy";
}

TEST_F(UpdateFixture, NewsgroupsSentAgainAreListedOnce) {
    for (int round = 0; round < 2; ++round) {
        profile->settings().LastCheck = 0;  // the index names every newsgroup again
        view.calls.clear();
        ASSERT_TRUE(update());
        // The view is told once per update, however many newsgroups the index named.
        EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "groups"), 1);
    }
    std::set<std::string> ids;
    for (const GroupEntry& g : tables.GroupTable) {
        // insert() reports false for an id that is already in the set, which marks a group listed
        // twice.
        EXPECT_TRUE(ids.insert(g.id).second) << g.id << " twice";
    }
    EXPECT_FALSE(ids.empty());
    // Reads the saved tables into a fresh object, so doubles that exist only on disk would show up
    // as a different size.
    CacheTables reread;
    reread.setProfile(*profile);
    ReadData(reread, ui);
    EXPECT_EQ(reread.GroupTable.size(), tables.GroupTable.size());
}
