#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/listeners.h"
#include "browse/browser.h"
#include "client/entry.h"
#include "config/config_form.h"
#include "details/comment_editor.h"
#include "details/open_post.h"
#include "details/page_commands.h"
#include "mail/mail.h"
#include "network/request_layer.h"
#include "port/activity.h"
#include "port/ui_port.h"
#include "profile/language.h"
#include "profile/profile.h"
#include "publish/own_posts.h"
#include "publish/par_requests.h"
#include "publish/post_form.h"
#include "publish/publish_dialogs.h"
#include "search/advanced_search.h"
#include "search/post_search.h"
#include "store/cache_tables.h"
#include "store/post_store.h"
#include "update/update_run.h"
#include "watchlist/watchlist.h"

namespace pzr {

class IniFile;

inline constexpr char kPasswordUnreadable[] = "Het opgeslagen wachtwoord kan niet worden gelezen: ";
inline constexpr char kPasswordUnreadableHint[] = ". Vul het opnieuw in bij de instellingen.";
inline constexpr char kProfileNotUpdated[] = "Het profiel kon niet worden bijgewerkt: ";

inline constexpr char kProfileBusy[] =
    "PZR is nog bezig met een update of een verzoek aan de server. Probeer het opnieuw als "
    "dat klaar is.";

// The client without its window: the profile in use with its store and cache tables,
// the request layer, the language, every feature, and the operations of the whole
// program. DERo3 shows it through its window parts, pzr-cli through a terminal.
class Client : private HandOffTarget {
public:
    // `appHash` signs the requests (the MD5 of the client's program file).
    Client(std::filesystem::path programDir, UiPort& ui, std::string appHash);
    ~Client() override;

    UiPort& ui() { return ui_; }
    Activity& activity() { return activity_; }
    Profile& profile() { return profile_; }
    PostStore& store() { return store_; }
    CacheTables& tables() { return tables_; }
    RequestLayer& requests() { return requests_; }
    Language& language() { return language_; }
    Watchlist& watchlist() { return watchlist_; }
    Browser& browser() { return browser_; }
    UpdateRun& update() { return update_; }
    PostSearch& search() { return search_; }
    AdvancedSearch& advancedSearch() { return advancedSearch_; }
    OpenPost& openPost() { return openPost_; }
    PageCommands& pageCommands() { return pageCommands_; }
    CommentSender& comments() { return comments_; }
    Mail& mail() { return mail_; }
    OwnPosts& ownPosts() { return ownPosts_; }
    ParRequests& parRequests() { return parRequests_; }

    // The editor window (modal) that comments and mails are written in; the window
    // attaches it, pzr-cli writes without one.
    void attachEditor(EditorWindow* editor) { editor_ = editor; }
    // A page command that opens the editor: "forumpost", "quote", "reply" or "edit" and
    // the comment. Sent comments show in the page.
    void writeComment(const std::string& command);
    // The mail window shown with new mail fetched, and a new mail to `recipient` when one
    // is named.
    void openMail(const std::string& recipient = "");
    // A new mail in the editor, or an answer to received message `index`.
    void composeMail(const std::string& recipient = "");
    void replyToMail(size_t index);
    // "autotag": the tag of the open post as an automatic filter of its category, under
    // a name the member gives; the category menu follows.
    void makeAutoTagFilter(const std::string& tag);

    // The form "Toevoegen" (modal); the window attaches it.
    void attachPostForm(PostFormWindow* form) { postForm_ = form; }
    // "Toevoegen": an empty form, offering the personal tag given last.
    void addPost();
    // "mypzr-edit" and "Spot bewerken": the form on one's own post as the service has it;
    // no form when it could not be read (told).
    void editOwnPost(int32_t id);
    // One's own post as the form edits it: its row (link, base name, newsgroups) from the
    // list shown or the store, asked of the service when neither has it.
    std::optional<PostDraft> loadOwnPost(int32_t id, Publisher& publisher);
    // The dialogs of MyPZR and PAR requests; the window attaches them.
    void attachPublishDialogs(PublishDialogs* dialogs) { publishDialogs_ = dialogs; }
    // "request" and "repost" on the open post's page: the PAR dialog of `mode`.
    void openParDialog(int mode);
    // A status change of one's own post earned kudos: thanks, then its PAR policy.
    void receivedKudos(int kudos, const std::string& postId);

