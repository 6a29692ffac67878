/*
 * Runs the modal settings dialog: a tabbed form over one profile's settings, filled from the
 * stored values and handed back to the client as one ConfigValues on saving. The build functions
 * create the pages and register their widgets in two tables as they go: captions_, which
 * translate() walks to set the texts, and checks_, which ties each box to a bool in Settings.
 * Loading a profile sets values_ and copies it to the controls; collect() makes the return trip,
 * starting from values_, so the controls must have been filled before it is called. The filter
 * page stands apart: it works on the client's profile directly and takes no part in collect().
 * Deleting an account closes the dialog, while resetting one keeps it open and loads the profile
 * again.
 */
#include "gui/config_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/text.h"
#include "client/client.h"
#include "gui/filter_editor_page.h"
#include "gui/filter_wizard_window.h"
#include "gui/qt_helpers.h"
#include "network/hosts.h"
#include "store/cache_tables.h"

namespace pzr {
namespace {

// The page the dialog was left on, for the next opening in the "last page" mode.
int lastPage = 0;

// Stacks the widgets in a layout that belongs to parent, in the order of the list. The list's
// elements are evaluated left to right, so check() calls written inside it also register their
// boxes in that order.
QWidget* column(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* v = new QVBoxLayout(parent);
    for (QWidget* w : widgets) v->addWidget(w);
    // The stretch takes the spare height, so the widgets stay together at the top.
    v->addStretch(1);
    return parent;
}

// A label that looks like a link but opens nothing by itself: the "#" target only makes Qt emit
// linkActivated, and the caller connects that to the action. The text is escaped because the label
// is set to rich text.
QLabel* link(const QString& text, QWidget* parent) {
    auto* l = new QLabel("<a href=\"#\">" + text.toHtmlEscaped() + "</a>", parent);
    l->setTextFormat(Qt::RichText);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

}  // namespace

// Builds every page first, then hides what a first start does not need, fills in the profile,
// translates and picks the opening tab. The later steps use widgets that the build functions
// create, so the pages must come first.
ConfigDialog::ConfigDialog(Client& client, Mode mode, QWidget* parent)
    : QDialog(parent), client_(client), form_(client.configForm()) {
    setObjectName("frmConfig");
    setWindowTitle("PZR Configuratie");
    setModal(true);
    resize(560, 520);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");
    // The pages are made without a parent; addTab() takes them over. Their order is fixed by the
    // page constants used below and by pageKeys in translate(), so a tab added or moved here has
    // to be changed there too.
    pages_->addTab(buildAccount(), "PZR");
    pages_->addTab(buildGeneral(), "Algemeen");
    pages_->addTab(buildList(), "Postoverzicht");
    filters_ = new FilterEditorPage(client_.profile(), client_.language());
    // The filter page asks its questions through this hook; any answer but OK counts as a refusal.
    filters_->confirm = [this](const std::string& question) {
        return client_.ui().message(question, UiPort::Icon::Question, UiPort::Buttons::OkCancel) ==
               UiPort::Answer::Ok;
    };
    filters_->startWizard = [this] {
        // exec() returns only when the wizard is closed, so it can live on the stack.
        FilterWizardWindow wizard(client_.profile(), client_.language(), this);
        wizard.exec();
    };
    pages_->addTab(filters_, "Filters");
    pages_->addTab(buildGroups(), "Groepsfilter");
    pages_->addTab(buildAdvanced(), "Geavanceerd");

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton("Annuleren", QDialogButtonBox::RejectRole);
    QPushButton* save = buttons->addButton("Opslaan", QDialogButtonBox::AcceptRole);
    cancel->setObjectName("Annuleren");
    save->setObjectName("Opslaan");
    save->setDefault(true);
    captions_.push_back({cancel, "annuleren"});
    captions_.push_back({save, "opslaan"});
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The explicit this-> is needed: the local button named save hides the member function of that
    // name.
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(pages_, 1);
    v->addWidget(buttons);

    // A first start shows only what is needed to sign in.
    if (!client_.profile().hasUser()) {
        // Hidden tabs keep their index, so the page constants stay valid. The pages still exist,
        // and their controls are filled and collected like the others.
        for (int page : {kGeneralPage, kListPage, kFiltersPage, kGroupsPage})
            pages_->setTabVisible(page, false);
        cache_->hide();
        reset_->hide();
    }
    // The names go into the list before one is shown, since showUserName() looks the name up
    // there.
    const std::vector<std::string> names = form_.profileNames();
    for (const std::string& n : names) user_->addItem(q(n));
    const std::string chosen = form_.selectedProfile();
    showUserName(q(chosen));
    if (chosen.empty())
        showValues(values_);  // the defaults of a new profile
    else
        loadProfile(q(chosen));
    // activated is emitted when the user picks an entry, not when code calls setCurrentIndex(), so
    // showUserName() does not cause another load.
    connect(user_, &QComboBox::activated, this,
            [this](int index) { loadProfile(user_->itemText(index)); });
    // Only now is captions_ complete; a widget registered after this call would keep its built-in
    // text.
    translate();

    // The requested page may be hidden. With lastPage at 3 and no user yet, the filter tab is not
    // visible and the account page opens instead.
    const int wanted = mode == Filters   ? kFiltersPage
                       : mode == General ? (pages_->isTabVisible(kGeneralPage) ? kGeneralPage : 0)
                                         : lastPage;
    pages_->setCurrentIndex(pages_->isTabVisible(wanted) ? wanted : kAccountPage);
    // Set before the handler is connected, so the choice of the opening page is not taken for the
    // user leaving a page.
    shownPage_ = pages_->currentIndex();
    // Unsaved ticks of the filter page are asked about whichever page is chosen next:
    // Cancel keeps the page shown, OK drops them, as a change of category does, so that
    // no later change finds them still unsaved without asking.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == shownPage_) return;
        // Read before mayLeave() puts its question, so that reload() runs only when there were
        // ticks to drop.
        const bool unsaved = filters_->editor().needsConfirmation();
        if (!filters_->mayLeave()) {
            // The tab has already changed when this handler runs, so refusing means switching
            // back. The blocker keeps that switch from being reported as another page change; the
            // page itself still switches.
            const QSignalBlocker quiet(pages_);
            pages_->setCurrentIndex(shownPage_);
            return;
        }
        if (unsaved) filters_->reload();
        shownPage_ = index;
    });
}

