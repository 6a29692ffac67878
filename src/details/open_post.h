#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/list_row.h"
#include "details/comments.h"

namespace pzr {

struct Activity;
class CacheTables;
class DetailsView;
class PostStore;
class Profile;
class UiPort;

// The details of a post that do not change: its texts and file naming from
// "xml-posts.php" (the first seven fields), then what the comments reply says.
struct Rec_Static {
    std::string Ann, Des, Sig;  // as the service sent them
    std::string Files;          // at most 5 characters
    std::string FType;          // "1".."6"; "5": audio with a track list
    std::string FStart;         // at most 3
    std::string Kudos;          // at most 4
    std::string Img;            // at most 100
    std::string Views;          // at most 5
    std::string Reason;         // at most 255
    int64_t Block = 0;
    std::string Pars;       // at most 4
    std::string BlockSize;  // at most 15
    int64_t ParType = 0, Locked = 0;
};

struct StaticDetails {
    Rec_Static fields;
    std::vector<std::string> tracks;  // audio posts
};

// The reply of "xml-posts.php": the root's first child holds the fields, its second the
// track titles. nullopt when the reply is not XML or its first child holds none of the
// fields; other missing fields read as empty.
std::optional<StaticDetails> parseStaticDetails(std::string_view xml);

inline constexpr char kOpeningPost[] = "Bezig met openen spot";
inline constexpr char kUnreadableDetails[] =
    "De spotinformatie van de server is onleesbaar. Probeer het later nog eens.";

// A page written for the open post: the file, the mark that tells it from the page it
// replaces, and the post it shows.
struct ComposedPage {
    std::filesystem::path file;
    int64_t mark = 0;
    int32_t post = 0;
};

// The open post: opening it (its row, its static details through the cache, its
// comments and state) and what the page shows of it. Qt-free; the details tab shows it.
class OpenPost {
public:
    using Fetch = std::function<std::string(const std::string& url)>;
    // What opening a post asks of other features.
    struct Links {
        // The number lookup for a post the store lacks.
        std::function<void(const std::string& number)> lookUpNumber;
        // The list rebuilt with its last query (the service no longer has the post).
        std::function<void()> rebuildList;
        // The refused login.
        std::function<void()> failAuth;
    };
    OpenPost(PostStore& store, CacheTables& tables, Profile& profile, UiPort& ui,
             Activity& activity, Fetch getData, Links links = {});

    // The window's details tab; without one no page is composed.
    void attachView(DetailsView* view) { view_ = view; }
    DetailsView* view() const { return view_; }

    enum class Opening {
        Shown,    // the page was handed to the view
        NoPage,   // opened, but the post wants no page ("na")
        Gone,     // the service no longer has it: the list was rebuilt
        Failed,   // not opened (already said, or the store and the lookup lack it)
        Skipped,  // another opening runs
    };
    // Opens post `id`; `refresh` drops its cached details and asks for every comment.
    Opening open(int32_t id, bool refresh);

    // Fetches the comments of the open post again (after a change of one's own); a
    // post the service says changed is opened again.
    void reloadComments();
    // Forgets the open post (its number becomes 0) and puts its page away.
    void close();

    const ListRow& CurrentPost() const { return currentPost_; }
    const Rec_Static& CurrentStatic() const { return currentStatic_; }
    const std::vector<std::string>& TrackTitles() const { return tracks_; }
    const PostForum& forum() const { return forum_; }
    std::string ForumLastCheck() const { return lastCheck_; }
    int ForumPage = 0;    // the comment page shown
    int ForumFilter = 0;  // 0: all comments

    // Composes the page of the open post from the template of the cache folder into
    // "cache/post.html" (a `jumpTarget` is scrolled to once it loads); the page, or
    // nullopt when the template cannot be read or the page cannot be written.
    std::optional<ComposedPage> composePage(const std::string& jumpTarget = "");

private:
    Opening loadAndShow(int32_t id, bool refresh);
    bool readRow(int32_t id);
    // Failed or Gone, or nullopt when the details are there.
    std::optional<Opening> loadStatic(int32_t id, bool refresh);
    // True when the post is to be opened again, forced (the service said its details
    // changed).
    bool fetchComments(int32_t id, bool forced);

    PostStore& store_;
    CacheTables& tables_;
    Profile& profile_;
    UiPort& ui_;
    Activity& activity_;
    Fetch getData_;
    Links links_;
    DetailsView* view_ = nullptr;
    ListRow currentPost_;
    Rec_Static currentStatic_;
    std::vector<std::string> tracks_;
    PostForum forum_;
    std::string lastCheck_ = "0";
    int64_t pageMarks_ = 0;
};

}  // namespace pzr
