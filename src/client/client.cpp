/*
 * Joins browsing, updating, searching, the open post, mail, the watchlist and publishing into one
 * client and passes control between them. The features share the profile, store, cache tables and
 * activity flags, and reach much of the rest through callbacks set up in the constructor. The
 * other methods are flows that cross several features, such as opening a profile, saving the
 * configuration or shutting down. Saving the configuration and changing the files of the profile
 * in use first ask configurationBusy(), since an update or request works on the same state.
 * Editor, form and dialogs are optional, and flows that need an absent one simply return.
 */
#include "client/client.h"

#include <system_error>

#include "base/clock.h"
#include "base/text.h"
#include "client/protocol_registration.h"
#include "client/stored_profile.h"
#include "details/details_view.h"
#include "network/machine_id.h"
#include "publish/post_form.h"
#include "store/maintenance.h"

namespace pzr {

// Members are initialised in the order the class declares them, whatever the order here. profile_
// has to exist before requests_, which is given its connection. The lambdas capture only this, so
// none of them may be called while the constructor is still running.
Client::Client(std::filesystem::path programDir, UiPort& ui, std::string appHash)
    : ui_(ui),
      profile_(std::move(programDir)),
      requests_(ui_, activity_, profile_.connection(), std::move(appHash), MachineId()),
      // The features reach one another only through these links; a member declared
      // later is used only once the client runs.
      watchlist_(profile_, store_, ui_,
                 {.changed = [this] { browser_.watchlistChanged(); },
                  .lookUpNumber = [this](const std::string& n) { search_.lookUpNumber(n); },
                  .showView = [this] { browser_.showWatchlist(); },
                  .removed =
                      [this](const std::string& number) {
                          // The watchlist names posts by text, so the ID is turned into text to
                          // compare: removing "12" closes the page only when post 12 is the open
                          // one.
                          if (number == std::to_string(openPost_.CurrentPost().ID))
                              openPost_.close();
                      }}),
      browser_(profile_, store_, tables_, watchlist_, ui_, activity_,
               {.openPostId = [this] { return openPost_.CurrentPost().ID; },
                .openPost = [this](const ListRow& row) { openPost_.open(row.ID, false); },
                .lookUpNumber = [this](const std::string& n) { search_.lookUpNumber(n); }}),
      update_(requests_, store_, tables_, profile_, ui_, activity_,
              {.newGroups = [this] { browser_.refreshGroupList(); },
               .newPosts = [this](bool selectFirst) { browser_.showNewPosts(selectFirst); }}),
      search_(requests_, store_, browser_, ui_, activity_),
      advancedSearch_(profile_, browser_),
      openPost_(store_, tables_, profile_, ui_, activity_,
                [this](const std::string& url) { return requests_.GetData(url); },
                {.lookUpNumber = [this](const std::string& n) { search_.lookUpNumber(n); },
                 .rebuildList = [this] { browser_.rebuildList(); },
                 .failAuth = [this] { requests_.FailAuth(); }}),
      comments_(openPost_, requests_, profile_, ui_),
      mail_(profile_, requests_, ui_,
            {.openPost = [this](int32_t id) { openPost_.open(id, false); }}),
      ownPosts_(
          requests_, store_, browser_, profile_, ui_, activity_,
          {.receivedKudos = [this](int kudos, const std::string& id) { receivedKudos(kudos, id); },
           .askDeleteReason =
               [this](const std::string& id) {
                   // Tested when the callback runs, not when it is linked, so the dialogs may be
                   // set after construction.
                   if (publishDialogs_) publishDialogs_->askDeleteReason(id);
               }}),
      parRequests_(openPost_, requests_, profile_, ui_,
                   {.askBlockSize =
                        [this] {
                            if (publishDialogs_) publishDialogs_->askBlockSize();
                        },
                    .refreshPage =
                        [this] {
                            // The comments are reloaded first, because showPost() composes the
                            // page from what the post holds at that moment.
                            openPost_.reloadComments();
                            if (openPost_.view()) openPost_.view()->showPost("forumtab");
                        }}),
      pageCommands_(
          openPost_, watchlist_, browser_, requests_, profile_, tables_, ui_, activity_,
          {.autotag = [this](const std::string& tag) { makeAutoTagFilter(tag); },
           .parDialog = [this](int mode) { openParDialog(mode); },
           .commentEditor = [this](const std::string& c) { writeComment(c); },
           .writeMail = [this](const std::string& member) { openMail(member); },
           .editOwnPost =
               [this](const std::string& id) { editOwnPost(int32_t(leadingInteger(id))); },
           .removeOwnPost = [this](const std::string& id) { ownPosts_.askRemove(id); },
           .receivedKudos = [this](int kudos, const std::string& id) { receivedKudos(kudos, id); },
           .showOwnPosts = [this] { ownPosts_.show(); }}) {}

Client::~Client() = default;

// Serves the first opening and each later reload. The tables are read only when the groups are
// ready, but the mail boxes are refreshed even after a failed opening. The two results are
// returned apart, so a caller can tell a missing profile from a missing store.
Client::Opened Client::openProfile() {
    const StoredProfile r = openStoredProfile(profile_, store_, tables_, ui_);
    if (r.profileLoaded) {
        std::string problem;
        if (!profile_.passwordProblem().empty())
            problem = kPasswordUnreadable + profile_.passwordProblem() + kPasswordUnreadableHint;
        // Runs also when the password could not be read. Both problems end up in one message, with
        // a line break only when there are two of them.
        if (std::string error; !profile_.protectStoredPasswords(&error))
            problem += std::string(problem.empty() ? "" : "\n") + kProfileNotUpdated + error + ".";
        if (!problem.empty()) ui_.message(problem, UiPort::Icon::Warning);
    }
    if (r.groupsReady) ReadData(tables_, ui_);
    mail_.readBoxes();  // this member's, never the last one's
    mail_.showBoxes();
    return {r.profileLoaded, r.storeConnected};
}

// Ends quietly when the command yields no draft or no editor is set. The editor gets the sending
// as a callback and so learns from its result whether the comment was taken.
void Client::writeComment(const std::string& command) {
    auto draft = draftForCommand(command, openPost_.forum(), profile_.userName());
    if (!draft || !editor_) return;
    editor_->edit(*draft, [this](const EditorDraft& d, const DraftSubmit& window) {
        return comments_.send(d, window);
    });
}

// Keeps asking until the filter is made or the question is dismissed. A blank name repeats the
// question without a message; a refusal shows its text and asks again, except kAutoTagCancelled,
// which is shown once and ends it.
void Client::makeAutoTagFilter(const std::string& tag) {
    for (;;) {
        const auto name = ui_.askText(
            "AutoTag : " + tag, "Geef een naam op voor het automatisch gegeneerde filter :", tag,
            "aanmaken");
        if (!name) return;
        if (trim(*name).empty()) continue;  // "aanmaken" does nothing without a name
        const std::string result =
            makeAutoTag(profile_, ui_, openPost_.CurrentPost().Cat, trim(*name), tag);
        if (result == "OK") {
            rereadSettings();  // the filters, and with them the category menu
            return;
        }
        ui_.message(result, UiPort::Icon::Warning);
        if (result == kAutoTagCancelled) return;
    }
}

// The publisher lives only as long as this call, so the form must be done with it when open()
// returns. The same holds in editOwnPost().
void Client::addPost() {
    if (!postForm_) return;
    Publisher publisher(requests_, ui_, &profile_);
    PostDraft draft;
    draft.tag = lastPostTag(profile_);
    postForm_->open(std::move(draft), publisher);
}

void Client::editOwnPost(int32_t id) {
    if (!postForm_ || id <= 0) return;
    Publisher publisher(requests_, ui_, &profile_);
    if (auto draft = loadOwnPost(id, publisher)) postForm_->open(std::move(*draft), publisher);
}

// Looks for the post's row in the list shown, then in the store, then in the store again after a
// lookup by number. If all of these fail, a row holding nothing but the ID still goes to the
// publisher.
std::optional<PostDraft> Client::loadOwnPost(int32_t id, Publisher& publisher) {
    for (const ListRow& shown : browser_.rows())
        if (shown.ID == id) return publisher.load(shown);
    ListRow row;
    row.ID = id;
    // Assigns row only after a record was read completely, so a failure leaves the ID in it for
    // the last resort below.
    auto readRow = [&] {
        if (!store_.connected()) return false;
        try {
            Query q = store_.query({"SELECT * FROM PZRPosts WHERE ID = ?", {int64_t(id)}});
            if (!q.next()) return false;
            row = readPostRow(q, 0);
            return true;
        } catch (const StoreError&) {
            return false;  // the service still knows the post
        }
    };
    if (!readRow()) {
        try {
            search_.lookUpNumber(std::to_string(id));
        } catch (const StoreError&) {
        }
        // The result is not tested: either the lookup has brought the post into the store, or the
        // bare ID has to do.
        readRow();
    }
    return publisher.load(row);
}

void Client::openParDialog(int mode) {
    if (!publishDialogs_) return;
    if (const auto dialog = parRequests_.compose(mode)) publishDialogs_->showParDialog(*dialog);
}

void Client::receivedKudos(int kudos, const std::string& postId) {
    if (!publishDialogs_) return;
    publishDialogs_->showReceivedKudos(kudos);
    publishDialogs_->editParPolicy(postId);
}

// The mail is presented even without a login, but then nothing is fetched and the recipient is
// dropped.
void Client::openMail(const std::string& recipient) {
    mail_.present();
    if (!loggedIn()) return;  // nothing to fetch or send without a member
    mail_.fetch();
    if (!recipient.empty()) composeMail(recipient);
}

void Client::composeMail(const std::string& recipient) {
    if (!editor_) return;
    // The result of the editor is not looked at, so the boxes are read again whether or not the
    // message was sent.
    editor_->edit(mail_.newMessage(recipient),
                  [this](const EditorDraft& d, const DraftSubmit& w) { return mail_.send(d, w); });
    mail_.readBoxes();
    mail_.showBoxes();
}

void Client::replyToMail(size_t index) {
    const auto draft = mail_.replyTo(index);
    if (!draft || !editor_) return;
    // The index is used once more after the editor closes, so it must still mean the same message
    // then. replyEnded() is also called for a reply that was not sent.
    const bool sent = editor_->edit(
        *draft, [this](const EditorDraft& d, const DraftSubmit& w) { return mail_.send(d, w); });
    mail_.replyEnded(index, sent);
}

// Language and moderator mode are set before the profile opens, the menu is made after it because
// it depends on the profile's filters. Menu and group list are made even when the opening failed;
// the caller has to look at the result.
Client::Opened Client::start(bool moderator) {
    language_.InitLanguage(profile_.programDir());
    activity_.moderatorMode = moderator;
    const Opened opened = openProfile();
    browser_.Makemenu();
    browser_.refreshGroupList();
    return opened;
}

// Returns whether the settings ask for an update at startup, in which case no list is built here.
// A link is handled last, so that the overview does not replace what it brings up.
bool Client::showFirstList(const std::optional<HandOff>& link) {
    const bool updateSoon = profile_.settings().UpdOnStartup;
    if (!updateSoon) browser_.BuildList("X", "", "Overzicht");
    if (link) handOff(*link);
    return updateSoon;
}

void Client::registerLinks(const std::filesystem::path& programFile) {
    if (profile_.hasUser() && !profile_.settings().DoNotRegister)
        RegisterProtocol(programFile, profile_, ui_);
}

// Says only that both are filled in, not that the service has accepted them.
bool Client::loggedIn() const {
    const PZR_Connection& c = profile_.connection();
    return !c.Username.empty() && !c.Password.empty();
}

void Client::startUpdate() {
    if (profile_.hasUser()) update_.start();
}

void Client::startQuery(bool online) {
    if (online)
        search_.searchOnline(browser_.searchText());
    else
        browser_.searchLocal();
}

void Client::searchMember(const std::string& name) {
    if (trim(name).empty()) return;
    // The member profiles come with a later version.
    ui_.showNotice("warn", "Zoeken naar gebruikers komt in een volgende versie van PZR.");
}

void Client::catchUp() {
    update_.catchUp();
    browser_.rebuildList();
    browser_.recountNewPosts();
}

// Not allowed during an update, which holds a transaction on the same store.
void Client::optimise() {
    if (update_.running()) {
        ui_.showNotice("warn", kUpdateBusyNotice);
        return;
    }
    try {
        OptimizeDB(store_, tables_, profile_, ui_, localNowAsUnix());
    } catch (const StoreError& e) {
        ui_.message(std::string("Optimaliseren is mislukt: ") + e.what(), UiPort::Icon::Warning);
    }
}

void Client::validateTables() {
    ValidateDb(tables_, ui_);
}

void Client::handOff(const HandOff& h) {
    receiveHandOff(h, *this, ui_);
}

void Client::bringToFront() {
    ui_.bringToFront();
}
void Client::setSearchText(const std::string& text) {
    browser_.setSearchText(text);
}
void Client::setCurrentList(const std::string& listKey, const std::string& subKey,
                            const std::string& header) {
    // Only remembered here; buildList() uses the three values, so this call has to come first.
    handedOver_ = {listKey, subKey, header};
}
void Client::buildList() {
    browser_.BuildList(handedOver_.listKey, handedOver_.subKey, handedOver_.header);
}

// ---- Configuration

namespace {
// An empty first name matches nothing, so having no user before and after a reload does not count
// as the same member. Case is ignored for ASCII letters: "ABC" and "abc" are one user.
bool sameUser(const std::string& a, const std::string& b) {
    return !a.empty() && equalsIgnoreCaseAscii(a, b);
}
}  // namespace

bool Client::configurationBusy() const {
    return update_.running() || activity_.listBusy || activity_.requestBusy;
}

// Returns nothing on success, otherwise the text to show. The steps build on each other: check the
// values, make sure no work is running, keep what is in memory, save the form, read the profile
// again. A refusal by the check, the busy test or the save returns before the reload, so the
// running profile stays loaded.
std::optional<std::string> Client::saveConfiguration(
    ConfigValues& values, const std::function<void(IniFile&)>& windowState) {
    if (auto problem = ConfigForm::check(values)) return problem;
    // The store is opened again below: never under work that writes into it.
    if (configurationBusy()) return std::string(kProfileBusy);
    // What lives only in memory (a downloaded watchlist, the quick filters) goes to the
    // profile's own file before anything is read again.
    if (profile_.hasUser()) profile_.keepRunningValues(windowState);
    std::string error;
    if (!configForm().save(values, &error))
        return "De instellingen konden niet worden opgeslagen: " + error;
    reloadProfile(true);
    // A password the profile does not keep lives on in memory until the program ends.
    if (profile_.connection().Password.empty()) profile_.connection().Password = values.password;
    return std::nullopt;
}

// The name is taken before openProfile() can replace it, as the comparison decides what follows:
// the same member keeps the list, another one starts from the overview or an empty list. With
// keepShown false even the same member starts over, which is needed after the files were changed.
void Client::reloadProfile(bool keepShown) {
    const std::string before = profile_.userName();
    openProfile();
    browser_.refreshGroupList();
    if (keepShown && sameUser(before, profile_.userName())) {
        browser_.rereadKeepingList();
    } else {
        // The page shown belongs to a post of the profile left.
        openPost_.close();
        browser_.Makemenu();
        if (profile_.hasUser())
            browser_.BuildList("X", "", "Overzicht");
        else
            browser_.clearList();
    }
    settingsReread();
}

// Reads the settings again without reopening the store, and does nothing while work is running.
// The running values are written first, as the reload would otherwise bring back older ones from
// the file.
void Client::rereadSettings() {
    if (!profile_.hasUser() || configurationBusy()) return;
    profile_.keepRunningValues();
    // Carried across the reload for a profile that does not store its password; without this the
    // member would no longer count as logged in.
    const std::string password = profile_.connection().Password;
    profile_.reload();
    if (profile_.connection().Password.empty()) profile_.connection().Password = password;
    browser_.Makemenu();
    settingsReread();
}

// For the profile in use, store and tables are closed, the change is run and everything is opened
// again. For another profile only the change is run. False means the profile was busy and the
// change was not called.
bool Client::changeProfileFiles(const std::string& userName, const std::function<void()>& change) {
    const bool inUse = sameUser(userName, profile_.userName());
    if (inUse && configurationBusy()) {
        ui_.message(kProfileBusy, UiPort::Icon::Warning);
        return false;
    }
    // Nothing of the profile in use may stay open while its files change.
    if (inUse) {
        try {
            // A failure to close is reported, after which the tables are closed and the change
            // goes ahead.
            store_.disconnect();
        } catch (const StoreError& e) {
            ui_.message(std::string(kStoreCloseFailed) + "\n\n" + e.what(), UiPort::Icon::Error);
        }
        tables_.closeAll();
    }
    change();
    if (inUse) reloadProfile(false);
    return true;
}

bool Client::deleteAccount(const std::string& userName) {
    return changeProfileFiles(userName, [&] { configForm().deleteAccount(userName); });
}

bool Client::resetAccount(const std::string& userName) {
    // The notice belongs to the change, so it does not appear when a busy profile refuses the
    // reset, and it comes before the reload.
    return changeProfileFiles(userName, [&] {
        configForm().resetAccount(userName);
        ui_.showNotice("succes", kResetDone);
    });
}

void Client::saveSettings(const std::function<void(IniFile&)>& windowState) {
    if (!profile_.hasUser()) return;
    std::string error;
    // A failure is shown but not returned, so shutting down continues after it.
    if (!profile_.saveRunningValues(windowState, &error))
        ui_.message("De instellingen konden niet worden opgeslagen: " + error,
                    UiPort::Icon::Warning);
}

// Saves the settings before the cleanup, so that a store error there cannot cost them. The
// temporary cache files are removed last, even without a user or with an update still running.
void Client::shutDown(const std::function<void(IniFile&)>& windowState) {
    saveSettings(windowState);
    // An update still running holds its transaction: the store is left as it is.
    if (profile_.hasUser() && !update_.running()) {
        try {
            DoCleanUp(store_, tables_, profile_, ui_, localNowAsUnix());
        } catch (const StoreError& e) {
            ui_.message(std::string("Opruimen van de database is mislukt: ") + e.what(),
                        UiPort::Icon::Warning);
        }
    }
    std::error_code ec;
    // With the error code, a cache folder that cannot be opened gives an empty loop instead of an
    // exception, and a file that cannot be removed is passed over.
    for (const auto& f : std::filesystem::directory_iterator(profile_.programDir() / "cache", ec))
        if (f.path().extension() == ".tmp") std::filesystem::remove(f.path(), ec);
}

// The short way out: the settings are kept, while the store cleanup and the temporary files are
// left alone.
void Client::forcedShutDown(const std::function<void(IniFile&)>& windowState) {
    saveSettings(windowState);
}

}  // namespace pzr