ConfigDialog::~ConfigDialog() = default;

// Opens the dialog and returns when it is closed. While the client is busy it shows a notice
// instead and nothing is opened.
void ConfigDialog::ShowConfig(Client& client, Mode mode, QWidget* parent) {
    // Saving opens the store again: not while an update or a request uses it.
    if (client.configurationBusy()) {
        client.ui().showNotice("warn", kProfileBusy);
        return;
    }
    ConfigDialog dialog(client, mode, parent);
    // Accepted comes from save() and from deleteAccount(). A reset does not close the dialog, so
    // cancelling after one still counts as not saved and reads the settings again.
    const bool saved = dialog.exec() == QDialog::Accepted;
    // Saving read the settings already; the filter page writes at once, so read them
    // anyway after a cancel.
    if (!saved) client.rereadSettings();
}

// Makes a box and binds it to its setting. Through checks_ the box is filled by showValues() and
// read by collect(), so a new bool setting needs no more than one call here. With a null key the
// box is left out of captions_ and keeps the caption given.
QCheckBox* ConfigDialog::check(QWidget* parent, const char* caption, const char* key,
                               bool Settings::*member) {
    auto* box = new QCheckBox(caption, parent);
    checks_.push_back({box, member});
    if (key) captions_.push_back({box, key});
    return box;
}

