#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/page_text.h"
#include "details/markup.h"

namespace pzr {

class OpenPost;
class Profile;
class RequestLayer;
class UiPort;
struct PostForum;

// What the member writes in the editor: a comment on the open post or, in mail mode, a
// mail. Every editor starts from a fresh draft, so nothing of an earlier one (a quoted
// author) carries over.
struct EditorDraft {
    enum class Mode { NewComment = -1, Change = 0, Quote = 1, Answer = 2 };
    Mode mode = Mode::NewComment;
    std::string target;        // the comment changed, quoted or answered (MessID)
    std::string quotedAuthor;  // names the quote in the body
    std::string shownAuthor;   // the preview's author
    std::string quote;         // the upper box
    std::string message;       // the lower box, the member's own text
    // Mail mode.
    bool mail = false;
    std::string recipient, subject;
    std::vector<std::string> addressBook;  // the recipient drop-down
};

inline constexpr size_t kMaxEditorLength = 2000;

inline constexpr char kEditorHint[] =
    "Het is niet toegestaan om hyperlinks in je berichten te plaatsen";
inline constexpr char kLinkRefused[] =
    "Het is verboden om hyperlinks te plaatsen. Pas je bericht aan.";
inline constexpr char kTooLongNotice[] = "Bericht te lang, maximaal 2000 tekens.";
inline constexpr char kTooLongStatus[] = " Bericht te lang : maximaal 2000 tekens !";
inline constexpr char kSending[] = " Bezig met bericht te versturen ..";
inline constexpr char kCommentTooOld[] =
    "Het bericht wat je probeert te bewerken kan niet bewerkt worden omdat deze langer dan een "
    "uur geleden geplaatst is.";
inline constexpr char kCommentAdded[] = "Gefeliciteerd. Je bericht is succesvol toegevoegd.";
inline constexpr char kCommentChanged[] = "Gefeliciteerd. Je bericht is succesvol gewijzigd.";
inline constexpr char kNoReplyToSend[] =
    "De PZR server gaf geen antwoord op je bericht. Probeer het nogmaals.";

// The editor for a page command: "forumpost", or "quote", "reply" or "edit" and the
// comment number. The comment is looked up in the open post's forum (its body, entities
// decoded, in the box the mode fills). nullopt for any other command.
std::optional<EditorDraft> draftForCommand(std::string_view command, const PostForum& forum,
                                           const std::string& userName);

// The caption of the editor window for its mode.
std::string editorCaption(const EditorDraft& d);

// Line breaks as the service counts and stores them: CR LF.
std::string withCrLf(std::string_view text);

// The text sent (and previewed): the quote in its tags before the member's own text; an
// answer sends its own text alone.
std::string draftBody(const EditorDraft& d);

// Characters counted against the limit: an answer's own text, else both boxes; a line
// break counts two.
size_t draftLength(const EditorDraft& d);

// " PZR Forumbericht Editor : n tekens in bericht."
std::string editorStatus(const EditorDraft& d);

// The editor's live preview, with the author, the time `now` and the body's markup.
PageText previewPage(const EditorDraft& d, int64_t now, const MarkupOptions& markup);

// A click in the smiley pane: " [img=name] " for a link naming a smiley after "#".
std::optional<std::string> smileyCode(std::string_view address);

// The markup buttons: their label and the tags they put around the selection.
struct MarkupButton {
    const char* label;
    const char* open;
    const char* close;
};
inline constexpr MarkupButton kMarkupButtons[] = {
    {"B", "[b]", "[/b]"},         {"i", "[i]", "[/i]"},
    {"U", "[u]", "[/u]"},         {"[ .. ]", "[quote]", "[/quote]"},
    {"[pzr]", "[pzr]", "[/pzr]"},
};

// How sending a draft ended, for the window.
enum class SendOutcome {
    Refused,  // a check refused the text: the window stays with it
    Failed,   // the request failed or was refused: "OK" again, the text stays
    Closed,   // nothing to change after all (too old to edit): the window closes
    Sent,     // done: the window closes
};

// The checks every draft passes before it goes out (a link, an empty text, too long),
// with their notices and status texts; then `send` with the body.
struct DraftSubmit {
    std::function<void(const std::string&)> status;  // the editor's status bar
    std::function<void()> linkRefused;               // the hint line turns red
};
SendOutcome submitDraft(const EditorDraft& d, UiPort& ui, const DraftSubmit& window,
                        const std::function<SendOutcome(const std::string& body)>& send);

// The editor window, modal: it starts from `draft` and sends through `send` until it
// closes. True when it closed after a send.
class EditorWindow {
public:
    virtual ~EditorWindow() = default;
    using Send = std::function<SendOutcome(const EditorDraft&, const DraftSubmit&)>;
    virtual bool edit(const EditorDraft& draft, const Send& send) = 0;
};

// Sends comments on the open post and shows the result in its page.
class CommentSender {
public:
    CommentSender(OpenPost& post, RequestLayer& requests, Profile& profile, UiPort& ui);

    SendOutcome send(const EditorDraft& d, const DraftSubmit& window);
    // The request of a draft for the open post.
    std::string request(const EditorDraft& d, const std::string& body) const;

private:
    OpenPost& post_;
    RequestLayer& requests_;
    Profile& profile_;
    UiPort& ui_;
};

}  // namespace pzr
