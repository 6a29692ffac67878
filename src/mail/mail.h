#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/listeners.h"
#include "details/comment_editor.h"
#include "mail/mail_files.h"

namespace pzr {

class Profile;
class RequestLayer;
class UiPort;

inline constexpr char kMailChecking[] = " Bezig met controleren voor nieuwe mail ..";
inline constexpr char kNoNewMail[] = " Er zijn geen nieuwe berichten.";
inline constexpr char kNewMailNotice[] =
    "Je hebt nieuwe PZR mail. Klik op het knipperende icoontje op de menubalk om de mail te "
    "bekijken.";
inline constexpr char kDeleteMailQuestion[] =
    "Weet je zeker dat je deze bericht(en) wilt verwijderen ?";
inline constexpr char kNoSubject[] = "Je bent vergeten een onderwerp op te geven.";
inline constexpr char kNoRecipient[] = "Je hebt geen naam opgegeven bij verzender.";
inline constexpr char kRecipientUnknown[] = "Geen gebruiker gevonden.";
inline constexpr char kMailNotSaved[] =
    "De mail kon niet worden opgeslagen. Bij de volgende controle wordt hij opnieuw opgehaald: ";
inline constexpr char kMailUnreadable[] =
    "Het antwoord van de PZR server op het ophalen van de mail is onleesbaar.";

// The time between two background checks once the first has run.
inline constexpr int kMailCheckIntervalMs = 1800000;

enum class MailBox { Inbox, Sent };

// The new mail in a fetch reply ("xml-mail.php?mode=read"): the marker the service
// returns (empty when none, or when it is not a plain number) and the messages, fitted
// to their records. nullopt when the reply is not XML.
struct MailFetch {
    std::string marker;
    std::vector<MailMessage> messages;
};
std::optional<MailFetch> parseMailFetch(std::string_view xml);

// A message page written for the mail window: the file and the mark of this page.
struct MailPage {
    std::filesystem::path file;
    int64_t mark = 0;
};

// What the mail window shows of the mail.
class MailView {
public:
    virtual ~MailView() = default;
    virtual void setCaption(const std::string& text) = 0;
    virtual void setStatus(const std::string& text) = 0;
    // "Controleer" is off while a fetch runs.
    virtual void setChecking(bool running) = 0;
    // Both boxes changed (sorted): the lists are filled again.
    virtual void showBoxes() = 0;
    // The window shown (restored, in front).
    virtual void present() = 0;
};

// The member's mail: the two boxes kept in the profile's record files, fetching and
// sending through the service, the address book, and the background check that makes
// the "Mail" button flash. Qt-free; the mail window and pzr-cli show it.
class Mail {
public:
    struct Links {
        // A "#post" link in a message.
        std::function<void(int32_t post)> openPost;
    };
    Mail(Profile& profile, RequestLayer& requests, UiPort& ui, Links links = {});

    void attachView(MailView* view) { view_ = view; }

    const std::vector<MailMessage>& box(MailBox which) const {
        return which == MailBox::Inbox ? inbox_ : sent_;
    }
    // The window caption when no fetch runs.
    std::string caption() const;

    // Both boxes from the files of the profile in use. A missing file keeps what the box
    // holds, unless the profile changed: then the boxes of the other member go first.
    void readBoxes();
    // Both boxes into their files; false (with the reason) when one could not be written.
    bool saveBoxes(std::string* error = nullptr);
    // Both boxes sorted, and the lists told.
    void showBoxes();
    // The mail window in front, its flashing stopped.
    void present();

    // New mail from the service, after the inbox; the text the status bar shows, or
    // nullopt when the fetch failed (already told).
    std::optional<std::string> fetch();

    // The page of message `index` of a box into "cache/mail.html"; a new received
    // message counts as read from now on (the page still shows it new), also when the
    // page cannot be written. nullopt when there is no such message or no page.
    std::optional<MailPage> openMessage(MailBox which, size_t index);
    // The status text after a received message was opened.
    std::string openedStatus(size_t index) const;

    // A link clicked in a message page: a web address goes to the member's browser, "#post"
    // and a number opens that post. True when a post was opened (the window makes way).
    bool followLink(const std::string& address);

    // The messages at `indexes` of a box go, after the member agrees (unless `ask` is
    // off: the command itself was the question). False when nothing was deleted.
    bool deleteMessages(MailBox which, const std::vector<size_t>& indexes, bool ask = true);

    // The editor's draft for a new mail (to `recipient`, or to choose from the address
    // book) and for an answer to received message `index`.
    EditorDraft newMessage(const std::string& recipient = "") const;
    std::optional<EditorDraft> replyTo(size_t index) const;
    // The answer's editor closed: sent marks the message replied (and saves).
    void replyEnded(size_t index, bool sent);

    // The editor's "OK" in mail mode.
    SendOutcome send(const EditorDraft& d, const DraftSubmit& window);

    // ---- The background check
    // The start timer's (or the 30-minute timer's) tick: the next request checks.
    void checkDue() { checkDue_ = true; }
    // The check's timer runs again with this interval (ms).
    Listeners<int> checkTimerRestarted;
    // The "Mail" button and the tray icon flash, or stop.
    Listeners<bool> flashingChanged;
    bool flashing() const { return flashing_; }
    // The mail window was shown.
    void stopFlashing();

private:
    std::filesystem::path boxFile(MailBox which) const;
    void setFlashing(bool on);
    void requestEnded();
    void archive(const EditorDraft& d);

    Profile& profile_;
    RequestLayer& requests_;
    UiPort& ui_;
    Links links_;
    MailView* view_ = nullptr;
    std::vector<MailMessage> inbox_, sent_;
    std::filesystem::path readFrom_;  // whose boxes these are
    int64_t pageMarks_ = 0;
    bool checkDue_ = false;
    bool flashing_ = false;
    Subscription onRequestEnded_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for the check's answer
};

}  // namespace pzr