// The account page: name, password and the account buttons. The name field is an editable combo,
// so a profile can be picked from the list or a name typed that is not in it.
QWidget* ConfigDialog::buildAccount() {
    auto* page = new QWidget;
    auto* group = new QGroupBox("Accountinformatie", page);
    captions_.push_back({group, "accountinformatie"});
    auto* form = new QFormLayout(group);
    user_ = new QComboBox(group);
    user_->setObjectName("Username");
    user_->setEditable(true);
    password_ = new QLineEdit(group);
    password_->setObjectName("Password");
    password_->setEchoMode(QLineEdit::Password);
    auto* userLabel = new QLabel("Gebruikersnaam :", group);
    auto* passwordLabel = new QLabel("Wachtwoord :", group);
    captions_.push_back({userLabel, "gebruikersnaam"});
    captions_.push_back({passwordLabel, "wachtwoord"});
    form->addRow(userLabel, user_);
    form->addRow(passwordLabel, password_);
    // Not registered in captions_: translate() sets plain text on labels, which would replace the
    // anchor and leave nothing to click.
    QLabel* lost = link("Wachtwoord kwijt ?", group);
    lost->setObjectName("WachtwoordKwijt");
    connect(lost, &QLabel::linkActivated, this,
            [this] { client_.ui().openUrl(serviceHost() + "/retrieve.php"); });
    form->addRow("", lost);
    keepPassword_ = check(group, "Onthoud mijn wachtwoord", "onthoudwachtwoord", &Settings::KeepPW);
    form->addRow("", keepPassword_);

    auto* remove = new QPushButton("Verwijder account", page);
    remove->setObjectName("VerwijderAccount");
    captions_.push_back({remove, "verwijderdaccount"});
    connect(remove, &QPushButton::clicked, this, &ConfigDialog::deleteAccount);
    auto* create = new QPushButton("Maak een nieuw PZR account aan", page);
    create->setObjectName("NieuwAccount");
    captions_.push_back({create, "nieuwaccount"});
    connect(create, &QPushButton::clicked, this, [this] {
        client_.ui().showNotice(
            "warn", "Een nieuw PZR account aanmaken komt in een volgende versie van PZR.");
    });
    auto* row = new QHBoxLayout;
    row->addWidget(remove);
    row->addStretch(1);
    row->addWidget(create);
    auto* v = new QVBoxLayout(page);
    v->addWidget(group);
    v->addLayout(row);
    v->addStretch(1);
    return page;
}

