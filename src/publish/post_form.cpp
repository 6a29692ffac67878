/*
 * Turns the post form into queries for the service, and an existing post back into a form. A
 * PostDraft carries the data throughout: load fills it from the service's reply and the list row,
 * small helpers clean or caption what is typed, and submit checks it and sends it. submit works in
 * a fixed order: the first query registers the post and brings back its number, and the queries
 * for description, details and track names need that number. The checks may add to the draft, so
 * they run before the query is built.
 */
#include "publish/post_form.h"

#include "base/codec.h"
#include "base/ini.h"
#include "base/text.h"
#include "base/xml_text.h"
#include "browse/categories.h"
#include "browse/filters.h"
#include "browse/list_row.h"
#include "browse/list_text.h"
#include "details/comment_editor.h"
#include "details/file_names.h"
#include "details/markup.h"
#include "network/hosts.h"
#include "network/request_layer.h"
#include "network/url_codec.h"
#include "port/ui_port.h"
#include "profile/profile.h"

#include <algorithm>
#include <cstring>

namespace pzr {
namespace {

// The position of a letter is its index in PostDraft::ticks, for reading and for writing: the tag
// "c12" puts 12 in ticks[1]. The letter 'a' is left out because it marks the subcategory.
constexpr char kGroupLetters[] = "bcd";

}  // namespace

std::optional<PostDraft> draftFromEditReply(std::string_view xml, const ListRow& row) {
    pugi::xml_document doc;
    // parse_eol is switched off so that pugixml leaves the line breaks of the texts as they were
    // received.
    if (!loadXml(doc, xml, pugi::parse_default & ~pugi::parse_eol, 1000) || !doc.document_element())
        return std::nullopt;
    pugi::xml_node post = doc.document_element().first_child();
    while (post && post.type() != pugi::node_element) post = post.next_sibling();
    auto field = [&](const char* name) { return std::string(post.child(name).text().get()); };
    const auto id = parseInteger(field("PostID"));
    const auto cat = parseInteger(field("Cat"));
    // The numbers must agree because link, groups and base name come from the row: a reply about
    // another post would mix two posts in one draft. A missing element yields empty fields above,
    // so testing post this late does no harm.
    if (!post || !id || *id != row.ID || !cat || *cat < 0 || *cat >= kCatCount) return std::nullopt;
    // Addresses are kept encoded; a text that does not decode is shown as it is.
    auto decoded = [](const std::string& text) {
        try {
            return cp1252ToUtf8(URLDecode(HTMLDecode(text)));
        } catch (const URLDecodeError&) {
            // Starts again from the received text, so a failure halfway leaves no partly decoded
            // address.
            return HTMLDecode(text);
        }
    };
    PostDraft d;
    d.editing = row.ID;
    d.title = HTMLDecode(field("Title"));
    d.category = int(*cat);
    const std::string link = decoded(row.Link);
    d.webLink = startsWithIgnoreCase(link, "http://") || startsWithIgnoreCase(link, "https://")
                    ? link
                    : "http://" + link;
    bool first = true;
    for (const std::string& part : split(field("Tags"), '|')) {
        // The number follows the letter: "b3" gives 3. The min keeps substr within an empty part,
        // which split yields around outer bars.
        const auto n = parseInteger(part.substr(std::min<size_t>(1, part.size())));
        if (part.empty() || !n || *n < 0 || *n >= kValueCount) continue;
        // The first 'a' tag sets the subcategory. Later ones fall through to the letter search,
        // which does not know 'a', and are dropped.
        if (part[0] == 'a' && first) {
            d.subcategory = int(*n);
            // strchr also finds the terminating zero of the letters, hence the extra test of *g;
            // without it a zero byte would index past the three groups.
            first = false;
        } else if (const char* g = std::strchr(kGroupLetters, part[0]); g && *g) {
            d.ticks[size_t(g - kGroupLetters)].push_back(int(*n));
        }
    }
    const int64_t scheme = leadingInteger(field("FType"));
    // Outside 1 to 6 it counts as not chosen, which checkBasics refuses until the member picks
    // one.
    d.scheme = scheme >= 1 && scheme <= 6 ? int(scheme) : 0;
    for (const std::string& g : split(row.Groups, '|'))
        if (!g.empty()) d.groups.push_back(g);
    d.baseName = row.FName;
    d.files = int(std::clamp<int64_t>(leadingInteger(field("Files")), 0, kMaxFiles));
    d.tag = field("Tag");
    d.description = HTMLDecode(field("Des"));
    d.image = field("Img").empty() ? "http://" : decoded(field("Img"));
    return d;
}

// Gathers all failing fields but keeps one text, that of the last failure: with no files and no
// title both fields are listed, and the status speaks of the title.
std::optional<FormProblem> checkBasics(const PostDraft& d) {
    FormProblem p;
    auto fail = [&p](FormField field, const char* status) {
        p.fields.push_back(field);
        p.status = status;
    };
    if (d.files == 0) fail(FormField::Files, " Een spot moet minstens 1 bestand bevatten !");
    if (d.scheme != kTrackListScheme && trim(d.baseName).empty())
        fail(FormField::BaseName, " Je bent vergeten een bestandsnaam op te geven !");
    if (d.scheme == 0) fail(FormField::Scheme, " Je bent vergeten een extensie te kiezen !");
    if (trim(d.title).empty()) fail(FormField::Title, " Je bent vergeten een titel op te geven !");
    if (p.fields.empty()) return std::nullopt;
    return p;
}

// Changes the draft as well as checking it. A group that offers values but has no tick gets its
// "Anders" value, if it has one; an empty group is not a reason to refuse. Group 0 is the
// subcategory, hence the g + 1.
std::optional<FormProblem> checkStructure(PostDraft& d) {
    for (int g = 0; g < 3; ++g) {
        const auto values = groupValues(d.category, g + 1);
        if (values.empty() || !d.ticks[size_t(g)].empty()) continue;
        for (const GroupValue& v : values)
            if (v.name == "Anders") d.ticks[size_t(g)].push_back(v.value);
    }
    if (d.tracks.size() > kMaxTracks)
        return FormProblem{" Je kan maximaal 50 titels toevoegen.", {}};
    return std::nullopt;
}

std::pair<std::string, std::string> fileNamePreview(const PostDraft& d) {
    if (d.scheme == kTrackListScheme || d.files < 1) return {};
    const FileNaming naming{std::to_string(d.files), "1", nullptr};
    const std::string first = MakeFilename(d.baseName, 0, d.scheme, naming);
    const std::string last = MakeFilename(d.baseName, d.files - 1, d.scheme, naming);
    // In a Windows label a single ampersand marks a shortcut key, so "R&B" has to be written
    // "R&&B" to show as typed.
    auto doubled = [](const std::string& s) {
        std::string out;
        for (char c : s) out += c == '&' ? std::string("&&") : std::string(1, c);
        return out;
    };
    return {doubled(first), doubled(last)};
}

// 0 is kept for an empty field, which checkBasics then refuses. Anything typed counts as at least
// 1, so "0" gives 1.
int filesFromText(std::string_view typed) {
    if (trimView(typed).empty()) return 0;
    return int(std::clamp<int64_t>(leadingInteger(typed), 1, kMaxFiles));
}

FormGroupList formGroupList(int cat, int group) {
    if (cat < 0 || cat >= kCatCount || group < 0 || group > 3) return {};
    const std::string_view name = GroupNames[size_t(cat)][size_t(group)];
    if (group == 0) return {std::string(name) + " :", groupValues(cat, 0)};
    // A group without a name does not exist in this category, and one called "Tag" offers no
    // values here; both give an empty list.
    if (name.empty() || name == "Tag") return {};
    return {std::string(name), groupValues(cat, group)};
}

std::vector<GroupEntry> formNewsgroups(const std::vector<GroupEntry>& table,
                                       const std::string& filter, bool filtered,
                                       const std::vector<std::string>& keep) {
    std::vector<GroupEntry> out;
    for (const GroupEntry& g : table)
        if (!filtered || filter.find("|" + g.id + "|") == std::string::npos ||
            std::find(keep.begin(), keep.end(), g.id) != keep.end())
            out.push_back(g);
    // Case is ignored, and groups whose names are then equal stay in the order of the table.
    std::stable_sort(out.begin(), out.end(), [](const GroupEntry& a, const GroupEntry& b) {
        return lowerAscii(a.name) < lowerAscii(b.name);
    });
    return out;
}

std::string descriptionCaption(std::string_view text) {
    size_t n = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes: "é" is two bytes and
    // adds 1.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return "Informatie (" + std::to_string(n) + " / 4000 tekens)";
}

std::string pictureAddress(std::string_view typed) {
    std::string image = trim(typed);
    if (image.empty() || equalsIgnoreCaseAscii(image, "http://")) return {};
    if (image.find("://") == std::string::npos) image = "http://" + image;
    return image;
}

std::vector<std::string> readPlaylist(std::string_view text) {
    std::vector<std::string> tracks;
    for (std::string line : split(text, '\n')) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.starts_with("#EXTINF:") || line.starts_with("#EXTM3U")) continue;
        // Both kinds of slash end a folder: "C:\Muziek\01.mp3" leaves "01.mp3".
        const size_t slash = line.find_last_of("/\\");
        tracks.push_back(slash == std::string::npos ? line : line.substr(slash + 1));
    }
    return tracks;
}

