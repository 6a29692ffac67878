/*
 * Builds the dialog in which a post is written or edited, and runs it from the first greeting to
 * the publisher's verdict. The draft it is opened with is kept in start_ and spread over the
 * fields by fill(); draft() makes the way back, laying the field values over a copy of start_.
 * Turning a sheet passes through sheetChanged(), which has the sheet being left checked and turns
 * back when something is refused. Sending hands a fresh draft to the publisher, whose callbacks
 * write the status line, colour fields and move the progress bar. Three flags, turning_, showing_
 * and sending_, mark the moments when focus changes, tab signals or a second send must be ignored.
 */
#include "gui/post_form_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "base/codec.h"
#include "base/files.h"
#include "base/page_text.h"
#include "base/text.h"
#include "client/client.h"
#include "gui/qt_helpers.h"
#include "network/hosts.h"

namespace pzr {
namespace {

constexpr char kFormShownHint[] =
    " Begeleidende informatie indien spot aangekondigd is (optioneel)";
constexpr char kCheckListHint[] =
    " Vink de juiste subcategorieen die van toepassing zijn op je spot";
// Text of Label8 at rest: the publisher's step labels overwrite it, and submit() puts it back when
// the form stays open.
constexpr char kSendLabel[] = "Klik op versturen.";
// Doubles as the mark of a refused field: eventFilter() compares a widget's whole style sheet with
// this string to know whether to clear it. A field coloured with any other text would stay
// coloured.
constexpr char kRed[] = "background-color: #ff0000;";

// The service's own page above the sheets: no script, and nothing else loads in it; a
// web link clicked goes to the member's browser.
class DisclaimerPage : public QWebEnginePage {
public:
    // The settings are made here, before the view is given an address, so they hold from the first
    // load.
    DisclaimerPage(UiPort& ui, const QUrl& own, QObject* parent)
        : QWebEnginePage(parent), ui_(ui), own_(own) {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    }

protected:
    // A load is accepted only for exactly own_ and only when it is no click. A clicked link in the
    // main frame is refused here and, if it is a web address, handed to the browser instead; a
    // click on a link to own_ itself goes that way too. Redirects elsewhere and other frames are
    // refused without further effect.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool mainFrame) override {
        if (url == own_ && type != NavigationTypeLinkClicked) return true;
        const std::string address = url.toString().toStdString();
        if (type == NavigationTypeLinkClicked && mainFrame && isWebAddress(address))
            ui_.openUrl(address);
        return false;
    }

private:
    UiPort& ui_;
    QUrl own_;
};

// The box has no parent yet; the layout it is added to hands it to the sheet, which then owns it
// together with `field`.
QGroupBox* groupOf(const QString& title, QWidget* field) {
    auto* box = new QGroupBox(title);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(field);
    return box;
}

QPushButton* button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a line edit
    // would press one of them. Switched off, Enter in the title cannot start a send or open the
    // picture.
    b->setAutoDefault(false);
    return b;
}

QLabel* plainLabel(const QString& text = {}) {
    auto* label = new QLabel(text);
    // A QLabel guesses the format by itself; text such as "<b>x</b>" in a base name would be drawn
    // as markup instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Gives the values stored in the items, not their row numbers, in list order; showTicks() compares
// against the same stored values.
std::vector<int> checkedValues(const QListWidget* list) {
    std::vector<int> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return out;
}

}  // namespace

