// The watchlist's copy on the service and the commands of the details page, against the
// stand-in: what each link asks, and what a reply the client did not expect leaves.
#include <gtest/gtest.h>

#include "base/md5.h"
#include "client/client.h"
#include "details/details_view.h"
#include "details/page_commands.h"
#include "devserver/sqlite_rows.h"
#include "support/devserver_process.h"
#include "support/fake_browse_view.h"
#include "support/fake_ui.h"
#include "support/profile_folder.h"

using namespace pzr;

namespace {

const std::string kHash = md5Hex("page command build");

// Each test gets its own server process, profile folder, UI and started client, with the newest
// post open. Members are destroyed in reverse order, so the client goes before the UI and folder
// it was built on, and `traced`, which is built from the client's parts, goes before the client.
struct Online : ::testing::Test {
    test::RunningDevServer server{{"--app-hash", kHash, "--posts", "60"}};
    test::ProfileFolder folder;
    test::FakeUi ui;
    std::unique_ptr<Client> client;
    int32_t post = 0;

    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not come up. The service address must be in the environment before the
        // client is built below.
        ASSERT_NE(server.port(), 0);
        ::setenv("PZR_SERVICE_URL", server.url().c_str(), 1);
        folder.select("tester");
        folder.writeProfile("tester",
                            "[Login]\nUsername=tester\nPassword=geheim\n"
                            "[Config]\nDoNotRegister=1\n");
        client = std::make_unique<Client>(folder.dir.path(), ui, kHash);
        ASSERT_TRUE(client->start(false).storeConnected);
        // The newest post of the service, opened as a double click does.
        post =
            int32_t(std::stol(test::query(server.db(), "SELECT MAX(ID) FROM Posts").at(0).at(0)));
        // The post must be open before any command runs: a command is accepted only from the page
        // of the open post, and `run` uses this ID as its page by default.
        client->openPost().open(post, false);
        ASSERT_EQ(client->openPost().CurrentPost().ID, post);
        // This empties the request log, so the counts in a test begin with its own requests and
        // not with those of starting up and opening the post.
        server.control("reset");
        ui.notices.clear();
    }

    Watchlist& watchlist() { return client->watchlist(); }
    // A click on the page of the open post, or of `page`.
    void run(const std::string& address) { run(address, post); }
    // Once traceHooks has been called, clicks go to the recording commands, otherwise to the
    // client's own. A test that needs the client's own commands after that must call
    // client->pageCommands() itself.
    void run(const std::string& address, int32_t page) {
        (traced ? *traced : client->pageCommands()).run(address, page);
    }
    // Every feature and view call a command can reach writes what it was given into `seen`.
    std::vector<std::string> seen;
    // This view stands in for the details page. The jump "forumtab" is noted as "recompose" and
    // any other showing of the post as "shown", so a test can tell a forum redraw from a post
    // shown afresh. It keeps a reference to the fixture's `seen`, which therefore has to be
    // declared before it.
    struct TraceView : DetailsView {
        std::vector<std::string>& seen;
        explicit TraceView(std::vector<std::string>& s) : seen(s) {}
        void showPost(const std::string& jump) override {
            seen.push_back(jump == "forumtab" ? "recompose" : "shown");
        }
        void hidePost() override { seen.push_back("hidden"); }
        bool switchTabs() override {
            seen.push_back("switch");
            return true;
        }
    } view{seen};
    std::unique_ptr<PageCommands> traced;
    // Replaces the page's features with recorders and must be called before the clicks it is to
    // catch. Each recorder writes its label and then every argument after a space, so a warn hook
    // given 77 leaves "warn 77". A hook without arguments leaves just its label.
    void traceHooks() {
        PageFeatures f;
        auto trace = [this](const char* what) {
            return [this, what](const auto&... args) {
                std::string line = what;
                ((line += " " + text(args)), ...);
                seen.push_back(line);
            };
        };
        f.autotag = trace("autotag");
        f.warnModerator = trace("warn");
        f.parDialog = trace("par");
        f.kudosOverview = trace("kudos overview");
        f.giveKudos = trace("give kudos");
        f.commentEditor = trace("editor");
        f.showProfile = trace("profile");
        f.writeMail = trace("mail");
        f.editOwnPost = trace("edit own");
        f.removeOwnPost = trace("remove own");
        f.receivedKudos = trace("kudos");
        f.showOwnPosts = trace("own posts");
        // The recording commands share the client's open post, watchlist, profile and activity.
        // What they change can therefore be read through the client, and busy flags set on
        // client->activity() hold for them as well.
        traced = std::make_unique<PageCommands>(
            client->openPost(), client->watchlist(), client->browser(), client->requests(),
            client->profile(), client->tables(), ui, client->activity(), f);
        client->openPost().attachView(&view);
    }
    static std::string text(const std::string& s) { return s; }
    static std::string text(int n) { return std::to_string(n); }
};

}  // namespace

