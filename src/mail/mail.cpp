/*
 * Keeps the user's received and sent mail in memory and in two files, and handles fetching,
 * reading, answering and sending. readFrom_ records which profile the boxes in memory belong to;
 * fetch() and saveBoxes() compare it with the current profile and read again after a change. New
 * messages go from the service through parseMailFetch() into the inbox, then to the file and the
 * view. A sent message is stored by archive(). Separately, requestEnded() asks now and then
 * whether mail is waiting and starts the flashing.
 */
#include "mail/mail.h"

#include <algorithm>

#include "base/clock.h"
#include "base/files.h"
#include "base/text.h"
#include "base/xml_text.h"
#include "browse/list_text.h"
#include "details/markup.h"
#include "details/page_commands.h"
#include "network/hosts.h"
#include "network/request_layer.h"
#include "network/url_codec.h"
#include "port/ui_port.h"
#include "profile/profile.h"

namespace pzr {
namespace {

constexpr size_t kMaxFetchElements = 200000;
constexpr size_t kMaxMarker = 20;

// The body of a received message for the answer's quote box.
std::string quotedBody(std::string body) {
    body = Replace("<br>", "", true, std::move(body));
    return Replace("<br />", "\r", true, std::move(body));
}

}  // namespace

std::optional<MailFetch> parseMailFetch(std::string_view xml) {
    pugi::xml_document doc;
    // Without parse_eol the line ends inside message bodies stay as they were sent, as pugixml
    // would otherwise turn CR LF into LF. Unreadable XML gives nullopt, which differs from a valid
    // reply without messages.
    if (!loadXml(doc, xml, pugi::parse_default & ~pugi::parse_eol, kMaxFetchElements) ||
        !doc.document_element())
        return std::nullopt;
    MailFetch fetch;
    for (pugi::xml_node entry : doc.document_element().children()) {
        if (entry.type() != pugi::node_element) continue;
        const int64_t code = leadingInteger(entry.attribute("Code").value());
        const std::string stamp = entry.child("Stamp").text().get();
        // The entry with code 0 carries the marker for the next fetch and code 1 a message; other
        // codes are skipped. With several markers the last one counts, and a stamp that is no
        // plain number empties it.
        if (code == 0) {
            // A marker goes back to the service in every fetch: only a plain number.
            fetch.marker = isDigits(stamp, kMaxMarker) ? stamp : "";
        } else if (code == 1) {
            MailMessage m;
            // State 1 means unread: openMessage() shows it with the new-mail picture and then sets
            // it to 0.
            m.MailState = 1;
            m.Stamp = stamp;
            m.Subject = HTMLDecode(entry.child("Subject").text().get());
            m.Correspondent = entry.child("From").text().get();
            m.Body = entry.child("Body").text().get();
            fetch.messages.push_back(fittedToRecord(std::move(m)));
        }
    }
    return fetch;
}

Mail::Mail(Profile& profile, RequestLayer& requests, UiPort& ui, Links links)
    : profile_(profile), requests_(requests), ui_(ui), links_(std::move(links)) {
    onRequestEnded_ = requests_.requestEnded.listen([this] { requestEnded(); });
}

std::string Mail::caption() const {
    return " PZR Mail voor " + profile_.userName();
}

std::filesystem::path Mail::boxFile(MailBox which) const {
    return profile_.dataFile(which == MailBox::Inbox ? ".mail" : ".sent");
}

void Mail::readBoxes() {
    const std::filesystem::path stem = profile_.dataFile("");
    // Another profile empties both boxes first. Otherwise a missing or unreadable file would leave
    // the former user's messages in memory, ready to be saved under the new name.
    if (stem != readFrom_) {
        inbox_.clear();
        sent_.clear();
        readFrom_ = stem;
        if (view_) view_->setCaption(caption());
    }
    if (stem.empty()) return;
    // A box that cannot be read leaves the one in memory as it is, which for the same profile
    // means the messages already known.
    if (auto box = readMailBox(boxFile(MailBox::Inbox))) inbox_ = std::move(*box);
    if (auto box = readMailBox(boxFile(MailBox::Sent))) sent_ = std::move(*box);
}

bool Mail::saveBoxes(std::string* error) {
    // Never into another member's files: boxes read for another profile are read again.
    if (profile_.dataFile("") != readFrom_) readBoxes();
    if (readFrom_.empty()) {
        if (error) *error = "geen gebruiker";
        return false;
    }
    // The sent box is written only after the inbox succeeded, so `error` tells of the first
    // failure.
    return writeMailBox(boxFile(MailBox::Inbox), inbox_, error) &&
           writeMailBox(boxFile(MailBox::Sent), sent_, error);
}

// Sorting can move messages, and openMessage(), replyTo() and deleteMessages() take positions in
// these vectors. An index from before this call may point to another message after it.
void Mail::showBoxes() {
    sortMailBox(inbox_);
    sortMailBox(sent_);
    if (view_) view_->showBoxes();
}

void Mail::present() {
    setFlashing(false);
    if (view_) view_->present();
}

// Returns the status text after a completed fetch, an empty string when the service sent an empty
// reply, and nullopt without a user or on a failure.
std::optional<std::string> Mail::fetch() {
    if (!profile_.hasUser()) return std::nullopt;
    if (profile_.dataFile("") != readFrom_) readBoxes();
    // The destructor puts the caption back and ends the checking state, so the early returns below
    // need no clean-up of their own.
    struct Checking {
        Mail& mail;
        ~Checking() {
            if (mail.view_) {
                mail.view_->setCaption(mail.caption());
                mail.view_->setChecking(false);
            }
        }
    } checking{*this};
    if (view_) {
        view_->setChecking(true);
        view_->setCaption(kMailChecking);
    }
    setFlashing(false);
    const std::string marker = profile_.settings().MailCheck;
    const std::string reply =
        requests_.GetData(BaseURL() + "xml-mail.php?mode=read&lc=" + URLEncode(marker));
    if (requests_.checkReply(reply) != ReplyStatus::Ok) return std::nullopt;
    if (reply.empty()) return std::string();
    const std::optional<MailFetch> fetched = parseMailFetch(reply);
    if (!fetched) {
        ui_.showNotice("error", kMailUnreadable);
        return std::nullopt;
    }
    // The old size is the way back if saving fails: with 5 messages and 2 new ones the box grows
    // to 7 and is cut to 5 again. Left in place, the new ones would appear twice, as the unchanged
    // marker brings them again.
    const size_t before = inbox_.size();
    inbox_.insert(inbox_.end(), fetched->messages.begin(), fetched->messages.end());
    const size_t n = fetched->messages.size();
    const std::string status =
        n >= 1 ? " Er zijn " + std::to_string(n) + " nieuwe bericht(en)." : kNoNewMail;
    // The service hands out each message once: the marker moves on only once the
    // messages are safe in the file, so a failed save brings them again next time.
    if (std::string error; !saveBoxes(&error)) {
        inbox_.resize(before);
        const std::string text = kMailNotSaved + error;
        ui_.showNotice("error", text);
        if (view_) view_->setStatus(" " + text);
        return std::nullopt;
    }
    // An empty marker is not stored, so the last usable one stays in the profile.
    if (!fetched->marker.empty() && fetched->marker != marker)
        profile_.set(&Settings::MailCheck, fetched->marker);
    if (view_) view_->setStatus(status);
    showBoxes();
    return status;
}

std::optional<MailPage> Mail::openMessage(MailBox which, size_t index) {
    std::vector<MailMessage>& box = which == MailBox::Inbox ? inbox_ : sent_;
    if (index >= box.size()) return std::nullopt;
    MailMessage& m = box[index];
    const bool received = which == MailBox::Inbox;
    // The state is taken before the message is marked as read, so an unread message still gets its
    // new-mail picture on this first opening. State 2 (answered) is kept, and sent messages are
    // shown with state 0.
    const int shownState = received ? m.MailState : 0;
    if (received && m.MailState == 1) m.MailState = 0;
    const std::filesystem::path cache = profile_.programDir() / "cache";
    // The file name is the same for each message. The counter gives every page its own number,
    // which stands both in the page's meta tag and in the result, so a loaded page can be matched
    // with the call that made it.
    const MailPage page{cache / "mail.html", ++pageMarks_};
    PageText html =
        composedPageStart() + "<meta name=\"pzr-page\" content=\"" + PageText::number(page.mark) +
        "\"><link rel=stylesheet type=\"text/css\" href=\"pzr.css\" /></head>"
        "<body style=\"margin: 2px;\">\r\n"
        "<table cellspacing=0 cellpadding=0 border=0 class=\"forum\" style=\"font-size: " +
        PageText::number(profile_.settings().Lettergrootte) +
        "px;\">\r\n"
        "<col width=10><col width=300 style=\"text-align: left; padding: 2px; padding-left: 5px; "
        "background-color: #E8E4A6; color: #514739;\">\r\n"
        "<col width=125 style=\"background-color: #5E7073; text-align: center; "
        "color:#5E7073;\">\r\n"
        "<tr style=\"background-image: url(frheader2.bmp);\"><td class=\"mh\">";
    switch (shownState) {
        case 1:
            html += "<img src=\"mail_new.gif\">";
            break;
        case 2:
            html += "<img src=\"mail_repl.gif\">";
            break;
        default:
            html += "<img src=\"mail.gif\">";
            break;
    }
    html += "</td><td class=\"mh\"><b>" +
            htmlText(received ? m.Correspondent : profile_.userName()) + "</b></td><td>" +
            htmlText(mailDate(m, received)) +
            "</td>\r\n<tr><td colspan=3 class=\"mt\" style=\"text-align: left;\">\r\n" +
            UBBParse(m.Body, {folderAddress(cache / "images"), profile_.settings().ShowEmoticons}) +
            "\r\n</table></body></html>";
    // The policy is computed from the page itself, so it goes in after the last piece of text has
    // been added.
    html.replaceFirst("<!-- POLICY -->", html.scriptPolicy());
    if (received) {
        if (view_) view_->setStatus(openedStatus(index));
        // Stores the read state. saveBoxes() may read the boxes again and replace them, so `m`
        // must not be used after this line. A failed save does not keep the page from opening.
        saveBoxes();
    }
    if (!writeFileAtomic(page.file, html.str())) return std::nullopt;
    return page;
}

std::string Mail::openedStatus(size_t index) const {
    if (index >= inbox_.size()) return "";
    const MailMessage& m = inbox_[index];
    return " Ontvangen van " + m.Correspondent + " op " + mailDate(m, true) +
           ". Dubbelklik om te reageren.";
}

// True means that a post was opened inside the program. A web address goes to the browser and
// gives false, as does a command that is not understood.
bool Mail::followLink(const std::string& address) {
    if (isWebAddress(address)) {
        ui_.openUrl(address);
        return false;
    }
    const std::string command = commandOf(address);
    // "post123" gives 123. The number must lie in 1..INT32_MAX, so the cast to int32_t below loses
    // nothing.
    const auto id = command.starts_with("post") ? parseInteger(command.substr(4)) : std::nullopt;
    if (!id || *id <= 0 || *id > INT32_MAX || !links_.openPost) return false;
    links_.openPost(int32_t(*id));
    return true;
}

bool Mail::deleteMessages(MailBox which, const std::vector<size_t>& indexes, bool ask) {
    if (indexes.empty()) return false;
    if (ask && ui_.message(kDeleteMailQuestion, UiPort::Icon::Warning, UiPort::Buttons::OkCancel) !=
                   UiPort::Answer::Ok)
        return false;
    std::vector<MailMessage>& box = which == MailBox::Inbox ? inbox_ : sent_;
    // The rest is collected in a new vector, so the indexes keep their meaning during the loop:
    // deleting 0 and 2 out of four keeps 1 and 3. Duplicate indexes and those past the end have no
    // effect.
    std::vector<MailMessage> kept;
    for (size_t i = 0; i < box.size(); ++i)
        if (std::find(indexes.begin(), indexes.end(), i) == indexes.end())
            kept.push_back(std::move(box[i]));
    box = std::move(kept);
    if (std::string error; !saveBoxes(&error)) ui_.showNotice("error", kMailNotSaved + error);
    showBoxes();
    return true;
}

EditorDraft Mail::newMessage(const std::string& recipient) const {
    EditorDraft d;
    d.mail = true;
    d.shownAuthor = profile_.userName();
    d.recipient = recipient;
    d.addressBook = readAddressBook(profile_.dataFile(".book"));
    return d;
}

std::optional<EditorDraft> Mail::replyTo(size_t index) const {
    if (index >= inbox_.size()) return std::nullopt;
    const MailMessage& m = inbox_[index];
    EditorDraft d;
    d.mail = true;
    d.shownAuthor = profile_.userName();
    d.quote = quotedBody(m.Body);
    // The limit of 255 covers the subject with "Re: " in front, so a long subject loses its end.
    d.subject = cutUtf8("Re: " + m.Subject, 255);
    d.recipient = m.Correspondent;
    d.quotedAuthor = m.Correspondent;
    return d;
}

void Mail::replyEnded(size_t index, bool sent) {
    // A cancelled answer leaves the message as it was.
    if (sent && index < inbox_.size()) inbox_[index].MailState = 2;
    // The sent copy is in the file already: read it before anything is written.
    if (auto box = readMailBox(boxFile(MailBox::Sent))) sent_ = std::move(*box);
    // Written after the sent box has been read again; an older sent_ would overwrite the file and
    // lose the copy that archive() put there. A cancelled answer writes nothing.
    if (sent) saveBoxes();
    showBoxes();
}

void Mail::archive(const EditorDraft& d) {
    MailMessage copy;
    copy.Stamp = std::to_string(localNowAsUnix());
    copy.Correspondent = d.recipient;
    copy.Sender = profile_.userName();
    copy.Body = withCrLf(d.message);
    copy.Subject = d.subject;
    copy = fittedToRecord(std::move(copy));
    // The copy is added to the box as it is in the file, with the one in memory as a fallback when
    // the file cannot be read.
    std::vector<MailMessage> box = readMailBox(boxFile(MailBox::Sent)).value_or(sent_);
    box.push_back(copy);
    std::string error;
    // sent_ changes only when the file was written, so after a failure memory still holds the box
    // without the copy.
    if (writeMailBox(boxFile(MailBox::Sent), box, &error))
        sent_ = std::move(box);
    else
        ui_.showNotice("error", kMailNotSaved + error);
    // The recipient goes into the address book even when the copy could not be saved.
    writeAddressBook(profile_.dataFile(".book"),
                     withRecipient(readAddressBook(profile_.dataFile(".book")), d.recipient));
}

SendOutcome Mail::send(const EditorDraft& d, const DraftSubmit& window) {
    return submitDraft(d, ui_, window, [&](const std::string& body) {
        // Shows the reason as a notice and, if the window has a status line, there too. Failed
        // tells submitDraft() that the message did not go.
        auto refuse = [&](const std::string& text, const char* status) {
            ui_.showNotice("error", text);
            if (window.status) window.status(status);
            return SendOutcome::Failed;
        };
        // Trimming is for the test only: a subject of spaces is refused, while a filled one is
        // sent with its spaces.
        if (trim(d.subject).empty()) return refuse(kNoSubject, kNoSubject);
        if (trim(d.recipient).empty()) return refuse(kNoRecipient, kNoRecipient);
        // Encoding keeps the typed text inside its own parameter: an "&" in the subject would
        // otherwise start a new one.
        const std::string reply =
            requests_.GetData(BaseURL() + "xml-mail.php?&mode=write&to=" + URLEncode(d.recipient) +
                              "&s=" + URLEncode(d.subject) + "&b=" + URLEncode(body));
        // This answer is tested before the general check, so that the notice can name the
        // recipient.
        if (reply == "NOTFOUND")
            return refuse("Er is geen gebruiker met de naam \"" + d.recipient + "\" geregistreerd.",
                          kRecipientUnknown);
        if (requests_.checkReply(reply) != ReplyStatus::Ok) return SendOutcome::Failed;
        // Nothing says it went: the text stays for another try.
        if (trim(reply).empty()) return refuse(kNoReplyToSend, kNoReplyToSend);
        archive(d);
        if (reply == "SENT")
            ui_.showNotice("mail_out", "Je bericht is succesvol verstuurd naar " + d.recipient);
        else if (reply == "SENTCC")
            ui_.showNotice("mail_out", "Je bericht is succesvol verstuurd naar " + d.recipient +
                                           ". Een kopie van dit bericht is verstuurd naar het "
                                           "emailadres van deze persoon.");
        else
            ui_.showNotice("error", "Je bericht kon niet worden verstuurd naar " + d.recipient +
                                        ". Probeer het later nogmaals.");
        return SendOutcome::Sent;
    });
}

void Mail::setFlashing(bool on) {
    // Listeners hear of real changes only, so callers may switch the flashing off without looking
    // at its state.
    if (flashing_ == on) return;
    flashing_ = on;
    flashingChanged(on);
}

void Mail::stopFlashing() {
    setFlashing(false);
}

void Mail::requestEnded() {
    // Without a user checkDue_ stays set, so the check is made at the first request that ends once
    // there is one.
    if (!checkDue_ || !profile_.hasUser()) return;
    // Cleared before the check is sent, so that another request ending meanwhile does not start a
    // second one.
    checkDue_ = false;
    checkTimerRestarted(kMailCheckIntervalMs);
    // The reply may come after this object is gone. The weak pointer has then expired, and as it
    // is tested first, `this` is not touched.
    std::weak_ptr<bool> alive = alive_;
    requests_.fetch(BaseURL() + "xml-mail.php?mode=check",
                    [this, alive](RequestLayer::Reply reply) {
                        if (!alive.expired() && reply && *reply == "Y") {
                            setFlashing(true);
                            ui_.showNotice("mail_in", kNewMailNotice);
                        }
                    });
}

}  // namespace pzr