// The general page: a column of bound boxes, with the rating slider, the posts per page and the
// font size below it. The last three boxes have no language key, so their captions stay as
// written.
QWidget* ConfigDialog::buildGeneral() {
    auto* page = new QWidget;
    auto* group = new QGroupBox("Algemene instellingen", page);
    captions_.push_back({group, "algemeneinstellingen"});
    column(
        group,
        {
            check(group, "Programma verwijderen uit taakbalk (herstart)", "verwijderuittaakbalk",
                  &Settings::HideTB),
            check(group, "Icoon weergeven in systray", "icoonsystray", &Settings::SysTray),
            check(group, "Alle notificaties weergeven", "toonallenotificaties",
                  &Settings::ShowNotifications),
            check(group, "Avatars tonen", "toonavatars", &Settings::ShowAvatars),
            check(group, "Emoticons en andere plaatjes tonen bij forumberichten", "toonemoticons",
                  &Settings::ShowEmoticons),
            check(group, "Fora bekijken in \"threaded\" mode (aanbevolen)", "postforathreaded",
                  &Settings::ThreadedForum),
            check(group, "Groepenlijst verbergen", "verberggroepen", &Settings::DisableGroupList),
            check(group, "Categoriepaneel automatisch inklappen bij forumbezoek", "foruminklappen",
                  &Settings::CollapseForum),
            check(group, "Nieuw binnen filter automatisch uitschakelen", "nieuwbinnenfilter",
                  &Settings::DisableNew),
            check(group, "Toon \"Wist je dat\" venster tijdens opstarten", "wistjedat",
                  &Settings::ShowDidYouKnow),
            check(group, "Toon PZR PAP Banners (herstart nodig)", nullptr, &Settings::ShowBanners),
            check(group, "Automatische focus overzicht", nullptr, &Settings::AutoFocus),
            check(group, "Toon progressiemeter bij openen", nullptr, &Settings::ViewProgress),
        });

    auto* grid = new QGridLayout;
    auto* ratingLabel = new QLabel("Ratingsschaal", page);
    captions_.push_back({ratingLabel, "ratingsschaal"});
    rating_ = new QSlider(Qt::Horizontal, page);
    rating_->setObjectName("Rating");
    // The slider forces its value into this range. A stored rating of 0 is shown as 5, and 5 is
    // what collect() then returns.
    rating_->setRange(5, 200);
    ratingValue_ = new QLabel(page);
    ratingValue_->setMinimumWidth(30);
    connect(rating_, &QSlider::valueChanged, ratingValue_,
            [this](int v) { ratingValue_->setText(QString::number(v)); });
    auto* perPageLabel = new QLabel("Aantal forumberichten per pagina : ", page);
    captions_.push_back({perPageLabel, "aantalforumperpagina"});
    postsPerPage_ = new QLineEdit(page);
    postsPerPage_->setObjectName("PostsPerPage");
    // The validator limits typing only: the field can still be left empty, which is why collect()
    // converts and clamps the text itself.
    postsPerPage_->setValidator(new QIntValidator(0, 999, postsPerPage_));
    postsPerPage_->setMaximumWidth(60);
    auto* fontLabel = new QLabel("Lettergrootte teksten", page);
    captions_.push_back({fontLabel, "lettergrootteteksten"});
    fontSize_ = new QComboBox(page);
    fontSize_->setObjectName("Lettergrootte");
    for (int size = 10; size <= 20; ++size) fontSize_->addItem(QString::number(size));
    auto* pixels = new QLabel("pixels", page);
    captions_.push_back({pixels, "pixels"});
    grid->addWidget(ratingLabel, 0, 0);
    grid->addWidget(rating_, 0, 1);
    grid->addWidget(ratingValue_, 0, 2);
    grid->addWidget(perPageLabel, 1, 0);
    grid->addWidget(postsPerPage_, 1, 1, Qt::AlignLeft);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(fontSize_);
    fontRow->addWidget(pixels);
    fontRow->addStretch(1);
    grid->addWidget(fontLabel, 2, 0);
    grid->addLayout(fontRow, 2, 1);
    auto* v = new QVBoxLayout(page);
    v->addWidget(group);
    v->addLayout(grid);
    v->addStretch(1);
    return page;
}