TEST_F(Online, WatchlistTravelsToTheServiceAndBackAndNothingIsLostOnBadReplies) {
    // An entry is a post ID, a star and a folder number, with bars around the entries. The first
    // post is stored locally and 999999 is not, so loading the list has to treat the two
    // differently.
    const std::string mine = "|" + std::to_string(post) + "*2|999999*4|";
    // The watchlist works on this profile setting, so a test can put a list in place, even a
    // damaged one, without going through the watchlist's own methods.
    client->profile().settings().Dllist = mine;
    ASSERT_TRUE(watchlist().save(client->requests()));
    EXPECT_TRUE(ui.noticed("wlist", "Watchlist succesvol op de server opgeslagen."));

    // Loaded back: the unknown post is looked up on the service.
    watchlist().clear();
    ASSERT_TRUE(watchlist().load(client->requests()));
    EXPECT_EQ(watchlist().text(), mine);
    EXPECT_EQ(server.requestsTo("xml-findpost.php?id=999999"), 1u);
    EXPECT_EQ(server.requestsTo("xml-findpost.php?id=" + std::to_string(post)), 0u)
        << "stored already";
    // The web server's line end after the list is no part of it.
    watchlist().clear();
    // The match ties the forced body to the list's own address, so a lookup of a post during the
    // load would not receive it.
    server.forceBody(mine + "\r\n", "match=/3.8.5/free/xml-wlist.php");
    ASSERT_TRUE(watchlist().load(client->requests()));
    EXPECT_EQ(watchlist().text(), mine);

    // One row is an upload and the rest are downloads. In "|12*1|13*9|" the first entry is fine
    // but folder 9 is not accepted, and then the whole reply is refused, not just that entry. A
    // lone bar and an empty body both count as no list on the service, and neither may empty the
    // local one.
    struct Case {
        const char* reply;
        bool upload;
        const char* kind;
        const char* notice;
    } cases[] = {
        {"NEE", true, "error", "Er ging iets mis tijdens het opslaan. Watchlist NIET opgeslagen."},
        {"<html>storing</html>", false, "error", "onleesbaar"},
        {"|12*1|13*9|", false, "error", "onleesbaar"},
        {"|", false, "error", "Er is geen watchlist informatie aangetroffen op de server."},
        {"", false, "error", "Er is geen watchlist informatie aangetroffen op de server."},
    };
    for (const Case& c : cases) {
        ui.notices.clear();
        server.forceBody(c.reply);
        // The returned value is left aside here; the notice and the unchanged list decide each
        // row.
        c.upload ? watchlist().save(client->requests()) : watchlist().load(client->requests());
        EXPECT_TRUE(ui.noticed(c.kind, c.notice)) << c.reply;
        EXPECT_EQ(watchlist().text(), mine) << c.reply;
    }

    // A refused login is handled as such; the list stays.
    server.forceBody("UNAUTH");
    EXPECT_FALSE(watchlist().load(client->requests()));
    EXPECT_EQ(watchlist().text(), mine);

    // A damaged local list is not sent; cancel sends nothing.
    server.control("reset");
    // The entry 12*1 is well formed, but one bad entry is enough to hold back the whole list.
    client->profile().settings().Dllist = "|12*1|x&y=1|";
    EXPECT_FALSE(watchlist().save(client->requests()));
    client->profile().settings().Dllist = mine;
    server.control("reset");
    // The answer is queued beforehand because the question is asked inside save. The log was
    // emptied just above, so the count below covers the cancelled save alone.
    ui.answers.push_back(UiPort::Answer::Cancel);
    EXPECT_FALSE(watchlist().save(client->requests()));
    EXPECT_EQ(server.requestsTo("xml-wlist.php"), 0u);
}

