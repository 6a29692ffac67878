/*
 * Opens a post and composes its page. An opening reads the post's row from the store, then its
 * static details from the cache or the service, then its comments and changing state, and finally
 * tells the attached view, which has the page made by composePage. These steps fill currentPost_,
 * currentStatic_, tracks_ and forum_, and composePage reads them, so it belongs after an opening.
 * Cache tables are opened for one step and closed again on each way out of it. When the service
 * reports that the post itself changed, the opening runs a second time, forced.
 */
#include "details/open_post.h"

#include <algorithm>
#include <pugixml.hpp>

#include "base/clock.h"
#include "base/files.h"
#include "base/ini.h"
#include "base/text.h"
#include "base/xml_text.h"
#include "details/comment_list.h"
#include "details/details_view.h"
#include "details/markup.h"
#include "details/post_page.h"
#include "network/hosts.h"
#include "network/request_layer.h"
#include "port/activity.h"
#include "port/ui_port.h"
#include "profile/profile.h"
#include "store/cache_tables.h"
#include "store/post_store.h"
#include "watchlist/watchlist.h"

namespace pzr {
namespace {

// The loading window goes however the work ends.
struct HideLoading {
    UiPort& ui;
    ~HideLoading() { ui.hideLoading(); }
};

// Short fields keep at most their length, as the cache does.
void setShort(std::string& field, std::string_view value, size_t max) {
    field = cutUtf8(value, max);
}

std::string child(const pugi::xml_node& n, const char* name) {
    return n.child(name).text().get();
}

}  // namespace

std::optional<StaticDetails> parseStaticDetails(std::string_view xml) {
    // Seven fields and the track titles of the longest album.
    constexpr size_t kMaxElements = 20000;
    pugi::xml_document doc;
    // Line ends as sent: CR LF becomes a line break on the page.
    if (!loadXml(doc, xml, pugi::parse_default & ~pugi::parse_eol, kMaxElements))
        return std::nullopt;
    const pugi::xml_node root = doc.document_element();
    if (!root) return std::nullopt;
    StaticDetails d;
    // Text and comments between the elements are nodes too in pugixml, so the first element has to
    // be searched for.
    pugi::xml_node post = root.first_child();
    while (post && post.type() != pugi::node_element) post = post.next_sibling();
    // An error page or any other document is no post's details, however well-formed.
    static constexpr const char* kFields[] = {"Ann",   "Des",    "Sig", "Files",
                                              "FType", "FStart", "Img"};
    // One known field is enough. A root without child elements leaves post null, and a null
    // pugixml node has only null children, so that case ends here as well.
    if (std::none_of(std::begin(kFields), std::end(kFields),
                     [&](const char* f) { return bool(post.child(f)); }))
        return std::nullopt;
    Rec_Static& s = d.fields;
    s.Ann = child(post, "Ann");
    s.Des = child(post, "Des");
    s.Sig = child(post, "Sig");
    setShort(s.Files, child(post, "Files"), 5);
    setShort(s.FType, child(post, "FType"), 1);
    setShort(s.FStart, child(post, "FStart"), 3);
    setShort(s.Img, child(post, "Img"), 100);
    // Compared after the cut to one character, as the cached value will be. Without a second
    // element tracks is null and the loop below finds nothing.
    if (s.FType == "5" && post) {
        pugi::xml_node tracks = post.next_sibling();
        while (tracks && tracks.type() != pugi::node_element) tracks = tracks.next_sibling();
        for (pugi::xml_node t : tracks.children())
            if (t.type() == pugi::node_element) d.tracks.push_back(t.text().get());
    }
    return d;
}

// The references are kept, so the store, tables, profile, port and activity must outlive this
// object. No view is attached yet.
OpenPost::OpenPost(PostStore& store, CacheTables& tables, Profile& profile, UiPort& ui,
                   Activity& activity, Fetch getData, Links links)
    : store_(store),
      tables_(tables),
      profile_(profile),
      ui_(ui),
      activity_(activity),
      getData_(std::move(getData)),
      links_(std::move(links)) {}

OpenPost::Opening OpenPost::open(int32_t id, bool refresh) {
    // Tested before BusyFlag takes the flag, so an opening asked for while another runs returns
    // without touching that one's data. The flag covers the view's showPost as well. On return the
    // loading window is hidden first, then the flag is released.
    if (activity_.postBusy) return Opening::Skipped;
    BusyFlag busy(activity_.postBusy);
    const HideLoading hideLoading{ui_};
    return loadAndShow(id, refresh);
}

OpenPost::Opening OpenPost::loadAndShow(int32_t id, bool refresh) {
    // Runs at most twice: fetchComments returns true only when not forced, and the second round is
    // forced. Each round starts again at the row, since the details fetched before are out of
    // date.
    for (;;) {
        const LoadingState loading{kOpeningPost, "Ophalen spotgegevens van server", 100, 25, 0};
        if (profile_.settings().ViewProgress) ui_.showLoading(loading);
        ForumPage = 0;
        ForumFilter = 0;
        if (!readRow(id)) return Opening::Failed;
        if (const auto failed = loadStatic(id, refresh)) return *failed;
        if (!fetchComments(id, refresh)) break;
        refresh = true;  // the post itself changed: once more, forced
    }
    // Checked last, so the row, details and comments are loaded even for a post without a page.
    if (currentPost_.FName == "na") return Opening::NoPage;
    if (view_) view_->showPost("");
    return Opening::Shown;
}

void OpenPost::reloadComments() {
    // Without a change to the post itself only the comments and state are renewed here, and the
    // view is not told; otherwise open shows the page again.
    if (fetchComments(currentPost_.ID, false)) open(currentPost_.ID, true);
}

void OpenPost::close() {
    // Only the number is cleared; the other fields keep the old post's values until the next
    // opening.
    currentPost_.ID = 0;
    if (view_) view_->hidePost();
}

// The post's row; one the store lacks is looked up first, so the page never shows the
// row of one post with the details of another.
bool OpenPost::readRow(int32_t id) {
    auto read = [&] {
        Query q = store_.query({"SELECT * FROM PZRPosts WHERE ID = ?", {int64_t(id)}});
        if (!q.next()) return false;
        // Assigned only once a row is found, so a failed search leaves the previous post's row in
        // place.
        currentPost_ = readPostRow(q, profile_.settings().Cutoff);
        return true;
    };
    if (read()) return true;
    if (links_.lookUpNumber) links_.lookUpNumber(std::to_string(id));
    return read();
}

std::optional<OpenPost::Opening> OpenPost::loadStatic(int32_t id, bool refresh) {
    CacheTable& details = tables_.StaticPostsDb;
    CacheTable& tracks = tables_.MP3Db;
    const std::string key = std::to_string(id);
    if (!OpenDatabase(details, ui_)) return Opening::Failed;
    auto cached = details.findRow("ID", key);
    auto dropTracks = [&] {
        if (!OpenDatabase(tracks, ui_)) return;
        while (auto r = tracks.findRow("ID", key)) tracks.removeRow(*r);
        tracks.close();
    };
    if (refresh && cached) {
        // The type has to be read before the row goes, because it tells whether the post has rows
        // in the track table.
        if (details.value(*cached, "FType") == "5") dropTracks();
        details.removeRow(*cached);
        cached.reset();
    }
    // Clears what the previous post left. This also empties the views, kudos and other state
    // fields, which the cache does not hold and fetchComments fills in.
    tracks_.clear();
    currentStatic_ = {};
    if (cached) {
        const size_t r = *cached;
        currentStatic_.Ann = details.value(r, "Ann");
        currentStatic_.Des = details.value(r, "Des");
        currentStatic_.Sig = details.value(r, "Sig");
        setShort(currentStatic_.Files, details.value(r, "Files"), 5);
        setShort(currentStatic_.FType, details.value(r, "FType"), 1);
        setShort(currentStatic_.FStart, details.value(r, "FStart"), 3);
        setShort(currentStatic_.Img, details.value(r, "Img"), 100);
        if (currentStatic_.FType == "5" && OpenDatabase(tracks, ui_)) {
            std::vector<std::pair<int64_t, std::string>> numbered;
            for (size_t t = 0; t < tracks.rowCount(); ++t)
                if (tracks.value(t, "ID") == key)
                    numbered.emplace_back(tracks.intValue(t, "Number"), tracks.value(t, "Title"));
            // A title's position in tracks_ is its file number for MakeFilename, so the order must
            // come from Number and not from the table's rows.
            std::stable_sort(numbered.begin(), numbered.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& [n, title] : numbered) tracks_.push_back(std::move(title));
            tracks.close();
        }
    } else {
        const std::string reply = getData_(BaseURL() + "xml-posts.php?&id=" + key);
        // The table is closed before any of the callbacks or notices below, so none of them runs
        // while it is open here.
        if (const ReplyStatus status = replyStatus(reply); status != ReplyStatus::Ok) {
            details.close();
            if (status == ReplyStatus::Refused && links_.failAuth) links_.failAuth();
            return Opening::Failed;
        }
        // An empty reply that passed the status check means that the service no longer has the
        // post; it must be caught before parsing, which would report it as unreadable.
        if (reply.empty()) {
            details.close();
            if (links_.rebuildList) links_.rebuildList();
            return Opening::Gone;
        }
        auto parsed = parseStaticDetails(reply);
        if (!parsed) {
            details.close();
            ui_.showNotice("error", kUnreadableDetails);
            return Opening::Failed;
        }
        // The cache row is added only after the reply has parsed, so an error page never ends up
        // in the cache as a post's details.
        currentStatic_ = parsed->fields;
        tracks_ = parsed->tracks;
        const std::string stamp = std::to_string(unixNow());
        const size_t r = details.appendRow();
        const std::pair<const char*, const std::string*> values[] = {
            {"ID", &key},
            {"Ann", &currentStatic_.Ann},
            {"Des", &currentStatic_.Des},
            {"Files", &currentStatic_.Files},
            {"FType", &currentStatic_.FType},
            {"FStart", &currentStatic_.FStart},
            {"Img", &currentStatic_.Img},
            {"Sig", &currentStatic_.Sig},
            {"Stamp", &stamp}};
        for (const auto& [field, value] : values) details.setValue(r, field, *value);
        if (currentStatic_.FType == "5" && OpenDatabase(tracks, ui_)) {
            for (size_t n = 0; n < tracks_.size(); ++n) {
                const size_t t = tracks.appendRow();
                tracks.setValue(t, "ID", key);
                // Counted from 0, the order by which a later opening from the cache sorts the
                // titles.
                tracks.setValue(t, "Number", std::to_string(n));
                tracks.setValue(t, "Title", tracks_[n]);
                tracks.setValue(t, "Stamp", stamp);
            }
            tracks.close();
        }
    }
    details.close();
    return std::nullopt;
}

bool OpenPost::fetchComments(int32_t id, bool forced) {
    const std::string key = std::to_string(id);
    if (profile_.settings().ViewProgress)
        ui_.showLoading({kOpeningPost, "Ophalen forumberichten van server", 100, 50, 0});
    forum_ = {};
    CacheTable& forum = tables_.ForumDb;
    CacheTable& avatars = tables_.AvatarsDb;
    if (!OpenDatabase(forum, ui_)) return false;
    // Read before the changes are merged, so the request and the page both use the check before
    // this one.
    lastCheck_ = forumLastCheck(forum, key);
    const std::string reply = getData_(BaseURL() + "xml-dyn.php?id=" + key +
                                       "&lastcheck=" + lastCheck_ + (forced ? "&forced=true" : ""));
    if (const ReplyStatus status = replyStatus(reply); status != ReplyStatus::Ok) {
        forum.close();
        if (status == ReplyStatus::Refused && links_.failAuth) links_.failAuth();
        return false;  // the page shows without comments
    }
    if (OpenDatabase(avatars, ui_)) {
        // The reply holds changes, not the full list, so the cached comments are loaded first. If
        // it is not XML, they are shown as they were.
        loadCachedComments(forum, avatars, key, forum_);
        if (auto changes = parseCommentReply(reply))
            applyCommentChanges(*changes, key, forum, avatars, forum_);
        avatars.close();
    }
    forum.close();
    // Sorted after merging, so that new comments take their place among the cached ones.
    SortForum(forum_.comments);
    // A reply without a state leaves these fields alone: empty after loadStatic, or at their
    // earlier values after reloadComments.
    if (const auto& s = forum_.state) {
        setShort(currentStatic_.BlockSize, s->BlockSize, 15);
        setShort(currentStatic_.Pars, s->Pars, 4);
        currentStatic_.ParType = s->ParType;
        currentStatic_.Locked = s->Locked;
        currentStatic_.Block = s->Block;
        setShort(currentStatic_.Views, s->Views, 5);
        setShort(currentStatic_.Kudos, s->Kudos, 4);
        setShort(currentStatic_.Reason, s->Reason, 255);
        // The status in the reply wins over the row's, and composePage chooses its template by it.
        // ReadData receives the same set of tables, and the two used above are closed by now.
        if (s->Status != currentPost_.Status) {
            currentPost_.Status = s->Status;
            ReadData(tables_, ui_);
        }
    }
    // The post itself changed: opened again, forced, once the caches are saved. A forced
    // opening is not re-opened again, whatever the service says.
    return forum_.detailsChanged && !forced;
}

}  // namespace pzr