PostFormDialog::PostFormDialog(Client& client, PostDraft draft, Publisher& publisher,
                               QWidget* parent)
    : QDialog(parent), client_(client), publisher_(publisher), start_(std::move(draft)) {
    setObjectName("TfrmAdd");
    setWindowTitle(start_.editing ? "Edit spot" : "Toevoegen");

    const QUrl disclaimer(q(serviceHost() + "/disclaimer.html"));
    Disclaimer = new QWebEngineView;
    Disclaimer->setObjectName("Disclaimer");
    // The view is the page's parent, so the page goes when the view does.
    Disclaimer->setPage(new DisclaimerPage(client_.ui(), disclaimer, Disclaimer));
    Disclaimer->setContextMenuPolicy(Qt::NoContextMenu);
    Disclaimer->setFixedHeight(72);

    PageControl = new QTabWidget;
    PageControl->setObjectName("PageControl");
    // The order of adding gives the tab indexes, and these must match the enum Sheet: Basis 0,
    // Structuur 1, Extra 2. goTo(), sheetChanged() and sheetProblem() use the two as one number.
    PageControl->addTab(buildBasis(), "Basis kenmerken");
    PageControl->addTab(buildStructuur(), "Structuur");
    PageControl->addTab(buildExtra(), "Extra informatie");
    // Connected after the tabs are in: the first addTab() makes tab 0 current and emits the
    // signal, and sheetChanged() would then check sheets that are only partly built and write to a
    // status bar that does not exist yet.
    connect(PageControl, &QTabWidget::currentChanged, this, &PostFormDialog::sheetChanged);

    status_ = new QStatusBar;
    status_->setObjectName("StatusBar1");
    status_->setSizeGripEnabled(false);
    status_->setStyleSheet("QStatusBar { color: #ff0000; }");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addWidget(Disclaimer);
    layout->addWidget(PageControl, 1);
    layout->addWidget(status_);

    const std::pair<QObject*, const char*> hints[] = {
        {GB_Text, " Voer hier de titel van de spot in"},
        {WebLink, " Voer hier een web adres met extra informatie over de spot (optioneel)"},
        {ImgText, " Een plaatje op het web"},
        {ComboBox1, " Selecteer een hoofdcategorie waarin de spot valt"},
        {ComboBox2, " Selecteer een subcategorie waarin de spot valt"},
        {ComboBox3, " Geef aan op welke bestandsextensie de bestanden eindigen"},
        {Edit2, " Vul hier de bestandsnaam in (bij ZIP files : ***** = N)"},
        {Edit3, " Geef het aantal bestanden aan die deze spot bevat"},
        {spinUp_, " Geef het aantal bestanden aan die deze spot bevat"},
        {spinDown_, " Geef het aantal bestanden aan die deze spot bevat"},
        {CLB[0], kCheckListHint},
        {CLB[1], kCheckListHint},
        {CLB[2], kCheckListHint},
        {Edit6,
         " Geef hier een persoonlijk kenmerk op waarop mensen kunnen filteren. Meerdere tags "
         "splitten met ;"},
        {playlistFile_, " Voeg een .nfo bestand toe aan deze spot (optioneel)"},
        {CheckListBox, " Geef aan in welke nieuwsgroep(en) je deze spot gezien hebt"},
    };
    // The filter set here does more than show hints: it clears the red of the fields markRed() can
    // colour and tidies Edit6 when the focus leaves it. A field taken out of the table loses those
    // as well.
    for (const auto& [field, hint] : hints) {
        hints_[field] = hint;
        field->installEventFilter(this);
    }
    Memo2->installEventFilter(this);

    // Needs all three sheets built, since filling one field can run handlers that read the fields
    // of the others through draft().
    fill(start_);
    resize(660, 680);
    // Setting the focus next does not replace this greeting, because setFocus() without a reason
    // is none of the reasons eventFilter() accepts as entering a field.
    setStatus(kFormShownHint);
    GB_Text->setFocus();
    Disclaimer->setUrl(disclaimer);
}