TEST_F(Online, LinksRunTheirCommandsAndNothingElse) {
    traceHooks();
    const std::string id = std::to_string(post);

    // A bare "#" holds an empty command: no notice, no feature call and no change to the list.
    run("#");
    EXPECT_TRUE(ui.notices.empty() && seen.empty() && watchlist().text().empty());

    run("#reply15");
    EXPECT_EQ(seen, (std::vector<std::string>{"editor reply15"}));

    run("#dllist");
    EXPECT_TRUE(watchlist().contains(post));
    run("#add12");
    // The first digit after the word is the folder and the rest is a list of post IDs divided by
    // bars. Here folder 3 takes the open post and 12, which gives "|id*3|12*3|".
    run("#movetofolder3" + id + "|12");
    EXPECT_EQ(watchlist().text(), "|" + id + "*3|12*3|");

    seen.clear();
    // Choosing a filter and choosing a page each change the open post's state and then redraw the
    // forum, hence one "recompose" per click.
    run("#setforumfilter2");
    EXPECT_EQ(client->openPost().ForumFilter, 2);
    EXPECT_EQ(client->openPost().ForumPage, 0);
    run("#showtab3");
    EXPECT_EQ(client->openPost().ForumPage, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"recompose", "recompose"}));

    // The received kudos come before the own posts.
    seen.clear();
    // The 12 behind the word KUDOS in the reply is handed to the kudos hook together with the post
    // ID from the link.
    server.forceBody("KUDOS12");
    run("#mypzr-update" + id);
    EXPECT_EQ(seen, (std::vector<std::string>{"kudos 12 " + id, "own posts"}));

    server.forceBody("TIMEOUT");
    // The number is sent as messid, so it names a forum message and not the open post. The refusal
    // comes from the service, which is why the request is still counted once.
    run("#delete1234");
    EXPECT_TRUE(ui.noticed("error", "langer dan een uur geleden"));
    EXPECT_EQ(server.requestsTo("xml-forum.php?m=delete&messid=1234"), 1u);

    // Features that come later say so.
    ui.notices.clear();
    // The client's own commands are used here because the traced ones would record "give kudos"
    // and never reach this notice.
    client->pageCommands().run("#kudos", post);
    EXPECT_TRUE(ui.noticed("warn", "Kudos geven komt in een volgende versie van PZR."));
    // The editor opens for the post's forum.
    struct Editor : EditorWindow {
        // Drafts are copied as they arrive, so they can be checked after the editor has been
        // detached. Of the two clicks below only the first may leave one.
        std::vector<EditorDraft> opened;
        bool edit(const EditorDraft& d, const Send&) override {
            opened.push_back(d);
            return false;
        }
    } editor;
    client->attachEditor(&editor);
    client->pageCommands().run("#forumpost", post);
    client->pageCommands().run("#reply12x", post);  // not a comment number: nothing
    // The editor is a local object whose address was handed to the client, so it is detached
    // before it goes out of scope.
    client->attachEditor(nullptr);
    ASSERT_EQ(editor.opened.size(), 1u);
    EXPECT_EQ(editor.opened[0].mode, EditorDraft::Mode::NewComment);

    // Taking the open post out of the watchlist closes its page; another post does not.
    seen.clear();
    // This reads as folder 5 and post 12. Moving to folder 5 takes a post out of the list, so the
    // list goes from "|id*3|12*3|" to "|id*3|" here and to "||" after the next move.
    run("#movetofolder512");
    EXPECT_TRUE(seen.empty());
    run("#movetofolder5" + id);
    EXPECT_EQ(seen, (std::vector<std::string>{"hidden"}));
    EXPECT_EQ(client->openPost().CurrentPost().ID, 0);
    // A list emptied by moves is "||", while one that was never filled is an empty string, as the
    // first check of this test shows.
    EXPECT_EQ(watchlist().text(), "||");
}