std::string plainPostTag(std::string_view typed) {
    std::string out;
    for (char c : typed)
        if ((c >= 'A' && c <= 'z') || (c >= '0' && c <= '9') || c == ';') out += c;
    // Cut after the filtering, so dropped characters do not count towards the limit.
    return out.substr(0, kMaxPostTag);
}

// Bars stand on both sides of each number: 3 and 12 give "|3|12|". No groups give an empty text
// rather than a lone bar.
std::string groupsText(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += "|" + id;
    return text.empty() ? text : text + "|";
}

std::string postQuery(const PostDraft& d) {
    std::string title = trim(d.title);
    // Lower and upper case lie 32 apart in ASCII. Only a to z is raised; a title that begins with
    // "é" stays as it is.
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = char(title[0] - 32);
    std::string q = d.editing ? "m=upd&id=" + std::to_string(d.editing) : "m=add";
    q += "&t=" + URLEncode(title);
    q += "&g=" + groupsText(d.groups);
    q += "&fstr=" + URLEncode(d.baseName);
    q += "&ft=" + std::to_string(d.scheme);
    if (const std::string image = pictureAddress(d.image); !image.empty())
        q += "&img=" + URLEncode(image);
    if (const std::string tag = trim(d.tag); !tag.empty()) q += "&tag=" + URLEncode(tag);
    // For a track list the number of tracks takes the place of the number of files.
    q += "&fn=" + std::to_string(d.scheme == kTrackListScheme ? int(d.tracks.size()) : d.files);
    std::string link = trim(d.webLink);
    if (!startsWithIgnoreCase(link, "http://")) link = "http://" + link;
    q += "&l=" + URLEncode(link);
    q += "&c=" + std::to_string(d.category);
    q += "&sc=" + std::to_string(d.subcategory);
    // The reverse of the reading in draftFromEditReply: ticks 3 and 7 in the first group and 1 in
    // the third give "b3|b7|d1".
    std::string tags;
    for (size_t g = 0; g < 3; ++g)
        for (int v : d.ticks[g])
            tags +=
                (tags.empty() ? "" : "|") + std::string(1, kGroupLetters[g]) + std::to_string(v);
    return q + "&tags=" + tags;
}