// The post list page: the visible columns beside the list options, with the sort order and the
// global filter underneath.
QWidget* ConfigDialog::buildList() {
    auto* page = new QWidget;
    auto* columns = new QGroupBox("Zichtbare kolommen", page);
    captions_.push_back({columns, "zichtbarekolommen"});
    column(columns, {check(columns, "Ratings", "ratings", &Settings::vis3),
                     check(columns, "Links naar het web", "linksnaarweb", &Settings::vis5),
                     check(columns, "Namen", "posternaam", &Settings::vis6),
                     check(columns, "Bestandsnaam", "bestandsnaam", &Settings::vis8),
                     check(columns, "Nieuwsgroep(en)", "nieuwsgroepen", &Settings::vis9)});
    auto* list = new QGroupBox("Postoverzicht instellingen", page);
    captions_.push_back({list, "postoverzichtinstellingen"});
    column(
        list,
        {
            check(list, "Email notificatie tab weergeven", "emailnotificatieweergeven",
                  &Settings::VriendVanPZR),
            check(list, "PZR Forum tab weergeven", "forumtabweergeven", &Settings::ShowForum),
            check(list, "Overzicht updaten bij start programma", "updatebijstart",
                  &Settings::UpdOnStartup),
            check(list, "Ratings bijwerken", "ratingsbijwerken", &Settings::UpdRating),
            check(list, "Direct openen indien enkel resultaat", "openenenkelresultaat",
                  &Settings::QuickView),
            check(list, "Catchup bij afsluiten PZR", "catchupafsluiten", &Settings::CatchUpOnExit),
            check(list, "Enkelvoudige klik openen", "postsenkelvoudigeklik",
                  &Settings::SingleClick),
            check(list, "Nieuwe items vetgedrukt weergeven", "nieuwepostsvet", &Settings::NewBold),
            check(list, "Aantal nieuwe items per filter berekenen", nullptr, &Settings::CalcNew),
        });
    auto* form = new QFormLayout;
    auto* sortLabel = new QLabel("Sorteer subcategorie op: ", page);
    captions_.push_back({sortLabel, "sorteersubcategorie"});
    sortMode_ = new QComboBox(page);
    sortMode_->setObjectName("SortMode");
    // The position in this list is the number kept in Settings::SortMode, from 0 for Datum to 3
    // for Posternaam. Reordering the items would change the meaning of stored settings.
    sortMode_->addItems({"Datum", "Subcategorie", "Titel", "Posternaam"});
    auto* filterLabel = new QLabel("Globaal filter (scheiden met ;)", page);
    captions_.push_back({filterLabel, "globaalfilter"});
    globalFilter_ = new QLineEdit(page);
    globalFilter_->setObjectName("GlobalFilter");
    form->addRow(sortLabel, sortMode_);
    form->addRow(filterLabel, globalFilter_);
    auto* h = new QHBoxLayout;
    h->addWidget(columns);
    h->addWidget(list, 1);
    auto* v = new QVBoxLayout(page);
    v->addLayout(h);
    v->addLayout(form);
    v->addStretch(1);
    return page;
}