// Whatever a link's argument holds, only one of the kind its command takes gets through:
// anything else runs nothing at all, not even a question.
TEST_F(Online, ArgumentsThatAreNotWhatTheCommandTakesRunNothing) {
    traceHooks();
    const std::string id = std::to_string(post);
    // The list holds both the open post and 12, so an add, remove or move that slipped through
    // with either ID would change the text.
    const std::string list = "|" + id + "*2|12*1|";
    client->profile().settings().Dllist = list;
    OpenPost& open = client->openPost();
    const int sortMode = client->profile().settings().SortMode;

    // clang-format off
    const std::string hostile[] = {
        "delete1&x=1", "delete77&m=close&id=5", "delete", "delete0", "delete+5",
        "post12a", "post99999999999", "post2147483648", "post" + id + "#",
        "reply-1", "replyabc", "quote 5", "edit1234567890123456789", "warn", "warn1.5",
        "add" + id + "&x", "remove0000", "mypzr-update12|13", "mypzr-edit", "mypzr-remove-1",
        "movetofolder9" + id, "movetofolder3" + id + "|x&y", "movetofolder3",
        "movetofolder3|" + id, "movetofolder3" + id + "||12", "movetofolder0" + id,
        "showtab1a", "showtab123456", "showtab-1",
        "setforumfilter7", "setforumfilter12", "setforumfilter", "nb_sort12", "sortmodex",
        "dsortmode",
        "parreset12&a=b", "parreset", "parreset1234567890123456", "ready2go12&x",
        "info%ZZ", "info%4", "info", "info%00Jan", "pzrmail%0A", "pzrmailJan%7F",
        "autotag", "autotagA\tB", "zoom1a", "zoom",
        "dllistx", "unblock1", "kudos5", "showkudos1", "closeforum&x", "loadwlist1", "repost2",
        "forumpostx", "firsttab1",
    };
    // clang-format on
    for (const std::string& command : hostile) {
        // The log, the records and the forum state are set afresh for each sample, so a command
        // that gets through is reported under its own name and not under a later one.
        server.control("reset");
        seen.clear();
        ui.messages.clear();
        ui.notices.clear();
        // Values other than 0 are set on purpose: a stray showtab or setforumfilter, or a reset to
        // the first page, would then be noticed.
        open.ForumPage = 2;
        open.ForumFilter = 1;
        // Many samples lie just past a limit. "post2147483648" is one more than a 32-bit signed
        // integer holds, the 16 digits of "parreset1234567890123456" are one more than the 15
        // accepted below, and "setforumfilter12" has a digit too many. Others decode to control
        // characters, such as %00 and %0A in a name.
        run("#" + command);
        EXPECT_TRUE(server.requestLog().empty()) << command;
        EXPECT_TRUE(seen.empty()) << command << ": " << (seen.empty() ? "" : seen[0]);
        EXPECT_TRUE(ui.messages.empty() && ui.notices.empty()) << command;
        EXPECT_EQ(watchlist().text(), list) << command;
        EXPECT_EQ(open.ForumPage, 2) << command;
        EXPECT_EQ(open.ForumFilter, 1) << command;
        EXPECT_EQ(open.CurrentPost().ID, post) << command;
        EXPECT_EQ(client->profile().settings().SortMode, sortMode) << command;
    }

    // Their well-formed neighbours still do their work.
    struct Good {
        std::string command;
        // What the hooks must record, in order. Some receive only the argument, as "warn 77",
        // while the editor receives the whole command, so the zeros of "quote007" survive. The
        // single byte E9 in "infoJos%E9" arrives as the UTF-8 pair C3 A9.
        std::vector<std::string> seen;
        // Part of the address that must have been asked exactly once; when empty, requests are not
        // checked.
        std::string request;
    } good[] = {
        {"infoJan%20de%20Vries", {"profile Jan de Vries"}, ""},
        {"infoJos%E9", {"profile Jos\xC3\xA9"}, ""},  // the code page of the page's links
        {"pzrmailJan", {"mail Jan"}, ""},
        {"autotagBlu-ray", {"autotag Blu-ray"}, ""},
        {"warn77", {"warn 77"}, ""},
        {"quote007", {"editor quote007"}, ""},
        {"mypzr-edit" + id, {"edit own " + id}, ""},
        {"showtab12", {"recompose"}, ""},
        {"setforumfilter3", {"recompose"}, ""},
        {"koabc", {"kudos overview"}, ""},
        {"delete77", {}, "xml-forum.php?m=delete&messid=77"},
        {"parreset123456789012345",
         {},
         "xml-par.php?mode=reset&id=" + id + "&stamp=123456789012345"},
    };
    for (const Good& g : good) {
        server.control("reset");
        seen.clear();
        run("#" + g.command);
        EXPECT_EQ(seen, g.seen) << g.command;
        if (!g.request.empty()) {
            EXPECT_EQ(server.requestsTo(g.request), 1u) << g.command;
        }
    }
    run("#movetofolder4" + id + "|12");
    EXPECT_EQ(watchlist().text(), "|" + id + "*4|12*4|");
    // This click comes last because it changes the open post. `run` would go on sending `post` as
    // its page, and clicks from there would no longer count.
    run("#post" + std::to_string(post - 1));
    EXPECT_EQ(open.CurrentPost().ID, post - 1);
}

