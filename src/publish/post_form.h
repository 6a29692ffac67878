#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/categories.h"
#include "store/cache_tables.h"

namespace pzr {

class Profile;
class RequestLayer;
class UiPort;
struct ListRow;

// The extension schemes of the form, in list order, and the file naming each stands for.
struct ExtensionScheme {
    const char* item;
    int scheme;
};
inline constexpr std::array<ExtensionScheme, 6> kExtensionSchemes = {{
    {"RAR (.rar / .r00 / .r01 / ...)", 1},
    {"RAR (.001 / .002 / .003 / ...)", 4},
    {"RAR (.part01.rar / .part02.rar / ...)", 6},
    {"ACE (.ace / .c00 / c01 / ...)", 2},
    {"ZIP (.**01**.zip / .**02**.zip / ...)", 3},
    {"MP3 (.m3u playlist)", 5},
}};
inline constexpr int kTrackListScheme = 5;
inline constexpr int kMaxFiles = 250;
inline constexpr size_t kMaxTracks = 50;
inline constexpr size_t kMaxDescription = 3999;
inline constexpr size_t kMaxPostTag = 50;

// What the member fills in on the form "Toevoegen" (or "Edit spot").
struct PostDraft {
    int32_t editing = 0;  // the post changed; 0 for a new one
    std::string title, webLink, image;
    int category = 0;                       // 0..3
    int subcategory = -1;                   // entry of group 0, -1 none
    std::array<std::vector<int>, 3> ticks;  // entries ticked in groups 1..3
    int scheme = 0;                         // file naming 1..6, 0 none chosen
    std::string baseName;
    int files = 5;
    std::string tag;                  // ";"-separated personal tags
    std::string description;          // "Informatie"
    std::vector<std::string> groups;  // ticked newsgroup IDs
    std::vector<std::string> tracks;  // scheme 5
};

// A post of one's own as the form edits it: the reply of "xml-posts.php?edit=true&id=N"
// (its root's first child holds the fields) over what the store's row knows (link, base
// name, newsgroups). nullopt when the reply is not XML or names no post.
std::optional<PostDraft> draftFromEditReply(std::string_view xml, const ListRow& row);

// The fields a check marks red.
enum class FormField { Title, Scheme, BaseName, Files };

// A check that failed: the status text and the fields it marks.
struct FormProblem {
    std::string status;
    std::vector<FormField> fields;
};

// The checks of the first sheet ("Basis kenmerken"): every failing rule marks its field;
// the status is the last rule's text.
std::optional<FormProblem> checkBasics(const PostDraft& d);
// Leaving "Structuur": group lists with values but none ticked get "Anders" ticked; more
// than 50 tracks is refused.
std::optional<FormProblem> checkStructure(PostDraft& d);

// The first and last file names the form previews (scheme 5: none); every "&" of the base
// name doubled for a label.
std::pair<std::string, std::string> fileNamePreview(const PostDraft& d);

// The number of files as typed: nothing typed is 0 (the check says so), anything else is
// held to 1..250.
int filesFromText(std::string_view typed);

// A list of category values on the form: its label and its values, sorted by name. Group
// 0 (the subcategory) is labelled with " :" after its name; a group without a name, and
// the free "Tag" group, has no list (no label, no values).
struct FormGroupList {
    std::string label;
    std::vector<GroupValue> values;
};
FormGroupList formGroupList(int cat, int group);

// The newsgroups the form offers, sorted by name ignoring case: those not hidden by the
// group filter ("|id|" in `filter`), or all of them; `keep` (the post's own) are always
// offered, so that editing a post never drops one of its groups unseen.
std::vector<GroupEntry> formNewsgroups(const std::vector<GroupEntry>& table,
                                       const std::string& filter, bool filtered,
                                       const std::vector<std::string>& keep);

// The caption of the description box: "Informatie (n / 4000 tekens)", n in characters.
std::string descriptionCaption(std::string_view text);

// The picture address as it is sent: trimmed, "http://" in front of one without a scheme;
// "" for none (empty or the bare "http://").
std::string pictureAddress(std::string_view typed);

// The tracks of a playlist: every line but "#EXTINF:" and "#EXTM3U" ones, without folders.
std::vector<std::string> readPlaylist(std::string_view text);

// What a personal tag may hold as typed: the characters "A".."z", digits and ";".
std::string plainPostTag(std::string_view typed);

// "|id|id|" of the ticked newsgroups.
std::string groupsText(const std::vector<std::string>& ids);

// The query of the first request ("m=add&t=..." or "m=upd&id=N&t=...").
std::string postQuery(const PostDraft& d);

inline constexpr char kFormConnectionProblem[] =
    "Whoops -- er is een probleem met de verbinding. Probeer het later nogmaals.";
inline constexpr char kDuplicatePost[] =
    "Deze spot is reeds recentelijk door jou aangemeld en zal niet worden toegevoegd.";
inline constexpr char kNoPostingRights[] =
    "Je beschikt op dit moment niet over de juiste rechten om een spot te mogen toevoegen aan "
    "PZR. Neem contact op met een moderator voor meer informatie.";
inline constexpr char kPostToModerator[] =
    "De spot is ter beoordeling verstuurd naar een moderator en zal NIET direct worden "
    "toegevoegd aan het overzicht. Klik op \"MyPZR\" om de status van je spot te controleren.";
inline constexpr char kPostChanged[] =
    "De wijzigingen zijn doorgevoerd en zullen bij de volgende update van het overzicht "
    "zichtbaar zijn.";
inline constexpr char kPostAdded[] = "Gefeliciteerd en bedankt. Je spot is succesvol toegevoegd.";
inline constexpr char kPostReplyUnreadable[] =
    "Het antwoord van de PZR server op je spot is onleesbaar. Je spot is niet verstuurd.";
inline constexpr char kPostNotLoaded[] =
    "Je spot kon niet van de PZR server worden gehaald. Probeer het later nogmaals.";
inline constexpr char kPostPartsFailed[] =
    "Je spot is aangemaakt, maar niet alle gegevens zijn aangekomen. Klik nogmaals op "
    "\"Versturen\" om ze opnieuw te sturen.";

// "aanmaken" of the automatic tag filter: filter `name` of category `cat` becomes
// "TAG:" + tag in the profile file, after the member agrees to replace one of that name.
// "OK", "Actie geannuleerd.", or why the name cannot be a filter's name.
inline constexpr char kAutoTagCancelled[] = "Actie geannuleerd.";
inline constexpr char kAutoTagBadName[] =
    "Een filternaam mag geen \"=\", \"[\", \"]\" of regeleinde bevatten.";
std::string makeAutoTag(Profile& profile, UiPort& ui, int cat, const std::string& name,
                        const std::string& tag);

// How a submission ended, for the form.
enum class PublishOutcome {
    Refused,  // a check refused it: the form stays
    Failed,   // the service failed or refused: the form stays, "Versturen" again
    Closed,   // a duplicate, or no right to post: the form closes
    Done,     // published (or changed): the form closes
};

// What the form shows while a submission runs.
struct PublishFeedback {
    std::function<void(const std::string&)> status;
    std::function<void(const std::vector<FormField>&)> markRed;
    std::function<void(const std::string& label, int step)> progress;  // step 0..3
};

// Sends a post to the service: the checks, the announcement, then its description, its
// details and its track list.
class Publisher {
public:
    // With a profile, the personal tag typed is kept there (for the next form) before
    // anything is checked.
    Publisher(RequestLayer& requests, UiPort& ui, Profile* profile = nullptr)
        : requests_(requests), ui_(ui), profile_(profile) {}

    // `d.editing` becomes the new post's number once the service made it, so that a
    // second try after a failed follow-up changes that post instead of making another.
    PublishOutcome submit(PostDraft& d, const PublishFeedback& form);
    // One's own post `row` as the form edits it; nullopt (told) when it could not be read,
    // so that no empty form stands in for it.
    std::optional<PostDraft> load(const ListRow& row);

private:
    std::optional<std::string> send(const std::string& query);

    RequestLayer& requests_;
    UiPort& ui_;
    Profile* profile_;
};

// The personal tag the member gave last ("" for none).
std::string lastPostTag(const Profile& profile);

// The form "Toevoegen" (or "Edit spot") as the window shows it: modal, on `draft`, sending
// through `publisher`.
class PostFormWindow {
public:
    virtual ~PostFormWindow() = default;
    virtual void open(PostDraft draft, Publisher& publisher) = 0;
};

}  // namespace pzr
