/*
 * Turns a forum command into a draft, previews the draft and sends it to the server. The draft
 * takes its texts from the comments already loaded, and draftBody() makes from it the one text
 * that both the preview and the request use. submitDraft() does the checks and calls the given
 * sending function only when they pass. CommentSender supplies that function: it judges the reply,
 * and once the comment has gone through it reloads the comments and shows the post again.
 */
#include "details/comment_editor.h"

#include "base/clock.h"
#include "base/text.h"
#include "browse/list_text.h"
#include "details/comments.h"
#include "details/details_view.h"
#include "details/open_post.h"
#include "details/page_commands.h"
#include "network/hosts.h"
#include "network/request_layer.h"
#include "network/url_codec.h"
#include "port/ui_port.h"
#include "profile/profile.h"

namespace pzr {
namespace {

struct CommandMode {
    const char* keyword;
    EditorDraft::Mode mode;
};
// No keyword is the beginning of another, so the order of the table does not matter.
constexpr CommandMode kCommandModes[] = {{"quote", EditorDraft::Mode::Quote},
                                         {"reply", EditorDraft::Mode::Answer},
                                         {"edit", EditorDraft::Mode::Change}};

}  // namespace

// The comment's id follows the keyword directly: "quote123" gives a Quote draft with target "123".
// An unknown keyword or an id that is not a number gives no draft.
std::optional<EditorDraft> draftForCommand(std::string_view command, const PostForum& forum,
                                           const std::string& userName) {
    EditorDraft d;
    d.shownAuthor = userName;
    if (command == "forumpost") return d;
    for (const CommandMode& m : kCommandModes) {
        if (!command.starts_with(m.keyword)) continue;
        const std::string id(command.substr(std::string_view(m.keyword).size()));
        if (!isDigits(id, 20)) return std::nullopt;
        d.mode = m.mode;
        d.target = id;
        // When no loaded comment has the id, the draft is still returned with its target but
        // without texts. An answer takes nothing from the comment in any case.
        for (const Rec_Forum& c : forum.comments) {
            if (c.MessID != id) continue;
            if (m.mode == EditorDraft::Mode::Change) {
                // The loaded body is HTML-encoded; the draft holds plain text, which can be edited
                // and is encoded anew for sending.
                d.message = HTMLDecode(c.Body);
                d.shownAuthor = c.Author;
            } else if (m.mode == EditorDraft::Mode::Quote) {
                d.quote = HTMLDecode(c.Body);
                d.quotedAuthor = c.Author;
            }
            break;
        }
        return d;
    }
    return std::nullopt;
}

std::string editorCaption(const EditorDraft& d) {
    switch (d.mode) {
        case EditorDraft::Mode::Change:
            return " Bewerk een bericht ..";
        case EditorDraft::Mode::Quote:
            return " Quote een bericht ..";
        case EditorDraft::Mode::Answer:
            return " Beantwoord een bericht ..";
        case EditorDraft::Mode::NewComment:
            break;
    }
    return "Voeg een bericht toe ..";
}

// Makes a lone CR, a lone LF and a CR LF pair each into one CR LF: "a\rb\nc\r\nd" becomes
// "a\r\nb\r\nc\r\nd". Text that already has CR LF comes out unchanged, so a second pass does no
// harm.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string draftBody(const EditorDraft& d) {
    const std::string message = withCrLf(d.message);
    // An answer refers to its comment by id in the request, so a quote is not put into its body.
    if (d.mode == EditorDraft::Mode::Answer || d.quote.empty()) return message;
    const std::string open = d.quotedAuthor.empty() ? "[quote]" : "[quote=" + d.quotedAuthor + "]";
    return open + withCrLf(d.quote) + "[/quote]" + message;
}

// Counted after the line ends are converted, so a line break counts as two: "ab\ncd" is 6. Outside
// an answer the quoted text is added, without the quote tags around it; a quote of 10 makes 16.
size_t draftLength(const EditorDraft& d) {
    const size_t own = utf8Length(withCrLf(d.message));
    return d.mode == EditorDraft::Mode::Answer ? own : own + utf8Length(withCrLf(d.quote));
}

std::string editorStatus(const EditorDraft& d) {
    return " PZR Forumbericht Editor : " + std::to_string(draftLength(d)) + " tekens in bericht.";
}

PageText previewPage(const EditorDraft& d, int64_t now, const MarkupOptions& markup) {
    PageText page =
        composedPageStart() +
        "<link rel=stylesheet type=\"text/css\" href=\"pzr.css\" /></head>"
        "<body style=\"margin: 2px;\">\r\n"
        "<table cellspacing=0 cellpadding=0 border=0 class=\"forum\">\r\n"
        "<col width=10><col width=300 style=\"text-align: left; padding: 2px; padding-left: 5px; "
        "background-color: #E8E4A6; color: #514739;\">\r\n";
    const PageText when = htmlText(localTimeText(now, "%d-%m-%y (%H:%M)"));
    if (d.mail)
        page +=
            "<col width=125 style=\"background-color: #5E7073; text-align: center; "
            "color:#5E7073;\">\r\n<tr style=\"background-image: url(frheader2.bmp);\"><td "
            "class=\"mh\"><img src=\"mail.gif\"></td><td class=\"mh\"><b>\r\n" +
            htmlText(d.shownAuthor) + "\r\n</b></td><td>" + when +
            "</td>\r\n<tr><td colspan=3 class=\"mt\" style=\"text-align: left;\">\r\n";
    else
        page +=
            "<col width=125 style=\"background-color: #E8D6BC; text-align: center; "
            "color:#514739;\">\r\n<tr style=\"background-image: url(frheader.bmp);\"><td "
            "class=\"fh\"><img src=\"post.gif\"></td><td class=\"fh\"><b>" +
            htmlText(d.shownAuthor) + "</b></td><td>" + when +
            "</td>\r\n<tr><td colspan=3 class=\"ft\" style=\"text-align: left;\">\r\n";
    page += UBBParse(draftBody(d), markup) + "\r\n</table></body></html>";
    // The policy is asked for after the parsed body has been added, so it is taken from the whole
    // page. Anything added to the page belongs before this line.
    page.replaceFirst("<!-- POLICY -->", page.scriptPolicy());
    return page;
}