namespace pzr {

std::optional<ComposedPage> OpenPost::composePage(const std::string& jumpTarget) {
    const Settings& settings = profile_.settings();
    if (settings.ViewProgress)
        ui_.showLoading({"Aanmaken van informatie", "Samenvoegen van gegevens", 100, 75, 0});
    const HideLoading hideLoading{ui_};
    const std::filesystem::path cache = profile_.programDir() / "cache";
    const auto templ =
        readFile(cache / (currentPost_.Status == "4" ? "a-header.dat" : "post-header.dat"));
    if (!templ) return std::nullopt;
    const PageText cacheAddress = folderAddress(cache);
    const MarkupOptions markup{folderAddress(cache / "images"), settings.ShowEmoticons};
    CommentListInput forumIn;
    forumIn.lastCheck = lastCheck_;
    forumIn.poster = currentPost_.Poster;
    forumIn.status = currentPost_.Status;
    forumIn.locked = currentStatic_.Locked;
    forumIn.user = profile_.userName();
    forumIn.moderator = activity_.moderatorMode;
    forumIn.postsPerPage = settings.PostsPerPage;
    forumIn.threaded = settings.ThreadedForum;
    forumIn.showAvatars = settings.ShowAvatars;
    forumIn.fontSize = settings.Lettergrootte;
    forumIn.cache = cacheAddress;
    forumIn.now = unixNow();
    forumIn.markup = markup;
    forumIn.filter = ForumFilter;
    // Composed before the page because composePostPage takes its HTML; its shown count is also
    // used for the poster's own counts.
    const CommentSection forum = composeCommentList(forum_.comments, ForumPage, forumIn);
    const std::string id = std::to_string(currentPost_.ID);
    const bool watched = inWatchlist(settings.Dllist, id);
    // Each page overwrites the same file, so the mark is raised every time to tell a new page from
    // the last. The first is 1, and a page that cannot be written still uses up its number.
    const ComposedPage composed{cache / "post.html", ++pageMarks_, currentPost_.ID};
    const PageText page = composePostPage(
        *templ, {currentPost_, currentStatic_, tracks_, tables_.GroupTable, cacheAddress,
                 settings.Lettergrootte, watched, jumpTarget, markup, forum.html, composed.mark});
    // The poster's own counts, for the list of own posts.
    if (equalsIgnoreCaseAscii(profile_.userName(), currentPost_.Poster) && profile_.hasUser()) {
        const auto file = profile_.dataFile(".mypzr");
        // Loaded before writing, since the file holds a section for each post and only this post's
        // two values change.
        IniFile counts = IniFile::load(file);
        counts.writeInteger(id, "Kudos", leadingInteger(currentStatic_.Kudos));
        counts.writeInteger(id, "Forum", forum.shown);
        counts.save(file);
    }
    // The counts above are already saved at this point, even when the page cannot be written.
    if (!writeFileAtomic(composed.file, page.str())) return std::nullopt;
    return composed;
}

}  // namespace pzr
