#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "browse/browser.h"
#include "port/activity.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/post_store.h"
#include "support/fake_browse_view.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "watchlist/watchlist.h"

namespace pzr::test {

// One post of the store; the defaults list it everywhere (status 0, old, rated high).
struct Post {
    int64_t id = 0;
    std::string status = "0";
    std::string title = "t";
    std::string poster = "p";
    int cat = 0;
    int scat = 0;
    std::string tags;
    std::string tag;
    std::string groups;
    int64_t stamp = 100;
    int64_t updated = 100;
    int rating = 1000;
    std::string fname;
    std::string link;
};

// A program folder with the profile of "henk" (its file text given), its store, the
// newsgroup list and the browsing core over recording fakes.
class BrowseFixture {
public:
    IsolatedHome home;
    TempDir dir;
    Profile profile{dir.path()};
    PostStore store;
    CacheTables tables;
    FakeUi ui;
    FakeBrowseView view;
    Activity activity;
    Watchlist watchlist{profile, store, ui, {.changed = [this] { browser.watchlistChanged(); }}};
    Browser browser{profile, store, tables, watchlist, ui, activity, view.links()};

    explicit BrowseFixture(const std::string& profileText) {
        view.wire(browser);
        std::ofstream(dir / "PZR.pzr") << "[Settings]\nProfile=henk\n";
        std::filesystem::create_directories(dir / "profiles");
        profile.load();
        std::ofstream(profile.profileFile()) << profileText;
        profile.load();
        store.connect(profile.dataFile(".pzrdb"));
        store.exec({"PRAGMA synchronous=OFF", {}});  // many small inserts
        browser.Makemenu();
    }

    void add(const Post& p) {
        store.exec(
            {"INSERT INTO PZRPosts (ID, Status, FName, Title, Poster, Link, Stamp, Groups, "
             "Cat, SCat, Updated, Rating, Tags, Tag) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
             {p.id, p.status, p.fname, p.title, p.poster, p.link, p.stamp, p.groups, int64_t(p.cat),
              int64_t(p.scat), p.updated, int64_t(p.rating), p.tags, p.tag}});
    }

    Settings& settings() { return profile.settings(); }
    int node(const std::string& path) { return *browser.tree().find(path); }
};

// Every filter section present and empty: the tree is the overview node alone.
inline constexpr char kNoFilters[] =
    "[Login]\nUsername=henk\n[Filter_0]\n[Filter_1]\n[Filter_2]\n[Filter_3]\n";

}  // namespace pzr::test