std::optional<std::string> smileyCode(std::string_view address) {
    // An address without '#' is no smiley. A command x gives " [img=x] ", with spaces that keep it
    // apart from the words around it.
    if (address.find('#') == std::string_view::npos) return std::nullopt;
    const std::string name = commandOf(address);
    if (name.empty()) return std::nullopt;
    return " [img=" + name + "] ";
}

SendOutcome submitDraft(const EditorDraft& d, UiPort& ui, const DraftSubmit& window,
                        const std::function<SendOutcome(const std::string& body)>& send) {
    // The window may leave its callbacks unset, and calling an empty std::function throws.
    auto status = [&](const std::string& text) {
        if (window.status) window.status(text);
    };
    // Looks at the user's own message alone, so a link inside the quoted text does not stop the
    // draft.
    if (CheckForLinks(d.message)) {
        ui.showNotice("error", kLinkRefused);
        status(std::string(" ") + kLinkRefused);
        if (window.linkRefused) window.linkRefused();
        return SendOutcome::Refused;
    }
    // Refused without a notice or status text. A quote with no message of its own ends here too.
    if (trim(d.message).empty()) return SendOutcome::Refused;
    // A draft of exactly kMaxEditorLength still passes.
    if (draftLength(d) > kMaxEditorLength) {
        ui.showNotice("error", kTooLongNotice);
        status(kTooLongStatus);
        return SendOutcome::Refused;
    }
    status(kSending);
    return send(draftBody(d));
}

CommentSender::CommentSender(OpenPost& post, RequestLayer& requests, Profile& profile, UiPort& ui)
    : post_(post), requests_(requests), profile_(profile), ui_(ui) {}

std::string CommentSender::request(const EditorDraft& d, const std::string& body) const {
    const std::string post = std::to_string(post_.CurrentPost().ID);
    // The body travels in the query string, so it must be encoded, or an '&' in the text would end
    // the parameter.
    const std::string b = "&b=" + URLEncode(body);
    switch (d.mode) {
        case EditorDraft::Mode::Change:
            return BaseURL() + "xml-forum.php?&m=edit&messid=" + URLEncode(d.target) + b;
        case EditorDraft::Mode::Answer:
            return BaseURL() + "xml-forum.php?&m=reply&s=" + post +
                   "&messid=" + URLEncode(d.target) + b;
        case EditorDraft::Mode::NewComment:
        // A quote is sent as a new comment: the quoted text is already in the body, and the target
        // id is not passed on.
        case EditorDraft::Mode::Quote:
            break;
    }
    return BaseURL() + "xml-forum.php?&m=add&s=" + post + b;
}

SendOutcome CommentSender::send(const EditorDraft& d, const DraftSubmit& window) {
    if (post_.CurrentPost().ID <= 0) return SendOutcome::Failed;
    return submitDraft(d, ui_, window, [&](const std::string& body) {
        const std::string reply = requests_.GetData(request(d, body));
        // Tested before the general reply check, because this reply has its own notice and returns
        // Closed instead of Failed.
        if (reply == "TIMEOUT") {
            ui_.showNotice("error", kCommentTooOld);
            return SendOutcome::Closed;
        }
        if (requests_.checkReply(reply) != ReplyStatus::Ok) return SendOutcome::Failed;
        if (trim(reply).empty()) {
            // Nothing says the comment arrived: keep the text for another try.
            ui_.showNotice("error", kNoReplyToSend);
            return SendOutcome::Failed;
        }
        // Comes before showPost() below, so that the page is built from the reloaded comments.
        post_.reloadComments();
        const bool change = d.mode == EditorDraft::Mode::Change;
        ui_.showNotice("forum_ok", change ? kCommentChanged : kCommentAdded);
        // Also has to be set before showPost(). A change leaves the page number alone, and so does
        // an answer when ThreadedForum is on; a new comment, a quote, or an answer with
        // ThreadedForum off sets it to -1.
        if (!change && (d.mode != EditorDraft::Mode::Answer || !profile_.settings().ThreadedForum))
            post_.ForumPage = -1;
        // Without a view there is nothing to redraw, but the comment was sent and the outcome
        // stays Sent.
        if (post_.view()) post_.view()->showPost(change ? "forumtab" : "newposts");
        return SendOutcome::Sent;
    });
}

}  // namespace pzr