// A click counts only on the page of the open post, and not while that post is being
// opened or another command's request waits: web links then stay closed too.
TEST_F(Online, CommandsRunOnlyOnTheOpenPostsPageWhenNothingElseRuns) {
    traceHooks();
    // SetUp clears only the notices, and the loop below expects no messages either.
    ui.messages.clear();
    struct Case {
        const char* what;
        int32_t page;
        bool postBusy;
        bool requestBusy;
    } cases[] = {
        {"the page of another post", post - 1, false, false},
        {"no page", 0, false, false},
        {"while the post opens", post, true, false},
        {"while a request waits", post, false, true},
    };
    Activity& activity = client->activity();
    for (const Case& c : cases) {
        server.control("reset");
        // The flags are set by hand instead of starting a slow request, so each reason for
        // refusing a click is tried alone.
        activity.postBusy = c.postBusy;
        activity.requestBusy = c.requestBusy;
        for (const char* address : {"#dllist", "#add12", "#forumpost", "#closeforum", "#switch",
                                    "http://example.org/", "https://example.org/"})
            run(address, c.page);
        // Both flags are cleared again before the checks, so no case runs under the flag of the
        // one before and the clicks after the loop are free to run.
        activity.postBusy = activity.requestBusy = false;
        EXPECT_TRUE(watchlist().text().empty()) << c.what;
        EXPECT_TRUE(seen.empty()) << c.what;
        EXPECT_TRUE(ui.opened.empty() && ui.notices.empty() && ui.messages.empty()) << c.what;
        EXPECT_TRUE(server.requestLog().empty()) << c.what;
    }

    // The same addresses work once nothing stands in the way, which shows that the silence above
    // came from the page and the flags and not from dead links.
    run("#dllist");
    run("http://example.org/");
    EXPECT_TRUE(watchlist().contains(post));
    EXPECT_EQ(ui.opened, std::vector<std::string>{"http://example.org/"});
}

// A request that failed (already reported) ends the command: the post is not opened again;
// one that was answered opens it again to show the change.
TEST_F(Online, PostCommandsReopenOnlyAfterTheServiceAnswered) {
    const std::string stamp = "1700000000";
    const struct {
        std::string command;
        std::string endpoint;
    } cases[] = {{"#parreset" + stamp, "xml-par.php"}, {"#unblock", "xml-mypzr.php"}};
    for (const auto& c : cases) {
        server.control("reset");
        // Only the next request to this endpoint gets status 500. The command must still have sent
        // it, as the count of 1 below asks.
        server.control("next?match=/3.8.5/free/" + c.endpoint + "&status=500");
        run(c.command);
        EXPECT_EQ(server.requestsTo(c.endpoint), 1u) << c.command;
        // Opening a post asks xml-dyn.php, so its count tells whether the command opened the post
        // again: 0 after the failure, 1 after the answer "OK".
        EXPECT_EQ(server.requestsTo("xml-dyn.php"), 0u) << c.command;
        server.control("reset");
        server.forceBody("OK", "match=/3.8.5/free/" + c.endpoint);
        run(c.command);
        EXPECT_EQ(server.requestsTo("xml-dyn.php"), 1u) << c.command;
    }
}