std::optional<std::string> Publisher::send(const std::string& query) {
    return requests_.askService("xml-post.php?" + query);
}

// Returns "OK" or the text that tells why nothing was stored, so the caller has to compare with
// "OK".
std::string makeAutoTag(Profile& profile, UiPort& ui, int cat, const std::string& name,
                        const std::string& tag) {
    // The name is a key of the profile file: these would end it or start a section.
    if (name.find_first_of("=[]\r\n") != std::string::npos) return kAutoTagBadName;
    const std::string section = filterSection(cat);
    // The question is put only when the name is already a key in this category's section; any
    // answer but Ok leaves the stored filter alone.
    if (IniFile::load(profile.profileFile()).hasKey(section, name) &&
        ui.message("De naam van dit filter bestaat reeds. Wil je dit filter overschrijven ?",
                   UiPort::Icon::Warning, UiPort::Buttons::OkCancel) != UiPort::Answer::Ok)
        return kAutoTagCancelled;
    std::string error;
    if (!profile.edit([&](IniFile& ini) { ini.writeString(section, name, "TAG:" + tag); }, &error))
        return error;
    return "OK";
}

std::optional<PostDraft> Publisher::load(const ListRow& row) {
    const auto reply =
        requests_.GetData(BaseURL() + "xml-posts.php?edit=true&id=" + std::to_string(row.ID));
    const ReplyStatus status = requests_.checkReply(reply);
    if (status == ReplyStatus::Refused) return std::nullopt;
    // "ERROR" is also the service's answer for a post that is not the member's.
    auto d = status == ReplyStatus::Ok ? draftFromEditReply(reply, row) : std::nullopt;
    // One notice serves a failed request and a reply that does not fit the row.
    if (!d) ui_.showNotice("error", kPostNotLoaded);
    return d;
}

std::string lastPostTag(const Profile& profile) {
    if (!profile.hasUser()) return {};
    // Cleaned on reading, because submit stores the tag as it was typed.
    return plainPostTag(IniFile::load(profile.profileFile()).readString("PostSettings", "Tag", ""));
}

