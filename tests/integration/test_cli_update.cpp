/*
 * Runs the built pzr-cli as a child process against a development server and checks what it leaves
 * behind: exit codes, output lines, the profile file, the local post database and the server's own
 * tables. A test arranges the server through control or forceBody, starts the program with cli or
 * run, lets it end, and then reads the results back from disk or from the server. gtest makes a
 * new fixture object for each test, so folders and server start fresh, but runs within one test
 * share them and build on each other; the order of steps inside a test therefore matters.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "base/files.h"
#include "base/ini.h"
#include "base/md5.h"
#include "base/text.h"
#include "devserver/sqlite_rows.h"
#include "network/auth.h"
#include "profile/profile.h"
#include "publish/own_posts.h"
#include "search/post_search.h"
#include "support/devserver_process.h"
#include "support/store_checks.h"

using namespace pzr;

namespace {

// A program folder with pzr-cli next to a client program file, for one member.
struct CliFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the server object goes before the folder that
    // holds the program file it was started with.
    test::TempDir program;
    test::TempDir home;
    // A pointer, because the server needs the path of the copied DERo3 and can be made no earlier
    // than in SetUp, after the copy.
    std::unique_ptr<test::RunningDevServer> server;

    // The copies come before the server, which is given one of them. copy_file without an error
    // code throws when a file is missing from PZR_DIST, which fails the test before its body
    // starts.
    void SetUp() override {
        std::filesystem::create_directories(program / "profiles");
        for (const char* f : {"pzr-cli", "DERo3"})
            std::filesystem::copy_file(std::filesystem::path(PZR_DIST) / f, program / f);
        std::filesystem::copy_file(std::filesystem::path(PZR_DIST) / "profiles" / "default.grps",
                                   program / "profiles" / "default.grps");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a process reads it.
        std::ofstream(program / "PZR.pzr") << "[Settings]\nProfile=tester\n";
        writeProfile("geheim");
        // The service knows this client build by its program file.
        server = std::make_unique<test::RunningDevServer>(std::vector<std::string>{
            "--posts", "1200", "--app-file", (program / "DERo3").string()});
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a server
        // address that cannot work.
        ASSERT_NE(server->port(), 0);
    }

    // Opening the stream truncates the file, so keys that an earlier run saved, such as LastCheck,
    // are lost along with the old password. Tests use this to switch between the accepted password
    // "geheim" and the refused "fout".
    void writeProfile(const std::string& password) {
        std::ofstream(program.path() / (profileFileStem("tester") + ".pzr"))
            << "[Login]\nUsername=tester\nPassword=" << password << "\n";
    }

    // Both service addresses lead to the same test server. HOME and XDG_CONFIG_HOME lie in the
    // temporary folder, to keep the settings of whoever runs the tests out of the result. SetUp
    // must have made the server first.
    std::map<std::string, std::string> env() const {
        return {{"PZR_SERVICE_URL", server->url()},
                {"PZR_STATIC_URL", server->url()},
                {"HOME", home.path().string()},
                {"XDG_CONFIG_HOME", (home.path() / ".config").string()}};
    }

    // Hands back the process while it may still be running. The caller drains it with lastLine and
    // then waits, or lets it go out of scope to kill it halfway.
    test::Process cli() {
        return test::Process((program / "pzr-cli").string(),
                             {"--home", program.path().string(), "update"}, env());
    }

    // What one finished run gave.
    struct Run {
        // An empty value equals no number, so a run that yields no exit code fails every
        // comparison with an expected code.
        std::optional<int> exit;
        std::vector<std::string> out, err;
    };
    // pzr-cli with these arguments to its end; stdout and stderr apart.
    Run run(const std::vector<std::string>& args) {
        // exec puts pzr-cli in the place of the shell, so the process waited for is the program
        // itself. Single quotes carry blanks, bars and percent signs through unchanged, as in the
        // reason "   " or the list "id|999"; an argument must not contain a single quote itself.
        std::string command = "exec '" + (program / "pzr-cli").string() + "' --home '" +
                              program.path().string() + "'";
        for (const std::string& a : args) command += " '" + a + "'";
        // The shell's redirection empties this file at each run, so the lines read below belong to
        // the current command.
        const auto errFile = home / "stderr.txt";
        test::Process p("/bin/sh", {"-c", command + " 2>'" + errFile.string() + "'"}, env());
        // Standard output is collected first and the exit code asked for afterwards.
        Run r;
        while (auto l = p.readLine(30000)) r.out.push_back(*l);
        r.exit = p.wait();
        // Trimming drops the last newline, so err.back() is the last message and not an empty
        // string. A file that cannot be read counts as no output.
        r.err = split(trim(readFile(errFile).value_or("")), '\n');
        // Splitting an empty text can leave one empty element; clearing it lets err.empty() mean
        // that nothing was written.
        if (r.err.size() == 1 && r.err[0].empty()) r.err.clear();
        return r;
    }

    // Reads until no further line comes and keeps the latest, or an empty string if there was
    // none. Several tests ignore the result and call it to let the program run through its output
    // before wait.
    std::string lastLine(test::Process& p) {
        std::string last;
        while (auto l = p.readLine(30000)) last = *l;
        return last;
    }

    // Posts in the member's store, which must pass the integrity check.
    int64_t rows() {
        // Opens its own connection and drops it on return, so the next program run does not meet
        // one held by the test. The integrity check is an EXPECT because gtest's fatal assertions
        // cannot be used in a function that returns a value; the count is returned even if the
        // check fails.
        PostStore store;
        store.connect(program.path() / (profileFileStem("tester") + ".pzrdb"));
        EXPECT_EQ(test::integrityCheck(store), "ok");
        return test::postCount(store);
    }

    // Loads from disk at each call. An IniFile kept in a variable is a snapshot and does not show
    // what a later run saves.
    IniFile profileIni() {
        return IniFile::load(program.path() / (profileFileStem("tester") + ".pzr"));
    }

    // Keeps the order of the server's list, so back() is the last packet of that kind.
    std::vector<std::string> packetNames(const std::string& kind) {
        std::vector<std::string> out;
        for (const auto& line : split(server->control("packets"), '\n')) {
            // A packet line holds kind, name and post count, parted by tabs. Shorter lines, such
            // as an empty one at the end, are passed over.
            auto f = split(line, '\t');
            if (f.size() >= 3 && f[0] == kind) out.push_back(f[1]);
        }
        return out;
    }
    // Adds up the counts of all packet lines whatever their kind: lines with 1000 and 200 give
    // 1200. A store that has taken in everything must hold this many posts.
    int64_t serverPosts() {
        int64_t n = 0;
        for (const auto& line : split(server->control("packets"), '\n')) {
            auto f = split(line, '\t');
            if (f.size() >= 3) n += leadingInteger(f[2]);
        }
        return n;
    }
};

}  // namespace

// The first run has no LastCheck to go by and the second continues from the one it saved, so both
// must use the same folder.
TEST_F(CliFixture, FillsAnEmptyStoreThenFetchesOnlyNewerPackets) {
    auto first = cli();
    const std::string summary = lastLine(first);
    EXPECT_EQ(first.wait(), 0);
    EXPECT_TRUE(startsWith(summary, "Update klaar: ")) << summary;
    EXPECT_EQ(rows(), serverPosts());
    IniFile ini = profileIni();
    EXPECT_EQ(ini.readString("General", "LastCheck", ""), packetNames("ordinary").back());
    // The default 0 makes a missing key fail the next check. The value is kept to compare with
    // after the second run.
    const int64_t ratingCheck = ini.readInteger("General", "RatingCheck", 0);
    EXPECT_GT(ratingCheck, 0);
    // The password in the file is protected now.
    EXPECT_TRUE(ini.readString("Login", "Password", "").find("geheim") == std::string::npos);

    // The request log has to start empty here, because the second run's packet requests are
    // compared as a complete list.
    server->control("reset");
    const std::string added = trim(server->control("add-posts?count=30"));
    auto second = cli();
    lastLine(second);
    EXPECT_EQ(second.wait(), 0);
    std::vector<std::string> fetched;
    // The target is the first tab field of a log line. The slash after 3.8 matters:
    // "/3.8/dumps/..." is kept, while "/3.8.5/free/..." does not match.
    for (const auto& l : server->requestLog()) {
        auto target = split(l, '\t')[0];
        if (startsWith(target, "/3.8/")) fetched.push_back(target);
    }
    EXPECT_EQ(fetched, std::vector<std::string>{"/3.8/dumps/" + added + ".gz"});  // no ratings
    // A fresh load of the file: an unchanged stamp agrees with the log, which shows no ratings
    // request.
    EXPECT_EQ(profileIni().readInteger("General", "RatingCheck", 0), ratingCheck);
    EXPECT_EQ(rows(), serverPosts());
}

TEST_F(CliFixture, RefusedLoginAndUnreachableServiceExitWithAReason) {
    writeProfile("fout");
    auto refused = cli();
    lastLine(refused);
    EXPECT_EQ(refused.wait(), 3);

    // The good password returns first, so that exit code 4 comes from the 503 answer and not from
    // the login.
    writeProfile("geheim");
    server->control("next?status=503");
    auto failed = cli();
    lastLine(failed);
    EXPECT_EQ(failed.wait(), 4);
    // Covers both runs above: neither the refused nor the failed update may leave posts behind.
    EXPECT_EQ(rows(), 0);

    // The same rule in the other commands: 3 for a refused login, 64 for what is not a
    // post number, and a reason on stderr for every other failure.
    EXPECT_EQ(run({"find", "12ab"}).exit, 64);
    // The match limits the forced answer to one address; the login refusal is thus tested for each
    // command separately.
    server->forceBody("UNAUTH", "match=/3.8.5/free/xml-findpost.php");
    EXPECT_EQ(run({"find", "200005"}).exit, 3);
    server->forceBody("UNAUTH", "match=/3.8.5/free/xml-wlist.php");
    EXPECT_EQ(run({"watchlist", "load"}).exit, 3);
    server->forceBody("ERROR", "match=/3.8.5/free/xml-wlist.php");  // no notice of its own
    const Run noList = run({"watchlist", "load"});
    EXPECT_EQ(noList.exit, 1);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(noList.err.empty());
    EXPECT_EQ(noList.err.back(), "De watchlist kon niet van de server worden gehaald.");
}

TEST_F(CliFixture, AKilledUpdateLeavesTheStoreAndLastCheckAsTheyWere) {
    // The big packets go in first; the first ordinary one then hangs.
    server->control("next?match=/3.8/dumps/&delay_ms=20000");
    {
        // The process lives in this block, so leaving it ends the update while its request is
        // still held up.
        auto update = cli();
        bool waiting = false;
        // Polls at most 600 times with 50 ms between, about 30 seconds. A request that has arrived
        // is noticed well within its delay of 20 seconds, so the kill falls inside the wait.
        for (int i = 0; i < 600 && !waiting; ++i) {
            for (const auto& l : server->requestLog()) waiting |= startsWith(l, "/3.8/dumps/");
            if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(waiting);
    }  // killed here, in the middle of the update's transaction
    // The posts of the big packets were already written inside the transaction; a count of zero
    // shows they were rolled back. With no LastCheck either, the next update starts from the
    // beginning.
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(profileIni().hasKey("General", "LastCheck"));

    server->control("reset");
    // Runs on the same store, to show that what the kill left on disk can still be opened and
    // filled completely.
    auto again = cli();
    lastLine(again);
    EXPECT_EQ(again.wait(), 0);
    EXPECT_EQ(rows(), serverPosts());
}

TEST_F(CliFixture, OnlineSearchAndNumberLookupPrintTheListWithTheirNotices) {
    // Two characters, one below the minimum of three. The request count below shows that the term
    // is turned down before the service is asked.
    const Run tooShort = run({"search", "--online", "ab"});
    EXPECT_EQ(tooShort.exit, 1);
    EXPECT_EQ(tooShort.err,
              std::vector<std::string>{"notice error: Zoekterm moet minimaal 3 tekens bevatten."});
    EXPECT_EQ(server->requestsTo("xml-meta.php"), 0u);

    const Run found = run({"search", "--online", "river"});
    EXPECT_EQ(found.exit, 0);
    ASSERT_EQ(found.err.size(), 1u);
    EXPECT_TRUE(startsWith(found.err[0], "notice succes: Er zijn ")) << found.err[0];
    // The list goes to standard output and the notice to standard error. Element 0 is the heading
    // and posts start at 1, so more than one line is needed before out[1] is used.
    ASSERT_GT(found.out.size(), 1u);
    EXPECT_EQ(found.out[0], "Gevonden resultaten voor \"RIVER\"");
    // The same list without --online: the search has put its results in the store, and heading and
    // rows must come out alike.
    EXPECT_EQ(run({"list", "--search", "river"}).out, found.out);

    server->forceBody("MSG Even geduld.");
    const Run refused = run({"search", "--online", "river"});
    EXPECT_EQ(refused.exit, 1);
    // The text after "MSG " in the reply becomes the notice.
    EXPECT_EQ(refused.err.front(), "notice error: Even geduld.");

    const std::string id = split(found.out[1], '\t')[0];
    const Run stored = run({"find", id});  // stored by the search: nothing asked
    EXPECT_EQ(stored.exit, 0);
    EXPECT_EQ(server->requestsTo("xml-findpost.php"), 0u);
    const Run unknown = run({"find", "123"});
    // The list needs its outer parentheses; without them the preprocessor would split the macro's
    // arguments at the commas.
    EXPECT_EQ(unknown.out, (std::vector<std::string>{
                               "Gevonden resultaat voor PZR ID #123 (filters genegeerd)",
                               "Geen spot(s) aangetroffen. Wijzig je zoekterm of update het "
                               "overzicht."}));
    EXPECT_EQ(server->requestsTo("xml-findpost.php?id=123"), 1u);

    // An answer that is no post document is a failure with its reason, not "no results".
    server->forceBody("Fatal error: database unavailable", "match=/3.8.5/free/xml-findpost.php");
    const Run garbled = run({"find", "124"});
    EXPECT_EQ(garbled.exit, 1);
    EXPECT_EQ(garbled.err, std::vector<std::string>{std::string("notice error: ") +
                                                    kNumberLookupUnreadableNotice});
    EXPECT_TRUE(garbled.out.empty());
}

TEST_F(CliFixture, ShowOpensAPostAndWritesItsPage) {
    // SetUp does not provide the page templates, and copy_file does not create missing folders.
    std::filesystem::create_directories(program / "cache");
    for (const char* t : {"post-header.dat", "a-header.dat"})
        std::filesystem::copy_file(std::filesystem::path(PZR_DIST) / "cache" / t,
                                   program / "cache" / t);
    const Run found = run({"search", "--online", "river"});
    ASSERT_GT(found.out.size(), 1u);
    const std::string id = split(found.out[1], '\t')[0];

    const Run shown = run({"show", id, "--html", "--page", "-1"});
    EXPECT_EQ(shown.exit, 0);
    ASSERT_FALSE(shown.out.empty());
    EXPECT_TRUE(startsWith(shown.out.front(), "<html>"));
    // The page goes to disk as well as to standard output. A missing file turns into an empty
    // string and fails the comparison.
    EXPECT_EQ(readFile(program / "cache" / "post.html").value_or("").substr(0, 6), "<html>");
    EXPECT_EQ(server->requestsTo("xml-posts.php"), 1u);
    EXPECT_EQ(run({"show", id}).exit, 0);  // from the cache now
    EXPECT_EQ(server->requestsTo("xml-posts.php"), 1u);
    // Two shows made two of these requests, while xml-posts.php stayed at one: a cached post
    // spares the second request for its contents but not this one.
    EXPECT_EQ(server->requestsTo("xml-dyn.php"), 2u);

    EXPECT_EQ(run({"show", "123"}).exit, 1);  // the service does not know it: no page
    EXPECT_EQ(run({"show"}).exit, 64);
    writeProfile("fout");
    EXPECT_EQ(run({"show", id, "--refresh"}).exit, 3);
}

TEST_F(CliFixture, WatchlistCommandsKeepTheProfileFileAndTheServiceCopy) {
    std::filesystem::copy(std::filesystem::path(PZR_DIST) / "languages", program / "languages",
                          std::filesystem::copy_options::recursive);
    const Run found = run({"search", "--online", "river"});
    ASSERT_GT(found.out.size(), 2u);
    const std::string a = split(found.out[1], '\t')[0], b = split(found.out[2], '\t')[0];
    // The default "?" tells a missing key from a list that is stored but empty, which is what
    // clear must leave.
    auto stored = [&] { return profileIni().readString("Login", "Dllist", "?"); };

    EXPECT_EQ(run({"watchlist", "toggle", a}).exit, 0);
    EXPECT_EQ(run({"watchlist", "toggle", b}).exit, 0);
    // 999 is not in the list; the move must pass over it and still handle b.
    EXPECT_EQ(run({"watchlist", "move", "4", b + "|999"}).exit, 0);
    // Each entry is a post number, a star and its section, with bars around and between. For posts
    // 12 and 11 this reads "|12*1|11*4|": toggle put both in section 1 and the move took the
    // second to 4.
    const std::string mine = "|" + a + "*1|" + b + "*4|";
    EXPECT_EQ(stored(), mine);
    // The first line is the total and the other four are sections 1 to 4, so a counts under the
    // second line and b under the last. The blanks around the labels are part of the output.
    EXPECT_EQ(
        run({"watchlist", "counts"}).out,
        (std::vector<std::string>{" Alles (2) ", " Ongesorteerd (1) ", " Bezig met downloaden (0) ",
                                  " Belangrijk (0) ", " Gedownload (1) "}));
    const Run shown = run({"watchlist", "list", "4"});
    ASSERT_EQ(shown.out.size(), 2u);
    EXPECT_EQ(shown.out[0], "Watchlist");
    EXPECT_EQ(split(shown.out[1], '\t')[0], b);

    // To the service and back; a garbled reply changes nothing.
    const Run saved = run({"watchlist", "save"});
    EXPECT_EQ(saved.exit, 0);
    EXPECT_EQ(saved.err, std::vector<std::string>{
                             "notice wlist: Watchlist succesvol op de server opgeslagen."});
    // Clearing touches the local list and leaves the service's copy, so the load that follows can
    // bring the same string back.
    EXPECT_EQ(run({"watchlist", "clear"}).exit, 0);
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(run({"watchlist", "load"}).exit, 0);
    EXPECT_EQ(stored(), mine);
    server->forceBody("<html>onderhoud</html>", "match=/3.8.5/free/xml-wlist.php");
    const Run garbled = run({"watchlist", "load"});
    EXPECT_EQ(garbled.exit, 1);
    ASSERT_EQ(garbled.err.size(), 1u);
    EXPECT_TRUE(startsWith(garbled.err[0], "notice error: "));
    EXPECT_EQ(stored(), mine);

    // The first element spells out its type because the loop deduces it from there; bare braces
    // have none. The cases cover a missing subcommand, sections outside the accepted range, text
    // or a negative number for a post, and a surplus argument.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"watchlist"},
                                                {"watchlist", "list", "5"},
                                                {"watchlist", "move", "0", a},
                                                {"watchlist", "move", "5", "x"},
                                                {"watchlist", "toggle", "-3"},
                                                {"watchlist", "save", "nu"}})
        EXPECT_EQ(run(bad).exit, 64) << bad.back();
}

TEST_F(CliFixture, ConfigAndProfileCommandsSaveAsTheDialogDoes) {
    EXPECT_EQ(run({"config", "get", "Username"}).out, std::vector<std::string>{"tester"});
    // Eight stars for the six letters of "geheim": the mask does not give away the length.
    EXPECT_EQ(run({"config", "get", "Password"}).out, std::vector<std::string>{"********"});

    // A second member signs in; the values go through the dialog's checks.
    const Run bad = run({"config", "set", "Username", "ja@n", "Password", "x"});
    EXPECT_EQ(bad.exit, 1);
    ASSERT_FALSE(bad.err.empty());
    EXPECT_EQ(bad.err[0], "Er bevindt zich een ongeldig teken in de gebruikersnaam : @");
    // A value the combo does not offer is refused, with the choices; nothing is saved.
    const Run notOffered =
        run({"config", "set", "Username", "jan", "Password", "geheim2", "MaxPostsN", "600"});
    EXPECT_EQ(notOffered.exit, 64);
    ASSERT_FALSE(notOffered.err.empty());
    EXPECT_NE(notOffered.err[0].find("kies uit 50, 100, 200"), std::string::npos);
    // Username and Password were acceptable here, yet the profile has not changed: one refused
    // value holds back the whole set.
    EXPECT_EQ(IniFile::load(program / "PZR.pzr").readString("Settings", "Profile", ""), "tester");
    EXPECT_EQ(
        run({"config", "set", "Username", "jan", "Password", "geheim2", "MaxPostsN", "750"}).exit,
        0);
    // The name was typed as "jan" and is kept as "Jan", so the profile's file name must be derived
    // from that spelling.
    EXPECT_EQ(IniFile::load(program / "PZR.pzr").readString("Settings", "Profile", ""), "Jan");
    EXPECT_EQ(run({"config", "get", "MaxPostsN"}).out, std::vector<std::string>{"750"});
    const auto janFile = program.path() / (profileFileStem("Jan") + ".pzr");
    EXPECT_EQ(IniFile::load(janFile).readString("Config", "MaxPostsN", ""), "750");
    // The plain password serves as the default, so the check fails for a missing key as well as
    // for a password saved unprotected.
    EXPECT_NE(IniFile::load(janFile).readString("Login", "Password", "geheim2"), "geheim2");
    // A password from standard input.
    const std::string command = "printf 'geheim2\\n' | '" + (program / "pzr-cli").string() +
                                "' --home '" + program.path().string() +
                                "' config set KeepPW 0 Password -";
    // Built by hand because run has no way to feed standard input. The exit code of a shell
    // pipeline is that of its last command, here pzr-cli.
    test::Process fromStdin("/bin/sh", {"-c", command}, env());
    EXPECT_EQ(fromStdin.wait(), 0);
    // KeepPW 0 must remove the password that the earlier set had saved, even though a new one is
    // given in the same command.
    EXPECT_FALSE(IniFile::load(janFile).hasKey("Login", "Password"));

    EXPECT_EQ(run({"config", "get", "Bestaatniet"}).exit, 64);
    EXPECT_EQ(run({"config", "set", "ShowForum", "misschien"}).exit, 1);
    // The name is found whatever its case, and the spelling of the existing profile is what gets
    // saved.
    EXPECT_EQ(run({"profile", "use", "TESTER"}).exit, 0);
    EXPECT_EQ(IniFile::load(program / "PZR.pzr").readString("Settings", "Profile", ""), "tester");
    EXPECT_EQ(run({"profile", "use", "niemand"}).exit, 2);
}

TEST_F(CliFixture, ControlsInTitlesAndServiceMessagesReachTheTerminalOnlyEscaped) {
    // Terminal sequences: the first sets the window title and ends with the bell character, the
    // second clears the screen.
    const std::string hostile = "\x1B]0;titel\x07\x1B[2J";
    // The same text with each control byte written as four printable characters, a backslash, an x
    // and two hex digits; the rest is unchanged.
    const std::string shown = "\\x1B]0;titel\\x07\\x1B[2J";
    // Counts lines holding an escape or bell character, in both streams, so zero means that
    // neither carried one.
    auto rawControls = [](const Run& r) {
        size_t n = 0;
        for (const auto* lines : {&r.out, &r.err})
            for (const std::string& l : *lines)
                n += l.find_first_of("\x1B\x07") != std::string::npos;
        return n;
    };
    auto lineWith = [](const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    };

    // The service's own search reply, with controls put into the first title.
    const std::string hash = GetMD5(program / "DERo3");
    const auto real =
        server->get(test::kBase + "xml-meta.php?sq=river", "tester", "geheim", hash, hash);
    ASSERT_TRUE(real && real->status == 200);
    std::string body = real->body;
    const size_t title = body.find("<Title>");
    ASSERT_NE(title, std::string::npos) << body.substr(0, 300);
    // Seven is the length of "<Title>", so the controls land at the start of the title's text. The
    // assertion above matters: npos plus 7 would wrap round to 6 and insert in the wrong place.
    body.insert(title + 7, hostile);
    server->forceBody(body, "match=/3.8.5/free/xml-meta.php");

    const Run found = run({"search", "--online", "river"});
    EXPECT_EQ(found.exit, 0);
    EXPECT_EQ(rawControls(found), 0u);
    EXPECT_TRUE(lineWith(found.out, shown));
    // A second path to the terminal: the title now comes out of the database and has to be escaped
    // there too.
    const Run listed = run({"list", "--search", "river"});  // from the store now
    EXPECT_EQ(rawControls(listed), 0u);
    EXPECT_TRUE(lineWith(listed.out, shown));

    server->forceBody("MSG " + hostile + "Even geduld.");
    const Run refused = run({"search", "--online", "river"});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_EQ(rawControls(refused), 0u);
    ASSERT_FALSE(refused.err.empty());
    EXPECT_EQ(refused.err.front(), "notice error: " + shown + "Even geduld.");
}

namespace {

TEST_F(CliFixture, MailAndCommentsFromAScript) {
    // Stamps of another length sort as text; a subject holding a tab and an escape stays
    // in its column.
    server->control("mail?to=tester&from=Sjaak&subject=Tien&body=b&stamp=1000000000");
    server->control(
        "mail?to=tester&from=henk&subject=Negen%09x%1B%5B2J&body=regel1%0D%0Aregel2"
        "&stamp=999999999");
    auto r = run({"mail", "fetch"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, std::vector<std::string>{"Er zijn 2 nieuwe bericht(en)."});
    r = run({"mail", "list"});
    ASSERT_EQ(r.out.size(), 2u);
    // These 25 characters run up to and including the blank that replaced the tab in the subject.
    // The next check confirms that the line still has five fields and not six.
    EXPECT_EQ(r.out[0].substr(0, 25), "0\t1\t999999999\thenk\tNegen ");
    EXPECT_EQ(split(r.out[0], '\t').size(), 5u);
    EXPECT_EQ(r.out[0].find('\x1B'), std::string::npos);
    EXPECT_EQ(r.out[1], "1\t1\t1000000000\tSjaak\tTien");
    r = run({"mail", "read", "0"});
    EXPECT_EQ(r.exit, 0);
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), "regel2");
    // The second field is 1 for an unread mail and has become 0 after reading.
    EXPECT_EQ(run({"mail", "list"}).out[0].substr(0, 4), "0\t0\t");  // read now
    // The argument is a place in the list, counted from 0; with two mails, 2 is just past the end.
    EXPECT_EQ(run({"mail", "read", "2"}).exit, 64);

    r = run({"mail", "send", "sjaak", "Onderwerp", "Hoi", "--quote", "Tien", "--quote-author",
             "Sjaak"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_NE(std::find(r.err.begin(), r.err.end(),
                        "notice mail_out: Je bericht is succesvol verstuurd naar sjaak"),
              r.err.end());
    // The highest Seq is the mail just sent. The quote and its author are put in front of the text
    // as one tagged block.
    const auto body = test::query(server->db(), "SELECT Body FROM Mails ORDER BY Seq DESC LIMIT 1");
    EXPECT_EQ(body.at(0).at(0), "[quote=Sjaak]Tien[/quote]Hoi");
    EXPECT_EQ(run({"mail", "list", "--sent"}).out.size(), 1u);
    EXPECT_EQ(run({"mail", "send", "niemand", "x", "y"}).exit, 1);
    EXPECT_EQ(run({"mail", "send", "sjaak", "x", std::string(2001, 'y')}).exit, 1);

    r = run({"mail", "delete", "1"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(run({"mail", "list"}).out.size(), 1u);

    // at() throws on an empty result, so a database without a suitable post fails the test
    // clearly.
    const std::string post =
        test::query(server->db(), "SELECT MAX(ID) FROM Posts WHERE Locked = 0").at(0).at(0);
    r = run({"comment", post, "Via het script"});
    EXPECT_EQ(r.exit, 0);
    const auto comment = test::query(
        server->db(),
        "SELECT MessID, Body FROM Comments WHERE Author = 'tester' AND PostID = " + post);
    // The number of this comment is needed for the reply below, so the row must exist.
    ASSERT_EQ(comment.size(), 1u);
    EXPECT_EQ(comment[0][1], "Via het script");
    EXPECT_EQ(run({"comment", post, "--reply", comment[0][0], "Antwoord"}).exit, 0);
    EXPECT_EQ(run({"comment", post, "--edit", "12x", "x"}).exit, 64);
    writeProfile("fout");
    EXPECT_EQ(run({"comment", post, "nog eens"}).exit, 3);
}

}  // namespace

namespace {

TEST_F(CliFixture, PublishesAndChangesAnOwnPostFromAScript) {
    const std::string group =
        test::query(server->db(), "SELECT MIN(ID) FROM Newsgroups").at(0).at(0);
    auto r = run({"publish",
                  "--title",
                  "script spot",
                  "--category",
                  "0",
                  "--subcategory",
                  "1",
                  "--scheme",
                  "1",
                  "--name",
                  "Script.Spot",
                  "--files",
                  "20",
                  "--group",
                  group,
                  "--tick",
                  "b2",
                  "--link",
                  "voorbeeld.nl",
                  "--description",
                  "Tekst met 100%"});
    ASSERT_EQ(r.exit, 0);
    // Standard output holds just the new post's number, which lets a script pass it straight to a
    // later command.
    ASSERT_EQ(r.out.size(), 1u);
    const std::string id = r.out[0];
    auto row = [&](const std::string& columns) {
        return test::query(server->db(), "SELECT " + columns + " FROM Posts WHERE ID = " + id)
            .at(0);
    };
    EXPECT_EQ(row("Title, Link, Description, Poster"),
              (std::vector<std::string>{"Script spot", "http://voorbeeld.nl", "Tekst met 100%",
                                        "tester"}));
    // A change keeps what it does not name; the store learns the row from the service.
    r = run({"publish", "--edit", id, "--title", "Script spot gewijzigd"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(row("Title, FName")[0], "Script spot gewijzigd");
    EXPECT_EQ(row("Title, FName")[1], "Script.Spot");
    EXPECT_EQ(run({"publish", "--title", "x", "--scheme", "9"}).exit, 64);
    // A well-formed request for a post that is not the member's own fails with 1, unlike the
    // unusable scheme above, which gives 64.
    EXPECT_EQ(run({"publish", "--edit", "1", "--title", "niet van mij"}).exit, 1);
}

}  // namespace

namespace {

TEST_F(CliFixture, ManagesOwnPostsAndParRequestsFromAScript) {
    std::filesystem::create_directories(program / "cache");
    for (const char* t : {"par_req.dat", "par_req2.dat", "par_rep.dat", "par_rep2.dat"})
        std::filesystem::copy_file(std::filesystem::path(PZR_DIST) / "cache" / t,
                                   program / "cache" / t);
    const std::string group =
        test::query(server->db(), "SELECT MIN(ID) FROM Newsgroups").at(0).at(0);
    // The tab in the title would add a ninth column to the list below; it must come out as a blank
    // there.
    const Run published =
        run({"publish", "--title", "Van mij\tmet tab", "--category", "0", "--subcategory", "1",
             "--scheme", "1", "--name", "Mijn.Spot", "--group", group});
    ASSERT_EQ(published.exit, 0) << (published.err.empty() ? "" : published.err[0]);
    ASSERT_EQ(published.out.size(), 1u);
    const std::string id = published.out[0];
    auto column = [&](const std::string& name) {
        return test::query(server->db(), "SELECT " + name + " FROM Posts WHERE ID = " + id)
            .at(0)
            .at(0);
    };

    const Run listed = run({"mypzr", "list"});
    ASSERT_EQ(listed.exit, 0);
    ASSERT_EQ(listed.out.size(), 2u);  // the header and the one post
    EXPECT_EQ(split(listed.out[1], '\t'),
              (std::vector<std::string>{id, "1", "0", "0", "0", "0", "ja", "Van mij met tab"}));

    EXPECT_EQ(run({"mypzr", "status", id}).exit, 0);
    EXPECT_EQ(column("Status"), "-1");
    // Blanks count as a given argument, so this is refused for its contents, with 1. Leaving the
    // reason out altogether, as at the end of this test, gives 64.
    const Run blank = run({"mypzr", "delete", id, "   "});
    EXPECT_EQ(blank.exit, 1);
    EXPECT_EQ(blank.err, std::vector<std::string>{kDeleteReasonMissing});
    EXPECT_EQ(run({"mypzr", "delete", id, "Dubbel"}).exit, 0);
    EXPECT_EQ(column("Status") + " " + column("Reason"), "-2 Dubbel");

    // PARs are requested for somebody else's post, so the member's own posts are left out.
    const std::string other =
        test::query(server->db(),
                    "SELECT ID FROM Posts WHERE Poster <> 'tester' AND Status >= 0 "
                    "AND Block = 0 ORDER BY ID DESC LIMIT 1")
            .at(0)
            .at(0);
    EXPECT_EQ(run({"par", "request", other, "4"}).exit, 0);
    EXPECT_EQ(test::query(server->db(),
                          "SELECT N FROM ParEntries WHERE Kind = 5 AND Name = 'tester' AND "
                          "PostID = " +
                              other),
              (test::Rows{{"4"}}));
    // The first PAR2 offer on a post without PARs: a refused block size is a failure.
    const std::string bare =
        test::query(server->db(),
                    "SELECT ID FROM Posts WHERE Poster <> 'tester' AND Status >= 0 "
                    "AND ParType = 0 AND Pars = 0 ORDER BY ID DESC LIMIT 1")
            .at(0)
            .at(0);
    // The block size is present but not accepted, which is a failure with a reason; leaving it out
    // for a post without PARs is a usage error.
    const Run refused = run({"par", "offer", bare, "9", "--blocksize", "325.002"});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_EQ(refused.err, std::vector<std::string>{"De blocksize is niet aangenomen."});
    EXPECT_EQ(run({"par", "offer", bare, "9"}).exit, 64);
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"mypzr", "status", "abc"},
          {"mypzr", "delete", id},
          {"par", "request", other, "4", "--blocksize", "400"},
          {"par", "ask", other, "4"}})
        EXPECT_EQ(run(wrong).exit, 64) << wrong[1];
}

}  // namespace

namespace {

TEST_F(CliFixture, VersionCheckTellsWhetherTheWindowProgramIsCurrent) {
    // The server was started with this folder's own DERo3 as its program file, so the two agree.
    const Run current = run({"version-check"});
    EXPECT_EQ(current.exit, 0);
    ASSERT_EQ(current.out.size(), 1u);
    EXPECT_TRUE(startsWith(current.out[0], "actueel\t")) << current.out[0];

    // Written outside the program folder, so the installed DERo3 stays as it was and differs from
    // the announced build.
    const auto build = home / "nieuw";
    std::ofstream(build) << "een nieuwe versie";
    EXPECT_EQ(server->control("update?file=" + build.string() + "&name=DERo3%204.0"), "OK");
    const Run offered = run({"version-check"});
    // A code of its own lets a script tell an available update from an up-to-date program, 0, and
    // from a failed check, 1.
    EXPECT_EQ(offered.exit, 10);
    EXPECT_EQ(offered.out,
              std::vector<std::string>{"update\tDERo3 4.0\t" + md5Hex("een nieuwe versie")});
    server->control("update?document=notxml");
    EXPECT_EQ(run({"version-check"}).exit, 1);
}

}  // namespace