QWidget* PostFormDialog::buildBasis() {
    auto* page = new QWidget;
    page->setObjectName("PostInfo");

    GB_Text = new QLineEdit;
    GB_Text->setObjectName("GB_Text");
    WebLink = new QLineEdit;
    WebLink->setObjectName("WebLink");
    ImgText = new QLineEdit;
    ImgText->setObjectName("ImgText");
    auto* test = button("Testen", "Testen");
    connect(test, &QPushButton::clicked, this, &PostFormDialog::testPicture);
    auto* picture = new QGroupBox("Plaatje op het web (.gif / .jpg / .bmp)");
    auto* pictureRow = new QHBoxLayout(picture);
    pictureRow->addWidget(ImgText, 1);
    pictureRow->addWidget(test);

    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName("ComboBox1");
    // The row number is the category number, which is why draft() can take currentIndex() as the
    // category. The signal is connected only after this loop: the first item added becomes
    // current, and categoryChanged() would run while the lists it fills are still null.
    for (int c = 0; c < kCatCount; ++c) ComboBox1->addItem(q(std::string(catName(c))));
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &PostFormDialog::categoryChanged);
    ComboBox2 = new QComboBox;
    ComboBox2->setObjectName("ComboBox2");
    LLB1 = plainLabel();
    LLB1->setObjectName("LLB1");
    auto* category = new QGroupBox;
    auto* grid = new QGridLayout(category);
    grid->addWidget(ComboBox1, 0, 0);
    grid->addWidget(LLB1, 0, 1, Qt::AlignRight);
    grid->addWidget(ComboBox2, 0, 2);
    // List k shows group k + 1 of the category and holds ticks[k] of the draft, while group 0 is
    // the choice in ComboBox2. The object names run one further again: k = 0 is LLB2 and CLB2.
    for (int k = 0; k < 3; ++k) {
        LLB[k] = plainLabel();
        LLB[k]->setObjectName(QString("LLB%1").arg(k + 2));
        CLB[k] = new QListWidget;
        CLB[k]->setObjectName(QString("CLB%1").arg(k + 2));
        CLB[k]->setMinimumHeight(96);
        grid->addWidget(LLB[k], 1, k);
        grid->addWidget(CLB[k], 2, k);
    }
    for (int k = 0; k < 3; ++k) grid->setColumnStretch(k, 1);

    ComboBox3 = new QComboBox;
    ComboBox3->setObjectName("ComboBox3");
    // Rows follow kExtensionSchemes, so fill() and draft() translate between row and scheme
    // through that table. Filled before the connection, as previewFileNames() reads fields that
    // are not made yet.
    for (const ExtensionScheme& s : kExtensionSchemes) ComboBox3->addItem(s.item);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &PostFormDialog::previewFileNames);
    Panel1 = new QWidget;
    Panel1->setObjectName("Panel1");
    Edit2 = new QLineEdit;
    Edit2->setObjectName("Edit2");
    // textEdited reports typing only, not setText(). So fill() causes no preview per field, and
    // previewFileNames() can rewrite Edit3 without calling itself; code that sets these fields has
    // to ask for the preview itself.
    connect(Edit2, &QLineEdit::textEdited, this, &PostFormDialog::previewFileNames);
    Edit3 = new QLineEdit;
    Edit3->setObjectName("Edit3");
    Edit3->setMaxLength(3);
    Edit3->setFixedWidth(48);
    Edit3->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), Edit3));
    connect(Edit3, &QLineEdit::textEdited, this, &PostFormDialog::previewFileNames);
    spinUp_ = new QToolButton;
    spinUp_->setObjectName("UpDownUp");
    spinUp_->setArrowType(Qt::UpArrow);
    spinDown_ = new QToolButton;
    spinDown_->setObjectName("UpDownDown");
    spinDown_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {spinUp_, spinDown_}) b->setFixedSize(18, 12);
    connect(spinUp_, &QToolButton::clicked, this, [this] { stepFiles(1); });
    connect(spinDown_, &QToolButton::clicked, this, [this] { stepFiles(-1); });
    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(spinUp_);
    spin->addWidget(spinDown_);
    // The names preview the base name, which the member may have filled with anything.
    firstName_ = plainLabel();
    firstName_->setObjectName("FirstName");
    lastName_ = plainLabel();
    lastName_->setObjectName("LastName");
    for (QLabel* l : {firstName_, lastName_}) {
        l->setBuddy(Edit2);  // "&&" of the preview reads as one "&"
        l->setMinimumWidth(40);
        l->setStyleSheet("color: #404040;");
    }
    auto* panel = new QGridLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(new QLabel("Bestandsnaam :"), 0, 0);
    panel->addWidget(Edit2, 0, 1, 1, 3);
    panel->addWidget(new QLabel("Aantal :"), 1, 0);
    panel->addWidget(Edit3, 1, 1);
    panel->addLayout(spin, 1, 2);
    panel->setColumnStretch(3, 1);
    panel->addWidget(firstName_, 2, 1, 1, 3);
    panel->addWidget(lastName_, 3, 1, 1, 3);
    auto* files = new QGroupBox("Bestandsinformatie");
    auto* filesLayout = new QGridLayout(files);
    filesLayout->addWidget(new QLabel("Extensie : "), 0, 0);
    filesLayout->addWidget(ComboBox3, 0, 1);
    filesLayout->addWidget(Panel1, 1, 0, 1, 2);
    filesLayout->setColumnStretch(1, 1);
    filesLayout->setRowStretch(2, 1);

    Edit6 = new QLineEdit;
    Edit6->setObjectName("Edit6");
    Edit6->setMaxLength(int(kMaxPostTag));
    // "A".."z" of the code table: the letters and the six signs between them.
    Edit6->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-z0-9;]*"), Edit6));
    auto* next = button("Verder", "VerderBasis");
    // Only the track list scheme has something to enter on Structuur; for the others that sheet is
    // passed over, and "Terug" on the last sheet makes the same choice.
    connect(next, &QPushButton::clicked, this,
            [this] { goTo(draft().scheme == kTrackListScheme ? Structuur : Extra); });
    auto* tag = new QGroupBox("Tag (meerdere scheiden met ;)");
    auto* tagLayout = new QVBoxLayout(tag);
    tagLayout->addWidget(Edit6);
    tagLayout->addStretch();
    tagLayout->addWidget(next, 0, Qt::AlignRight);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(files, 3);
    bottom->addWidget(tag, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(groupOf("Titel", GB_Text));
    layout->addWidget(groupOf("URL", WebLink));
    layout->addWidget(picture);
    layout->addWidget(category, 1);
    layout->addLayout(bottom);
    return page;
}