    // ---- Start-up
    struct Opened {
        bool profileLoaded = false;  // false: no user name, everything at its defaults
        bool storeConnected = false;
    };
    // Reads the selector and the profile, connects its store, points the cache tables at
    // its files and reads its newsgroups. A password still in the clear in an older file
    // is rewritten in its protected form. A password that cannot be read or protected
    // (a refused or lost key) is told in a message with the reason.
    Opened openProfile();
    // The start of the window without its widgets: language, moderator mode, the
    // profile, the category tree and the newsgroup list.
    Opened start(bool moderator);
    // Once the widgets show the settings: the first list, unless an update is to start
    // shortly (then true: the window starts it a second later); a link the program was
    // started with is then taken as a handed-over one.
    bool showFirstList(const std::optional<HandOff>& link);
    // Registers "pzr://" for `programFile`, unless the profile says not to.
    void registerLinks(const std::filesystem::path& programFile);

    // ---- Whole-program operations
    // The search box's "Zoek" (or Enter): online with "doorzoek online", else a local
    // title or post-number search.
    void startQuery(bool online);
    // "Zoek naar een gebruiker ..": the trimmed name to the member search.
    void searchMember(const std::string& name);
    // Logged in: user name and password both set.
    bool loggedIn() const;
    // "Updaten": nothing without a user.
    void startUpdate();
    // "Catchup": everything up to the last update counts as seen; the list and the
    // counts follow.
    void catchUp();
    // "Optimaliseer PZR": refused with a notice while an update runs.
    void optimise();
    // Once after start-up: every cache table must open.
    void validateTables();
    // A link handed over by a second start.
    void handOff(const HandOff& h);

    // ---- Configuration
    ConfigForm configForm() const { return ConfigForm(profile_.programDir()); }
    // Saves the values of the configuration dialog (or of pzr-cli config) and reads the
    // settings again. Another user name takes everything of that profile: store, caches,
    // watchlist (the running values of the profile left are kept in its own file first).
    // The message of a failed check or write, or nullopt.
    std::optional<std::string> saveConfiguration(
        ConfigValues& values, const std::function<void(IniFile&)>& windowState = {});
    // Deletes a profile's files; the profile in use is closed first and the program then
    // runs as after a first start. False (with a message) while it is busy.
    bool deleteAccount(const std::string& userName);
    // Deletes a profile's data and gives it the default filters; the profile in use is
    // closed first and opened again, empty.
    bool resetAccount(const std::string& userName);
    // An update or a request is under way: the profile cannot be read again or closed.
    bool configurationBusy() const;
    // The profile in use, read again (after a change of its files). With `keepShown` and
    // the same member as before, the open post and the list shown stay (read with the new
    // settings); otherwise the details page closes and the overview is built.
    void reloadProfile(bool keepShown);
    // Its settings and filters read again, the store and the list left as they are (the
    // configuration closed without saving; its filter page writes at once).
    void rereadSettings();
    // The settings were read again (the window applies them).
    Listeners<> settingsReread;

    // ---- Shut-down
    // Closing: the settings (with what the window keeps, written by `windowState`),
    // then the clean-up of old posts unless an update is running, then the temporary
    // files of the cache folder.
    void shutDown(const std::function<void(IniFile&)>& windowState);
    // "Sluiten (geforceerd)": the settings only; the caller ends the program.
    void forcedShutDown(const std::function<void(IniFile&)>& windowState);

private:
    // HandOffTarget
    void bringToFront() override;
    void setSearchText(const std::string& text) override;
    void setCurrentList(const std::string& listKey, const std::string& subKey,
                        const std::string& header) override;
    void buildList() override;

    void saveSettings(const std::function<void(IniFile&)>& windowState);
    // Runs `change` on a profile's files; the profile in use is closed first and read
    // again after. False (with a message, nothing changed) while it is busy.
    bool changeProfileFiles(const std::string& userName, const std::function<void()>& change);

    UiPort& ui_;
    Activity activity_;
    Profile profile_;
    PostStore store_;
    CacheTables tables_;
    RequestLayer requests_;
    Language language_;
    Watchlist watchlist_;
    Browser browser_;
    UpdateRun update_;
    PostSearch search_;
    AdvancedSearch advancedSearch_;
    OpenPost openPost_;
    CommentSender comments_;
    Mail mail_;
    OwnPosts ownPosts_;
    ParRequests parRequests_;
    PageCommands pageCommands_;
    EditorWindow* editor_ = nullptr;
    PostFormWindow* postForm_ = nullptr;
    PublishDialogs* publishDialogs_ = nullptr;
    ListChoice handedOver_;
};

}  // namespace pzr