PublishOutcome Publisher::submit(PostDraft& d, const PublishFeedback& form) {
    auto status = [&](const std::string& text) {
        if (form.status) form.status(text);
    };
    // Kept even when the checks refuse the post: the next form offers it again. A failed
    // write loses only that offer.
    if (profile_ && profile_->hasUser())
        profile_->edit([&](IniFile& ini) { ini.writeString("PostSettings", "Tag", d.tag); });
    auto progress = [&](const char* label, int step) {
        if (form.progress) form.progress(label, step);
    };
    if (auto p = checkBasics(d)) {
        if (form.markRed) form.markRed(p->fields);
        status(p->status);
        return PublishOutcome::Refused;
    }
    if (auto p = checkStructure(d)) {
        status(p->status);
        return PublishOutcome::Refused;
    }
    if (d.scheme != kTrackListScheme && trim(d.baseName).empty()) {
        status(" Je hebt geen bestandsnaam opgegeven !");
        return PublishOutcome::Refused;
    }
    if (CheckForLinks(d.description)) {
        ui_.showNotice("error", kLinkRefused);
        status(std::string(" ") + kLinkRefused);
        return PublishOutcome::Refused;
    }
    if (d.groups.empty()) {
        status(" Je dient minimaal 1 nieuwsgroep aan te vinken !");
        return PublishOutcome::Refused;
    }
    if (d.groups.size() > 3) {
        status(" Je mag maximaal 3 nieuwsgroepen selecteren.");
        return PublishOutcome::Refused;
    }
    // Without tracks postQuery would announce a post of 0 files.
    if (d.scheme == kTrackListScheme && d.tracks.empty()) {
        status(" Er zijn geen mp3 bestanden aangetroffen !");
        return PublishOutcome::Refused;
    }

    progress("Toestemming vragen ..", 0);
    // Noted before the query, because d.editing is given the number of a new post too; read
    // afterwards, it would make an added post look changed.
    const bool change = d.editing != 0;
    const auto reply = send(postQuery(d));
    if (!reply) return PublishOutcome::Failed;
    if (reply->empty()) {
        ui_.showNotice("error", kFormConnectionProblem);
        return PublishOutcome::Failed;
    }
    if (*reply == "DUPE") {
        ui_.showNotice("error", kDuplicatePost);
        return PublishOutcome::Closed;
    }
    if (reply->front() == 'C') {
        ui_.showNotice("error", kNoPostingRights);
        return PublishOutcome::Closed;
    }
    // A status digit and the post's number; anything else is no post at all.
    const std::string number = reply->substr(1, 100);
    const auto post = parseInteger(number);
    // "1123456" is status 1 and post 123456. Ten digits can still exceed 32 bits, as 4000000000
    // does, so the range is tested before the cast below.
    if (!isDigits(reply->substr(0, 1), 1) || !isDigits(number, 10) || !post || *post <= 0 ||
        *post > INT32_MAX) {
        ui_.showNotice("error", kPostReplyUnreadable);
        return PublishOutcome::Failed;
    }
    // Set before the other parts go out: if one of them fails and the same draft is submitted
    // again, postQuery updates this post instead of adding a second.
    d.editing = int32_t(*post);
    if (reply->front() == '0') ui_.showNotice("succes", kPostToModerator);

    const std::string id = std::to_string(*post);
    bool partsArrived = true;
    progress("Aanmelden ..", 1);
    // &= evaluates its right side even after a failure, so the remaining parts are still sent; &&
    // would skip them. Only the arrival counts here, the text of the reply is not looked at.
    partsArrived &=
        send("m=upd&id=" + id + "&section=1&d=" + URLEncode(withCrLf(d.description))).has_value();
    progress("Details sturen ..", 2);
    partsArrived &= send("m=upd&id=" + id + "&section=2").has_value();
    if (d.scheme == kTrackListScheme) {
        progress("MP3-namen uploaden ..", 2);
        std::string titles;
        // The separator follows each title, the last one included: two tracks give
        // "a.mp3|PZR|b.mp3|PZR|".
        for (const std::string& t : d.tracks) titles += t + "|PZR|";
        partsArrived &= send("m=mp3&s=" + id + "&str=" + URLEncode(titles)).has_value();
    }
    if (!partsArrived) {
        ui_.showNotice("error", kPostPartsFailed);
        return PublishOutcome::Failed;
    }
    progress("Proces afronden", 3);
    ui_.showNotice("succes", change ? kPostChanged : kPostAdded);
    return PublishOutcome::Done;
}

}  // namespace pzr