QWidget* PostFormDialog::buildStructuur() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet2");
    playlistFile_ = new QLineEdit;
    playlistFile_->setObjectName("M3uFile");
    // The path is for show: draft() takes the tracks from tracks_ and does not read this field, so
    // both are emptied together by "Leeg".
    playlistFile_->setReadOnly(true);
    auto* load = button("...", "LoadPlaylist");
    load->setFixedWidth(32);
    connect(load, &QPushButton::clicked, this, &PostFormDialog::choosePlaylist);
    auto* clear = button("Leeg", "ClearPlaylist");
    connect(clear, &QPushButton::clicked, this, [this] {
        tracks_.clear();
        playlistFile_->clear();
        showTracks();
    });
    auto* file = new QGroupBox(".m3u-bestand");
    auto* fileRow = new QHBoxLayout(file);
    fileRow->addWidget(playlistFile_, 1);
    fileRow->addWidget(load);
    fileRow->addWidget(clear);

    LV = new QTreeWidget;
    LV->setObjectName("LV");
    LV->setRootIsDecorated(false);
    LV->setHeaderLabels({"Nummer", "Titel"});
    LV->setColumnWidth(0, 100);
    LV->setColumnWidth(1, 480);

    auto* back = button("Terug", "TerugStructuur");
    connect(back, &QPushButton::clicked, this, [this] { goTo(Basis); });
    auto* next = button("Verder", "VerderStructuur");
    connect(next, &QPushButton::clicked, this, [this] { goTo(Extra); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(next);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(file);
    layout->addWidget(LV, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* PostFormDialog::buildExtra() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    Memo2 = new QPlainTextEdit;
    Memo2->setObjectName("Memo2");
    connect(Memo2, &QPlainTextEdit::textChanged, this, &PostFormDialog::descriptionChanged);
    memoGroup_ = groupOf(q(descriptionCaption("")), Memo2);
    memoGroup_->setObjectName("GroupBox6");

    groupFilter_ = new QCheckBox("Groepsfilter");
    groupFilter_->setObjectName("Groepsfilter");
    // Ticked before the signal is connected, because fillNewsgroups() needs CheckListBox, which is
    // made below. Later switches rebuild the list with an empty set of ticks, so choices made
    // until then are gone.
    groupFilter_->setChecked(true);
    connect(groupFilter_, &QCheckBox::toggled, this, [this] { fillNewsgroups({}); });
    CheckListBox = new QListWidget;
    CheckListBox->setObjectName("CheckListBox");
    auto* groups = new QVBoxLayout;
    groups->addWidget(groupFilter_);
    groups->addWidget(CheckListBox, 1);

    progress_ = new QProgressBar;
    progress_->setObjectName("ProgressBar1");
    // The steps the publisher reports are shown as they come, on a scale ending at 3.
    progress_->setRange(0, 3);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(140);
    progress_->hide();
    Label8 = plainLabel(kSendLabel);
    Label8->setObjectName("Label8");
    auto* back = button("Terug", "TerugExtra");
    connect(back, &QPushButton::clicked, this,
            [this] { goTo(draft().scheme == kTrackListScheme ? Structuur : Basis); });
    send_ = button("Versturen", "Versturen");
    connect(send_, &QPushButton::clicked, this, &PostFormDialog::submit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progress_);
    buttons->addWidget(Label8);
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(send_);

    auto* top = new QHBoxLayout;
    top->addWidget(memoGroup_, 3);
    top->addLayout(groups, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    return page;
}

void PostFormDialog::fill(const PostDraft& d) {
    GB_Text->setText(q(d.title));
    WebLink->setText(q(d.webLink));
    ImgText->setText(q(d.image));
    {
        // The row may already be 0, in which case no signal would come, and otherwise one would
        // come on top of the direct call below. Blocking it makes categoryChanged() run exactly
        // once either way.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(d.category >= 0 && d.category < kCatCount ? d.category : 0);
    }
    // Must come before the subcategory and the ticks are set, since it empties and refills the
    // lists that hold them.
    categoryChanged();
    const int sub = ComboBox2->findData(d.subcategory);
    // A subcategory the category does not have leaves the first row chosen, as categoryChanged()
    // set it.
    if (sub >= 0) ComboBox2->setCurrentIndex(sub);
    showTicks(d);
    // A scheme that is not in the table stays -1, which leaves the box without a choice; draft()
    // reads that back as scheme 0.
    int scheme = -1;
    for (size_t i = 0; i < kExtensionSchemes.size(); ++i)
        if (kExtensionSchemes[i].scheme == d.scheme) scheme = int(i);
    {
        const QSignalBlocker block(ComboBox3);
        ComboBox3->setCurrentIndex(scheme);
    }
    Edit2->setText(q(d.baseName));
    // No count shows as an empty field rather than "0".
    Edit3->setText(d.files > 0 ? QString::number(d.files) : QString());
    Edit6->setText(q(plainPostTag(d.tag)));
    Memo2->setPlainText(q(d.description));
    tracks_ = d.tracks;
    showTracks();
    fillNewsgroups(d.groups);
    // Run once at the end, when scheme, base name and count are all in place; their own changes
    // above did not trigger it.
    previewFileNames();
}

PostDraft PostFormDialog::draft() const {
    // Starting from a copy keeps what has no field on the form, such as `editing`. Whatever does
    // have a field is overwritten below.
    PostDraft d = start_;
    d.title = GB_Text->text().toStdString();
    d.webLink = WebLink->text().toStdString();
    d.image = ImgText->text().toStdString();
    d.category = ComboBox1->currentIndex();
    d.subcategory = ComboBox2->currentIndex() < 0 ? -1 : ComboBox2->currentData().toInt();
    for (size_t k = 0; k < 3; ++k) d.ticks[k] = checkedValues(CLB[k]);
    const int scheme = ComboBox3->currentIndex();
    d.scheme = scheme < 0 ? 0 : kExtensionSchemes[size_t(scheme)].scheme;
    d.baseName = Edit2->text().toStdString();
    d.files = filesFromText(Edit3->text().toStdString());
    d.tag = Edit6->text().toStdString();
    d.description = Memo2->toPlainText().toStdString();
    // The copy brings the groups the form was opened with; without clearing, a group unticked
    // since would stay and a ticked one would appear twice. Groups not listed in CheckListBox are
    // left out of the result.
    d.groups.clear();
    for (int i = 0; i < CheckListBox->count(); ++i)
        if (CheckListBox->item(i)->checkState() == Qt::Checked)
            d.groups.push_back(CheckListBox->item(i)->data(Qt::UserRole).toString().toStdString());
    d.tracks = tracks_;
    return d;
}

// Rebuilds everything that depends on the category. Ticks and subcategory of the previous category
// are lost, so a caller with values to show sets them afterwards.
void PostFormDialog::categoryChanged() {
    const int cat = ComboBox1->currentIndex();
    const FormGroupList sub = formGroupList(cat, 0);
    LLB1->setText(q(sub.label));
    ComboBox2->clear();
    for (const GroupValue& v : sub.values) ComboBox2->addItem(q(v.name), v.value);
    // An empty list gives -1, which draft() passes on as subcategory -1.
    ComboBox2->setCurrentIndex(ComboBox2->count() ? 0 : -1);
    for (int k = 0; k < 3; ++k) {
        const FormGroupList list = formGroupList(cat, k + 1);
        LLB[k]->setText(q(list.label));
        CLB[k]->clear();
        for (const GroupValue& v : list.values) {
            auto* item = new QListWidgetItem(q(v.name), CLB[k]);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An item shows a check box only once it has a check state, so unticked has to be set
            // too.
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole, v.value);
        }
        // An empty label means the category has no such group; the label and its list then
        // disappear together.
        const bool shown = !list.label.empty();
        LLB[k]->setVisible(shown);
        CLB[k]->setVisible(shown);
    }
}

// Sets each item on or off, so the lists end up as the draft has them whatever was ticked before.
// Values in the draft that the category does not list have no effect.
void PostFormDialog::showTicks(const PostDraft& d) {
    for (size_t k = 0; k < 3; ++k)
        for (int i = 0; i < CLB[k]->count(); ++i) {
            QListWidgetItem* item = CLB[k]->item(i);
            const bool on = std::find(d.ticks[k].begin(), d.ticks[k].end(),
                                      item->data(Qt::UserRole).toInt()) != d.ticks[k].end();
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
}

// Rebuilds the list from the tables and the filter; only ids in `ticked` come back ticked. The id
// is stored beside the name shown, because draft() returns ids.
void PostFormDialog::fillNewsgroups(const std::vector<std::string>& ticked) {
    CheckListBox->clear();
    for (const GroupEntry& g :
         formNewsgroups(client_.tables().GroupTable, client_.profile().settings().Groepsfilter,
                        groupFilter_->isChecked(), start_.groups)) {
        auto* item = new QListWidgetItem(q(g.name), CheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, q(g.id));
        const bool on = std::find(ticked.begin(), ticked.end(), g.id) != ticked.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void PostFormDialog::previewFileNames() {
    const QString typed = Edit3->text();
    const int files = filesFromText(typed.toStdString());
    // The field is rewritten only when the number read from it is written differently. If "05"
    // reads as 5, it becomes "5" and a cursor at 2 moves to 1, the new end. An empty field is left
    // alone, so the member can clear it before typing another number.
    if (!typed.trimmed().isEmpty() && typed != QString::number(files)) {
        const int at = Edit3->cursorPosition();
        Edit3->setText(QString::number(files));
        Edit3->setCursorPosition(std::min(at, int(Edit3->text().size())));
    }
    const PostDraft d = draft();
    Panel1->setVisible(d.scheme != kTrackListScheme);
    const auto [first, last] = fileNamePreview(d);
    firstName_->setText(q(first));
    lastName_->setText(q(last));
}

// Down at 0 would give -1 and is held at 0. The preview is called directly because setText() does
// not emit textEdited.
void PostFormDialog::stepFiles(int by) {
    const int files = filesFromText(Edit3->text().toStdString()) + by;
    Edit3->setText(QString::number(std::max(files, 0)));
    previewFileNames();
}

void PostFormDialog::descriptionChanged() {
    const std::string text = Memo2->toPlainText().toStdString();
    // Lengths are compared in UTF-8 bytes, where a letter such as "é" counts as 2, so a shorter
    // result means something was cut off.
    const std::string kept = cutUtf8(text, kMaxDescription);
    if (kept.size() < text.size()) {
        // Writing the text back emits textChanged, which would run this method again from inside
        // itself. It also leaves the cursor at the start, hence the move to the end, where the
        // member can go on.
        const QSignalBlocker block(Memo2);
        Memo2->setPlainText(q(kept));
        Memo2->moveCursor(QTextCursor::End);
    }
    memoGroup_->setTitle(q(descriptionCaption(kept)));
}

// Numbers count from 1 in the order of tracks_; the items are owned by the tree, and clear()
// deletes the previous ones.
void PostFormDialog::showTracks() {
    LV->clear();
    int n = 0;
    for (const std::string& title : tracks_)
        new QTreeWidgetItem(LV, {QString::number(++n), q(title)});
}

void PostFormDialog::choosePlaylist() {
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), QString(), "Winamp playlist (*.m3u)");
    if (!file.isEmpty()) loadPlaylist(file);
}

void PostFormDialog::loadPlaylist(const QString& file) {
    // Emptied before reading, so a file that cannot be read does not leave the tracks of the
    // previous playlist under the new name.
    tracks_.clear();
    const auto bytes = readFile(file.toStdString());
    if (bytes) tracks_ = readPlaylist(decodeLegacyText(*bytes));
    playlistFile_->setText(file);
    showTracks();
}

void PostFormDialog::testPicture() {
    const std::string address = pictureAddress(ImgText->text().toStdString());
    // Anything that is not a web address is ignored silently, so a local path or an empty field
    // opens nothing.
    if (isWebAddress(address)) client_.ui().openUrl(address);
}

// Checks a fresh draft, not start_. The last sheet has no check of its own here; turning back from
// Structuur is checked just like going on.
std::optional<FormProblem> PostFormDialog::sheetProblem(int from) {
    PostDraft d = draft();
    if (from == Basis) return checkBasics(d);
    if (from != Structuur) return std::nullopt;
    auto problem = checkStructure(d);
    // The check may add ticks to the local draft; unless they are put in the lists, the next
    // draft() would not have them.
    showTicks(d);  // "Anders" where nothing was ticked
    return problem;
}

// The signal tells only the new tab, so sheet_ remembers the last one accepted. Going from Basis
// (0) to Extra (2) with a refused title sets the tab back to 0 and leaves sheet_ at 0; accepted,
// sheet_ becomes 2.
void PostFormDialog::sheetChanged(int to) {
    if (turning_) return;
    // Moving the focus off a hidden sheet and back is no entering of a field.
    turning_ = true;
    if (const auto problem = sheetProblem(sheet_)) {
        // This emits currentChanged once more, and turning_ makes that inner call return at once.
        // Colouring comes after it, because a field that gets the focus as its sheet returns has
        // its red cleared by eventFilter().
        PageControl->setCurrentIndex(sheet_);
        markRed(problem->fields);
        setStatus(problem->status);
    } else {
        sheet_ = to;
        setStatus("");
    }
    turning_ = false;
}

// Only asks for the tab; whether the turn holds is decided in sheetChanged(), the same way as for
// a click on the tab itself.
void PostFormDialog::goTo(int sheet) {
    PageControl->setCurrentIndex(sheet);
}

// A field keeps the colour until it is entered. Any value other than title, scheme and base name
// falls to Edit3, so a new FormField needs a branch of its own.
void PostFormDialog::markRed(const std::vector<FormField>& fields) {
    for (FormField f : fields) {
        QWidget* w = f == FormField::Title      ? static_cast<QWidget*>(GB_Text)
                     : f == FormField::Scheme   ? static_cast<QWidget*>(ComboBox3)
                     : f == FormField::BaseName ? static_cast<QWidget*>(Edit2)
                                                : static_cast<QWidget*>(Edit3);
        w->setStyleSheet(kRed);
    }
}

void PostFormDialog::setStatus(const std::string& text) {
    status_->showMessage(q(text));
}

QString PostFormDialog::statusText() const {
    return status_->currentMessage();
}

void PostFormDialog::submit() {
    if (sending_) return;
    // Set for the whole call, so that a second "Versturen" or an attempt to close does nothing if
    // events are handled while the publisher is at work.
    sending_ = true;
    send_->setEnabled(false);
    PostDraft d = draft();
    const PublishOutcome outcome =
        publisher_.submit(d, {[this](const std::string& s) { setStatus(s); },
                              [this](const std::vector<FormField>& fields) { markRed(fields); },
                              [this](const std::string& label, int step) {
                                  Label8->setText(q(label));
                                  progress_->setValue(step);
                                  progress_->show();
                              }});
    // A post the service made is changed by the next try, never announced twice.
    start_.editing = d.editing;
    showTicks(d);
    sending_ = false;
    // Done closes the dialog as accepted and Closed as rejected. With any other outcome the form
    // stays open with its fields and the button works again.
    if (outcome == PublishOutcome::Done) {
        accept();
        return;
    }
    if (outcome == PublishOutcome::Closed) {
        QDialog::reject();
        return;
    }
    progress_->hide();
    Label8->setText(kSendLabel);
    send_->setEnabled(true);
}

void PostFormDialog::showEvent(QShowEvent* event) {
    // The focus the window hands out as it shows keeps the greeting in the status line.
    showing_ = true;
    // A zero timer fires once the event loop gets its turn again, after the show event has been
    // handled, so showing_ covers the focus given during it.
    QTimer::singleShot(0, this, [this] { showing_ = false; });
    QDialog::showEvent(event);
}

void PostFormDialog::reject() {
    // Escape and the window's close button both end up here in a QDialog; when nothing is done the
    // dialog stays visible and the close is ignored.
    if (!sending_) QDialog::reject();  // not while a request waits for its answer
}

bool PostFormDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Clearing does not depend on why the focus came, unlike the hint below.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->styleSheet() == kRed)
            w->setStyleSheet("");
        // Only the member entering a field tells what goes in it; the focus a shown or
        // reactivated window gives back keeps the status line as it is.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const auto hint = hints_.find(watched);
        if (hint != hints_.end() && !turning_ && !showing_ &&
            (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
             reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason))
            setStatus(hint->second);
    } else if (event->type() == QEvent::FocusOut && watched == Edit6) {
        const QString plain = q(plainPostTag(Edit6->text().toStdString()));
        if (plain != Edit6->text()) Edit6->setText(plain);
    }
    return QDialog::eventFilter(watched, event);
}

void PostForms::open(PostDraft draft, Publisher& publisher) {
    if (open_) return;  // one form at a time
    open_ = true;
    // The dialog lives on the stack and exec() returns only when it is closed, so `publisher` has
    // to stay alive until then. Its event loop can bring another call to open() meanwhile; open_
    // makes that one return, and its draft is dropped.
    PostFormDialog dialog(client_, std::move(draft), publisher, parent_);
    dialog.exec();
    open_ = false;
}

}  // namespace pzr