// Saving the configuration of the member in use keeps the open post (the commands of its
// page act on it) and the list shown with its node; saving another member closes the page.
TEST_F(Online, SavingTheConfigurationKeepsTheOpenPostAndListOfTheSameMember) {
    traceHooks();
    Browser& browser = client->browser();
    const int filter = 2;  // the first filter of the first category
    ASSERT_TRUE(browser.tree().isFilter(filter));
    browser.clickNode(filter);
    const std::string key = browser.CurrentListKey(), header = browser.CurrentHeader();
    // The last check expects "Overzicht" after a change of member, which would prove nothing if
    // that header were already showing.
    ASSERT_NE(header, "Overzicht");

    ConfigValues values = client->configForm().load("tester", client->tables().GroupTable);
    // One setting is turned round so that the save has a real change to carry, and the check after
    // it can see that the change arrived.
    values.settings.ShowAvatars = !values.settings.ShowAvatars;
    ASSERT_EQ(client->saveConfiguration(values), std::nullopt);
    EXPECT_EQ(client->profile().settings().ShowAvatars, values.settings.ShowAvatars);
    EXPECT_EQ(client->openPost().CurrentPost().ID, post);
    EXPECT_EQ(browser.selectedNode(), filter);
    EXPECT_EQ(browser.CurrentListKey(), key);
    EXPECT_EQ(browser.CurrentHeader(), header);
    run("#dllist");
    EXPECT_TRUE(watchlist().contains(post));
    // Had the save dropped the open post, its ID would be 0 and the click could have put 0 in the
    // list.
    EXPECT_FALSE(watchlist().contains(0));
    EXPECT_TRUE(seen.empty());

    // A different user name makes this the configuration of another member. The open post is
    // dropped, its page is hidden once and the list goes back to the overview.
    values.userName = "jan";
    values.password = "geheim2";
    ASSERT_EQ(client->saveConfiguration(values), std::nullopt);
    EXPECT_EQ(client->openPost().CurrentPost().ID, 0);
    EXPECT_EQ(seen, std::vector<std::string>{"hidden"});
    EXPECT_EQ(browser.CurrentHeader(), "Overzicht");
}

TEST_F(Online, WebLinksOpenOutsideOnceThePageHasLoaded) {
    // While the page loads, a web link is refused with a warning, unlike the busy flags, which
    // leave clicks without any notice. The address has a "#b" in it and must still be treated as a
    // web link, not as a command "b".
    client->activity().pageLoading = true;
    run("http://example.org/a#b");
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_TRUE(ui.noticed("warn", kPageStillLoading));

    client->activity().pageLoading = false;
    run("http://example.org/a");
    run("https://example.org/veilig");
    EXPECT_EQ(ui.opened,
              (std::vector<std::string>{"http://example.org/a", "https://example.org/veilig"}));
}