// The newsgroup page. The list stays empty here; showValues() fills it for the profile being
// shown.
QWidget* ConfigDialog::buildGroups() {
    auto* page = new QWidget;
    auto* label = new QLabel("Aangevinkte nieuwsgroepen zijn zichtbaar", page);
    captions_.push_back({label, "nieuwsgroepenzichtbaar"});
    groups_ = new QListWidget(page);
    groups_->setObjectName("Groepsfilter");
    auto* none = new QPushButton("Filter alles", page);
    auto* all = new QPushButton("Toon alles", page);
    captions_.push_back({none, "filteralles"});
    captions_.push_back({all, "toonalles"});
    // Changes the ticks on screen only; they count once the dialog is saved. The lambda captures
    // just this, so the copies held by the two connections do not depend on locals of this
    // function.
    auto tickAll = [this](bool on) {
        for (int i = 0; i < groups_->count(); ++i)
            groups_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    connect(none, &QPushButton::clicked, this, [tickAll] { tickAll(false); });
    connect(all, &QPushButton::clicked, this, [tickAll] { tickAll(true); });
    auto* row = new QHBoxLayout;
    row->addWidget(none);
    row->addWidget(all);
    row->addStretch(1);
    auto* v = new QVBoxLayout(page);
    v->addWidget(label);
    v->addWidget(groups_, 1);
    v->addLayout(row);
    return page;
}

// The advanced page: proxy, cache limits and the reset button. cache_ and reset_ are members
// because the constructor hides them on a first start.
QWidget* ConfigDialog::buildAdvanced() {
    auto* page = new QWidget;
    auto* connection = new QGroupBox("Verbinding", page);
    captions_.push_back({connection, "verbinding"});
    auto* form = new QFormLayout(connection);
    proxyServer_ = new QLineEdit(connection);
    proxyServer_->setObjectName("ProxyServer");
    proxyPort_ = new QLineEdit(connection);
    proxyPort_->setObjectName("ProxyPort");
    proxyPort_->setMaximumWidth(70);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(proxyServer_, 1);
    serverRow->addWidget(proxyPort_);
    auto* serverLabel = new QLabel("Proxy server/poort :", connection);
    captions_.push_back({serverLabel, "proxyserverpoort"});
    form->addRow(serverLabel, serverRow);
    proxyAuth_ = new QCheckBox("Mijn proxyserver vereist authenticatie", connection);
    proxyAuth_->setObjectName("AuthReq");
    captions_.push_back({proxyAuth_, "proxyserverauthenticatie"});
    form->addRow("", proxyAuth_);
    proxyUser_ = new QLineEdit(connection);
    proxyPassword_ = new QLineEdit(connection);
    proxyPassword_->setEchoMode(QLineEdit::Password);
    form->addRow("Gebruikersnaam : ", proxyUser_);
    form->addRow("Wachtwoord : ", proxyPassword_);
    // Makes the proxy login fields usable only while the box is ticked. Disabled fields keep their
    // text, and collect() still reads them.
    auto follow = [this](bool on) {
        proxyUser_->setEnabled(on);
        proxyPassword_->setEnabled(on);
    };
    connect(proxyAuth_, &QCheckBox::toggled, this, follow);
    // toggled is emitted only on a change and a new box starts unticked, so the matching state has
    // to be set by hand once.
    follow(false);

    cache_ = new QGroupBox("Cache", page);
    captions_.push_back({cache_, "cache"});
    auto* grid = new QGridLayout(cache_);
    auto* maxLabel = new QLabel("Maximaal aantal items uit database", cache_);
    auto* ageLabel = new QLabel("Items verwijderen indien ouder dan", cache_);
    auto* postsUnit = new QLabel("posts", cache_);
    auto* daysUnit = new QLabel("dagen", cache_);
    captions_.insert(captions_.end(), {{maxLabel, "maximaalpostsuitdb"},
                                       {ageLabel, "postsverwijderen"},
                                       {postsUnit, "posts"},
                                       {daysUnit, "dagen"}});
    maxPosts_ = new QComboBox(cache_);
    maxPosts_->setObjectName("MaxPostsN");
    // ConfigValues holds the index of the chosen item, not the number shown, for this combo and
    // for the one below.
    for (int n : kMaxPostsChoices) maxPosts_->addItem(QString::number(n));
    cleanUp_ = new QComboBox(cache_);
    cleanUp_->setObjectName("CleanUpN");
    for (int n : kCleanUpChoices) cleanUp_->addItem(QString::number(n));
    grid->addWidget(maxLabel, 0, 0);
    grid->addWidget(maxPosts_, 0, 1);
    grid->addWidget(postsUnit, 0, 2);
    grid->addWidget(ageLabel, 1, 0);
    grid->addWidget(cleanUp_, 1, 1);
    grid->addWidget(daysUnit, 1, 2);
    grid->setColumnStretch(3, 1);

    reset_ = new QPushButton("Verwijder gegevens en herstel PZR", page);
    reset_->setObjectName("VerwijderGegevens");
    captions_.push_back({reset_, "verwijdergegevens"});
    connect(reset_, &QPushButton::clicked, this, &ConfigDialog::resetAccount);
    auto* v = new QVBoxLayout(page);
    v->addWidget(connection);
    v->addWidget(cache_);
    v->addWidget(reset_, 0, Qt::AlignLeft);
    v->addStretch(1);
    return page;
}

// Puts the language's texts on the window, the tabs, the registered captions and the sort choices.
// It replaces texts only and leaves values and selections alone.
void ConfigDialog::translate() {
    const Language& lang = client_.language();
    setWindowTitle(q(lang.Localize("pzrconfiguratie")));
    // One key per tab, in tab order. The loop runs to pages_->count(), so a seventh tab without a
    // key here would read past the end of the array.
    const char* pageKeys[] = {"pzr",     "algemeen",     "postoverzicht",
                              "filters", "groepsfilter", "geavanceerd"};
    for (int i = 0; i < pages_->count(); ++i) pages_->setTabText(i, q(lang.Localize(pageKeys[i])));
    for (const Caption& c : captions_) {
        const QString text = q(lang.Localize(c.key));
        // The setter depends on the kind of widget: labels and buttons use setText(), group boxes
        // setTitle(). Check boxes and push buttons both arrive as QAbstractButton; a widget of
        // another kind would be skipped.
        if (auto* label = qobject_cast<QLabel*>(c.widget))
            label->setText(text);
        else if (auto* box = qobject_cast<QGroupBox*>(c.widget))
            box->setTitle(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(c.widget))
            button->setText(text);
    }
    // The fourth choice, Posternaam, has no lookup here and keeps its built-in text.
    sortMode_->setItemText(0, q(lang.Localize("datum")));
    sortMode_->setItemText(1, q(lang.Localize("subcategorie")));
    sortMode_->setItemText(2, q(lang.Localize("titel")));
}

// Shows a name in the user field, whether or not it is in the list.
void ConfigDialog::showUserName(const QString& name) {
    // The combo's own choice follows the name shown, so that choosing a profile from it
    // (by keyboard too) starts from the one in the field; case does not tell profiles apart.
    const int known = user_->findText(name, Qt::MatchFixedString);
    // The index goes first because setCurrentIndex() writes the entry's own text into the field.
    // With "ABC" in the list and "abc" given, ABC becomes the current entry and the field then
    // reads "abc". An unknown name changes the text only.
    if (known >= 0) user_->setCurrentIndex(known);
    user_->setEditText(name);
}

// Replaces values_ and refills the controls, so unsaved changes on the pages filled from it are
// lost. The user field is not touched; callers see to the name themselves.
void ConfigDialog::loadProfile(const QString& name) {
    values_ = form_.load(name.toStdString(), client_.tables().GroupTable);
    showValues(values_);
}

// Copies the values to the controls, the counterpart of collect(). A setting with a control of its
// own needs a line in both.
void ConfigDialog::showValues(const ConfigValues& v) {
    // Without KeepPW the field starts empty even if the values contain a password, and collect()
    // then returns whatever is typed.
    password_->setText(v.settings.KeepPW ? q(v.password) : QString());
    for (const BoundCheck& c : checks_) c.box->setChecked(v.settings.*c.member);
    rating_->setValue(v.settings.Rating);
    // setValue() emits nothing when the value does not change. The slider already stands at 5
    // after its range is set, so a first rating of 5 would leave the number beside it blank
    // without this line.
    ratingValue_->setText(QString::number(rating_->value()));
    postsPerPage_->setText(QString::number(v.settings.PostsPerPage));
    // This combo is not editable, so a size outside 10 to 20 matches no item and the current
    // choice stays.
    fontSize_->setCurrentText(QString::number(v.settings.Lettergrootte));
    // Brings a stored number outside the list back to its nearest end: 7 selects item 3, and -1
    // selects item 0 instead of clearing the selection.
    sortMode_->setCurrentIndex(std::clamp(v.settings.SortMode, 0, 3));
    globalFilter_->setText(q(v.settings.GlobalFilter));
    groups_->clear();
    // Sorted in a copy, as v is const. Upper and lower case ASCII letters compare equal, and the
    // stable sort keeps groups with equal names in the order they came.
    std::vector<GroupChoice> sorted = v.groups;
    std::stable_sort(sorted.begin(), sorted.end(), [](const GroupChoice& a, const GroupChoice& b) {
        return lowerAscii(a.name) < lowerAscii(b.name);
    });
    for (const GroupChoice& g : sorted) {
        // Giving the list as parent appends the item and makes the list its owner. The id travels
        // with the item as hidden data, so collect() can return it along with the name.
        auto* item = new QListWidgetItem(q(g.name), groups_);
        item->setData(Qt::UserRole, q(g.id));
        item->setCheckState(g.visible ? Qt::Checked : Qt::Unchecked);
    }
    proxyServer_->setText(q(v.proxyServer));
    proxyPort_->setText(q(v.proxyPort));
    // If this changes the box, toggled also enables or disables the two login fields.
    proxyAuth_->setChecked(v.proxyAuth);
    proxyUser_->setText(q(v.proxyUser));
    proxyPassword_->setText(q(v.proxyPassword));
    maxPosts_->setCurrentIndex(v.maxPostsItem);
    cleanUp_->setCurrentIndex(v.cleanUpItem);
}

// Reads the controls into a new ConfigValues without changing values_, so a failed save leaves the
// loaded state as it was.
ConfigValues ConfigDialog::collect() const {
    // Starting from the loaded values preserves whatever has no control in the dialog.
    ConfigValues v = values_;
    // The name loses its surrounding blanks; the password below is taken exactly as typed.
    v.userName = trim(user_->currentText().toStdString());
    v.password = password_->text().toStdString();
    for (const BoundCheck& c : checks_) v.settings.*c.member = c.box->isChecked();
    v.settings.Rating = rating_->value();
    // Accepts any text, an empty field included: leadingInteger() makes a number of it and
    // clampPostsPerPage() brings that within limits.
    v.settings.PostsPerPage =
        clampPostsPerPage(leadingInteger(postsPerPage_->text().toStdString()));
    v.settings.Lettergrootte = fontSize_->currentText().toInt();
    v.settings.SortMode = sortMode_->currentIndex();
    v.settings.GlobalFilter = globalFilter_->text().toStdString();
    // Rebuilt from the list, so the groups come back in the sorted order shown, not in the order
    // they were loaded.
    v.groups.clear();
    for (int i = 0; i < groups_->count(); ++i) {
        const QListWidgetItem* item = groups_->item(i);
        v.groups.push_back({item->data(Qt::UserRole).toString().toStdString(),
                            item->text().toStdString(), item->checkState() == Qt::Checked});
    }
    v.proxyServer = proxyServer_->text().toStdString();
    v.proxyPort = proxyPort_->text().toStdString();
    v.proxyAuth = proxyAuth_->isChecked();
    v.proxyUser = proxyUser_->text().toStdString();
    v.proxyPassword = proxyPassword_->text().toStdString();
    v.maxPostsItem = maxPosts_->currentIndex();
    v.cleanUpItem = cleanUp_->currentIndex();
    return v;
}

// Hands the collected values to the client, which returns a text if something is wrong. In that
// case the text is shown and the dialog stays open with the input intact; only success closes it.
bool ConfigDialog::save() {
    ConfigValues v = collect();
    if (auto problem = client_.saveConfiguration(v)) {
        client_.ui().message(*problem, UiPort::Icon::Warning);
        return false;
    }
    showUserName(q(v.userName));
    accept();
    return true;
}

// Deletes the account named in the user field, which may be a typed name rather than the loaded
// profile. Without an OK, or if the client reports failure, the dialog stays open unchanged.
void ConfigDialog::deleteAccount() {
    if (client_.ui().message(kConfirmDeleteAccount, UiPort::Icon::Warning,
                             UiPort::Buttons::OkCancel) != UiPort::Answer::Ok)
        return;
    if (!client_.deleteAccount(trim(user_->currentText().toStdString()))) return;
    client_.ui().message(kAccountDeleted);
    accept();  // nothing left to save; the window has read the settings again
}

// Resets the account named in the user field after a confirmation, and keeps the dialog open on
// the result.
void ConfigDialog::resetAccount() {
    if (client_.ui().message(kConfirmReset, UiPort::Icon::Warning, UiPort::Buttons::OkCancel) !=
        UiPort::Answer::Ok)
        return;
    const QString name = user_->currentText().trimmed();
    if (!client_.resetAccount(name.toStdString())) return;
    // The controls still show the values from before the reset; without loading again, a later
    // save would write those back.
    loadProfile(name);
    filters_->reload();  // its section holds the default filters now
}

// QDialog's accept() and reject() both end here, and closing the window goes through reject(), so
// the page is remembered however the dialog is closed.
void ConfigDialog::done(int result) {
    lastPage = pages_->currentIndex();
    QDialog::done(result);
}

}  // namespace pzr