// What the status bar says of a hovered link is what a click on it does: a hint is shown
// exactly for the commands that run (or for the links that only show one).
TEST_F(Online, AHoveredLinkHintsAtWhatItsClickRuns) {
    traceHooks();
    const int parType = client->openPost().CurrentStatic().ParType;
    // The number given to the PAR hook depends on the post's ParType. A request gives 2 when it is
    // 0 and otherwise 0; a repost gives 3 when it is 0 and otherwise 1.
    const std::string request = "par " + std::to_string(parType == 0 ? 2 : 0);
    const std::string repost = "par " + std::to_string(parType == 0 ? 3 : 1);
    // No hook reports a change of the watchlist, so the loop adds this word itself when the list's
    // text differs after the click.
    const char* toggled = "watchlist";
    const struct {
        // An empty `ran` means the click leaves no trace. An address without a text of its own is
        // shown as it is after a space, like "#dllist2". The order of the rows matters: "#add12"
        // puts in the post that "#remove12" then takes out.
        std::string address, hint, ran;
    } cases[] = {
        {"#dllist", " Voeg/verwijder deze spot van de watchlist ..", toggled},
        {"#dllist2", " #dllist2", ""},
        {"#request", " Vraag een aantal PAR bestanden/blocks aan ..", request},
        {"#requestpar", " Vraag een aantal PAR bestanden/blocks aan ..", request},
        {"#repost", " Voeg PAR bestanden/blocks toe aan deze spot ..", repost},
        {"#repost2", " #repost2", ""},
        {"#add12", " Voeg/verwijder spot #12 van de watchlist ..", toggled},
        {"#remove12", " #remove12", toggled},
        {"#showkudos", " Bekijk het kudos overzicht bij deze spot ..", "kudos overview"},
        {"#showkudos1", " #showkudos1", ""},
        {"#kox", " Bekijk het kudos overzicht bij deze spot ..", "kudos overview"},
        {"#kudos", " Maak de spotter blij met een aantal kudos !", "give kudos"},
        {"#forumpost", " Plaats een berichtje bij deze spot ..", "editor forumpost"},
        {"#reply15", " Reageer op dit bericht ..", "editor reply15"},
        {"#edit15", " Bewerk dit bericht .. ", "editor edit15"},
        {"#mypzr-edit15", " Bewerk de informatie ..", "edit own 15"},
        {"#warn77", " Stuur een modje op dit bericht af..", "warn 77"},
        {"#autotagBlu-ray", " Een automatisch tag-filter aanmaken op tag \"Blu-ray\" ..",
         "autotag Blu-ray"},
        {"#infoJan%20Smit", " Bekijk het profiel van gebruiker \"Jan%20Smit\" ..",
         "profile Jan Smit"},
        {"#pzrmailJan", " Stuur een PZR mail naar \"Jan\" .. ", "mail Jan"},
        {"#firsttab", " #firsttab", "recompose"},
        {"#showtab2", " #showtab2", "recompose"},
        {"#showcat3", " Bekijk spots van deze categorie ..", ""},
        {"#newforum", " Spring naar de nieuwe forumberichten sinds je laatste bezoek ..", ""},
        {"#x", " (deze optie is op dit moment niet beschikbaar)", ""},
        {"#xy", " #xy", ""},
        {"#", " #", ""},
    };
    for (const auto& c : cases) {
        // The hint keeps the escapes of the link, as in "Jan%20Smit", while the hook receives the
        // decoded name.
        EXPECT_EQ(commandHint(c.address), c.hint) << c.address;
        seen.clear();
        const std::string before = watchlist().text();
        run(c.address);
        if (watchlist().text() != before) seen.push_back(toggled);
        EXPECT_EQ(seen, c.ran.empty() ? std::vector<std::string>{} : std::vector{c.ran})
            << c.address;
    }
}

// These functions work on the address alone, so no server or client is needed. Only the part
// behind the "#" counts, which is why a full file address gives the same hint as the short form.
TEST(PageCommandText, HintsAndCommandsOfAddresses) {
    const std::pair<const char*, const char*> hints[] = {
        {"file:///p/cache/post.html#reply15", " Reageer op dit bericht .."},
        {"#autotagBlu-ray", " Een automatisch tag-filter aanmaken op tag \"Blu-ray\" .."},
        {"#infoJan%20Smit", " Bekijk het profiel van gebruiker \"Jan%20Smit\" .."},
        {"#post 4711", " Open spot # 4711 .."},
        {"#x", " (deze optie is op dit moment niet beschikbaar)"},
        {"#xy", " #xy"},
        {"http://example.org/", " http://example.org/"},
        {"", " "},
    };
    for (const auto& [address, hint] : hints) EXPECT_EQ(commandHint(address), hint) << address;

    // Everything up to the "#" is dropped and the spaces on both sides are trimmed. A command is
    // cut at 100 characters, so 150 leave 100, and an address without "#" comes back whole.
    EXPECT_EQ(commandOf("a#  dllist  "), "dllist");
    EXPECT_EQ(commandOf("#" + std::string(150, 'a')).size(), 100u);
    EXPECT_EQ(commandOf("http://example.org/"), "http://example.org/");
}

// A sort mode chosen on the page reaches the list at once, kept in the profile; the same
// mode again turns the direction round, another mode starts it over.
TEST_F(Online, ASortModeFromThePageReachesTheListAtOnce) {
    test::FakeBrowseView view;
    client->browser().attachView(view);
    // Traced through: mode 2 starts forwards, 2 again turns it round, "dsortmode2" is the same
    // mode and turns it back, and "nb_sort3" starts mode 3 forwards. The different prefixes all
    // lead to the same setting.
    for (const char* command : {"#sortmode2", "#sortmode2", "#dsortmode2", "#nb_sort3"})
        run(command);
    EXPECT_EQ(view.sortModes,
              (std::vector<std::pair<int, bool>>{{2, false}, {2, true}, {2, false}, {3, false}}));
    EXPECT_EQ(client->profile().settings().SortMode, 3);
    // The view is local to this test and the client outlives it, so it is detached first.
    client->browser().attachViews(nullptr, nullptr);
}
