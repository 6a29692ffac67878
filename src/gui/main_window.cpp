#include "gui/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <system_error>

#include "art_manifest.h"
#include "art_strip.h"
#include "browse/list_text.h"
#include "browse/menu_tree.h"
#include "gui/post_list.h"
#include "community/live_notice.h"
#include "gui/hulp_window.h"
#include "gui/live_panel.h"
#include "gui/wistje_window.h"
#include "port/app_flags.h"
#include "base/clock.h"
#include "base/files.h"
#include "base/ini.h"
#include "network/auth.h"
#include "network/hosts.h"
#include "network/machine_id.h"
#include "client/protocol_registration.h"
#include "client/read_reg.h"
#include "store/maintenance.h"
#include "gui/loading_window.h"

namespace pzr {

using namespace art;
namespace {

constexpr std::array<int, kPersistedColumns> kDefaultWidths{20, 125, 35, 40,  500,
                                                            20, 200, 40, 130, 200};
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kDetailsPage = 1, kForumPage = 2, kMailPage = 3;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Category tree rows painted over their banner pictures.
class TreeDelegate : public QStyledItemDelegate {
public:
    TreeDelegate(const QString& dir, const Browser& browser, QObject* parent)
        : QStyledItemDelegate(parent),
          plain_(dir, kTreeImages),
          selected_(dir, kTreeImages2),
          browser_(browser) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int node = index.data(kNodeRole).toInt();
        if (!browser_.tree().valid(node)) return;
        const Rec_MenuNode& n = browser_.tree()[node];
        const bool sel = option.state & QStyle::State_Selected;
        const NodeLook look = nodeLook(n, sel);
        p->save();
        (sel ? selected_ : plain_).draw(*p, option.rect.topLeft(), look.picture);
        QFont f(look.font);
        f.setPointSize(look.size);
        f.setBold(look.bold);
        f.setItalic(look.italic);
        p->setFont(f);
        p->setPen(look.colour == kTreeFontColour ? option.palette.color(QPalette::Text)
                                                 : colourRef(look.colour));
        p->drawText(option.rect.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    q(nodeText(n)));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {kTreeImages.width, 20};
    }

private:
    ArtStrip plain_, selected_;
    const Browser& browser_;
};

}  // namespace

TfrmMain::TfrmMain(const StartArguments& args, QWidget* parent)
    : QMainWindow(parent),
      args_(args),
      programDir_(q(programDir().string())),
      ui_(this),
      profile_(programDir()),
      requests_(ui_, profile_.connection(), profile_.settings(), GetMD5(), MachineId()),
      watchlist_(profile_, store_, ui_),
      browser_(profile_, store_, tables_, watchlist_, ui_, *this) {
    setWindowTitle(kMainCaption);
    setObjectName("frmMain");
    setMinimumSize(650, 450);
    resize(1041, 793);
    setWindowIcon(QIcon(artPath(programDir_, kAppIcon.file)));
    update_ = std::make_unique<UpdateRun>(requests_, store_, tables_, profile_, ui_, *this);

    buildToolbarAndMenus();
    auto* split = new QSplitter(this);
    split->addWidget(buildLeftPanel());
    split->addWidget(buildPages());
    split->setStretchFactor(1, 1);
    split->setSizes({210, 831});
    setCentralWidget(split);

    status1_ = new QLabel("3.8.5");
    status1_->setAlignment(Qt::AlignCenter);
    status1_->setMinimumWidth(50);
    status2_ = new QLabel;
    status2_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(status1_);
    statusBar()->addWidget(status2_, 1);

    livePanel_ = new LivePanel(PageControl_, profile_.settings());
    loading_ = new TfrmLoading(this, programDir_);
    ui_.setHooks(this);

    ValidateDBs_ = new QTimer(this);
    ValidateDBs_->setInterval(1000);
    connect(ValidateDBs_, &QTimer::timeout, this, &TfrmMain::ValidateDBsTimer);
    StartUpTimer_ = new QTimer(this);
    StartUpTimer_->setSingleShot(true);
    StartUpTimer_->setInterval(1000);
    connect(StartUpTimer_, &QTimer::timeout, this, &TfrmMain::runUpdate);
    DlFlash_ = new QTimer(this);
    DlFlash_->setObjectName("DlFlash");
    DlFlash_->setInterval(500);
    connect(DlFlash_, &QTimer::timeout, this, [this] {
        flashOn_ = !flashOn_;
        action("toolbar.watchlist")
            ->setIcon(QIcon(toolbarIcons_.cell(flashOn_ ? kToolWatchAlert : kToolWatchlist)));
    });
    ReEnabled_ = new QTimer(this);
    ReEnabled_->setSingleShot(true);
    ReEnabled_->setInterval(30000);
    connect(ReEnabled_, &QTimer::timeout, this, [this] { update_->ReEnabled(); });

    startUp();
}

TfrmMain::~TfrmMain() {
    ui_.setHooks(nullptr);
}

QAction* TfrmMain::addAction(const QString& name, const QString& caption, const QString& hint,
                             int picture, bool enabled) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (picture >= 0) a->setIcon(QIcon(toolbarIcons_.cell(picture)));
    a->setEnabled(enabled);
    actions_[name] = a;
    return a;
}

void TfrmMain::showHelp() {
    TfrmHulp hulp(this);
    hulp.exec();
}

void TfrmMain::buildToolbarAndMenus() {
    toolbarIcons_ = ArtStrip(programDir_, kToolbar);
    MenuBar_ = addToolBar("MenuBar");
    MenuBar_->setObjectName("MenuBar");
    MenuBar_->setMovable(false);
    MenuBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    MenuBar_->setIconSize(QSize(32, 32));
    struct Button {
        const char* name;
        const char* caption;
        const char* hint;
        int picture;
        bool enabled;
    };
    // Features of later releases stay visibly disabled rather than pretending to work.
    const Button buttons[] = {
        {"toolbar.updaten", "Updaten", "Download nieuwe updatepakketjes uit de database",
         kToolUpdate, true},
        {"toolbar.config", "Config", "Pas de instellingen van het programma aan", kToolConfig,
         false},
        {"toolbar.toevoegen", "Toevoegen", "Voeg een aanmelding toe", kToolAdd, false},
        {"toolbar.mail", "Mail", "Open de PZR mailclient", kToolMail, false},
        {nullptr, nullptr, nullptr, 0, false},
        {"toolbar.nieuw", "Nieuw", "Bekijk nieuwe aanmeldingen sinds de laatste update", kToolNew,
         true},
        {"toolbar.watchlist", "Watchlist", "Open de watchlist", kToolWatchlist, false},
        {"toolbar.mypzr", "MyPZR", "Ga naar MyPZR om je eigen aanmeldingen te beheren", kToolMyPzr,
         false},
        {"toolbar.modje", "Modje", "Waarschuw een modje", kToolWarn, false},
        {"toolbar.kudos", "Kudos", "Bekijk kudosoverzicht", kToolKudos, false},
        {"toolbar.chat", "Chat", "Bezoek onze live chat -- 24 uur per dag !", kToolChat, true},
        {"toolbar.hulp", "Hulp", "Programma uitleg, links naar websites met meer informatie",
         kToolHelp, true},
        {nullptr, nullptr, nullptr, 0, false},
        {"button.sponsor", "Sponsor", "Bezoek de site van onze hostingsponsor", kToolSponsor, true},
    };
    for (const Button& b : buttons) {
        if (!b.name) {
            MenuBar_->addSeparator();
            continue;
        }
        MenuBar_->addAction(addAction(b.name, b.caption, b.hint, b.picture, b.enabled));
    }
    connect(action("toolbar.updaten"), &QAction::triggered, this, &TfrmMain::runUpdate);

    // The logo at the right, turning while a request runs.
    auto* spacer = new QWidget(MenuBar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    MenuBar_->addWidget(spacer);
    PZRLogo_ = new QLabel(MenuBar_);
    PZRLogo_->setObjectName("PZRLogo");
    PZRLogo_->setPixmap(QPixmap(artPath(programDir_, kLogo.file)));
    MenuBar_->addWidget(PZRLogo_);
    logoFrames_ = ArtStrip(programDir_, kBusyAnimation);
    logoTimer_ = new QTimer(this);
    logoTimer_->setInterval(kBusyFrameDelayMs);
    connect(logoTimer_, &QTimer::timeout, this, [this] {
        logoFrame_ = (logoFrame_ + 1) % std::max(logoFrames_.count(), 1);
        PZRLogo_->setPixmap(logoFrames_.cell(logoFrame_));
    });
    connect(action("toolbar.nieuw"), &QAction::triggered, this,
            [this] { browser_.showNewArrivals(); });
    connect(action("toolbar.chat"), &QAction::triggered, this,
            [this] { ui_.openUrl(chatPage(profile_.userName())); });
    connect(action("toolbar.hulp"), &QAction::triggered, this, &TfrmMain::showHelp);
    connect(action("button.sponsor"), &QAction::triggered, this,
            [this] { ui_.openUrl(sponsorPage()); });

    // Top right: hide and show the toolbar (f_down lies over f_up).
    auto* corner = new QWidget(this);
    auto* ch = new QHBoxLayout(corner);
    ch->setContentsMargins(0, 0, 4, 0);
    auto* fUp = new QToolButton(corner);
    fUp->setObjectName("f_up");
    fUp->setIcon(QIcon(artPath(programDir_, kArrowUp.file)));
    fUp->setToolTip("Bovenste navigatiebalk uitklappen");
    fUp->setAutoRaise(true);
    auto* fDown = new QToolButton(corner);
    fDown->setObjectName("f_down");
    fDown->setIcon(QIcon(artPath(programDir_, kArrowDown.file)));
    fDown->setToolTip("Bovenste navigatiebalk inklappen");
    fDown->setAutoRaise(true);
    fUp->hide();
    ch->addWidget(fUp);
    ch->addWidget(fDown);
    connect(fDown, &QToolButton::clicked, this, [this, fUp, fDown] {
        MenuBar_->hide();
        fDown->hide();
        fUp->show();
    });
    connect(fUp, &QToolButton::clicked, this, [this, fUp, fDown] {
        MenuBar_->show();
        fUp->hide();
        fDown->show();
    });
    menuBar()->setCornerWidget(corner);

    QMenu* prog = menuBar()->addMenu("Programma");
    QAction* upd = prog->addAction("Updaten");
    upd->setObjectName("menu.updaten");
    actions_["menu.updaten"] = upd;
    connect(upd, &QAction::triggered, this, &TfrmMain::runUpdate);
    connect(prog->addAction("Catchup"), &QAction::triggered, this, [this] {
        update_->Catchup();
        browser_.rebuildList();
        browser_.initUpdateCats();
    });
    prog->addAction("Configuratie")->setEnabled(false);
    prog->addAction("Zoeken naar gebruikers")->setEnabled(false);
    connect(prog->addAction("Afsluiten"), &QAction::triggered, this, &QWidget::close);

    QMenu* opt = menuBar()->addMenu("Opties");
    connect(opt->addAction("Nieuw Binnen"), &QAction::triggered, this,
            [this] { browser_.showNewArrivals(); });
    for (const char* later : {"PZR Mail", "Watchlist", "MyPZR", "Kudosoverzicht", "Mijn Gegevens"})
        opt->addAction(later)->setEnabled(false);
    connect(opt->addAction("Optimaliseer PZR"), &QAction::triggered, this, &TfrmMain::optimise);

    QMenu* over = menuBar()->addMenu("Over DERo3");
    versionCheck_ = over->addAction("Controleer voor nieuwe versie");
    versionCheck_->setEnabled(false);
    connect(over->addAction("Wist je dat.."), &QAction::triggered, this,
            [this] { TfrmWistje::Wistje(this, profile_, true, nullptr); });
    connect(over->addAction("Hulp"), &QAction::triggered, this, &TfrmMain::showHelp);
}

QWidget* TfrmMain::buildLeftPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("MainPanel");
    panel->setMinimumWidth(164);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(4, 4, 4, 4);

    auto* searchRow = new QHBoxLayout;
    Zoeken_ = new QLineEdit(panel);
    Zoeken_->setObjectName("Zoeken");
    Zoeken_->setMaxLength(50);
    Zoeken_->setPlaceholderText("Zoeken");
    auto* zoek = new QPushButton("Zoek", panel);
    zoek->setObjectName("ZoekButton");
    searchRow->addWidget(Zoeken_, 1);
    searchRow->addWidget(zoek);
    v->addLayout(searchRow);
    Filter1_ = new QRadioButton("doorzoek lokaal", panel);
    Filter4_ = new QRadioButton("doorzoek online", panel);
    Filter1_->setChecked(true);
    Filter4_->setEnabled(false);
    auto* choices = new QVBoxLayout;
    choices->setSpacing(0);
    choices->addWidget(Filter1_);
    choices->addWidget(Filter4_);
    v->addLayout(choices);
    auto* advanced = new QLabel("<u>klik voor geavanceerde zoekopdrachten</u>", panel);
    advanced->setWordWrap(true);
    advanced->setEnabled(false);
    v->addWidget(advanced);
    auto search = [this] {
        if (!ListBusy()) browser_.searchLocal();
    };
    connect(Zoeken_, &QLineEdit::returnPressed, this, search);
    connect(zoek, &QPushButton::clicked, this, search);

    // The three quick-filter pairs; one button of each pair is seen at a time.
    auto* quickRow = new QHBoxLayout;
    struct Quick {
        QuickButton button;
        const Picture& picture;
        const char* hint;
    };
    const Quick quicks[] = {
        {QuickButton::NewOff, kNewOff, "Alleen nieuwe aanmeldingen tonen"},
        {QuickButton::NewOn, kNewOn, "Oude aanmeldingen tonen"},
        {QuickButton::RateOn, kRateOn, "Aanmeldingen met een lage rating filteren"},
        {QuickButton::RateOff, kRateOff, "Aanmeldingen met een lage rating vertonen"},
        {QuickButton::KillOff, kKilOff, "Verwijderde aanmeldingen"},
        {QuickButton::KillOn, kKilOn, "Verwijderde aanmeldingen"},
    };
    for (const Quick& qb : quicks) {
        auto* b = new QToolButton(panel);
        b->setAutoRaise(true);
        b->setIcon(QIcon(artPath(programDir_, qb.picture.file)));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(qb.hint);
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        const QuickButton which = qb.button;
        connect(b, &QToolButton::clicked, this, [this, which] { quickFilter(which, false); });
        connect(b, &QToolButton::customContextMenuRequested, this,
                [this, which] { quickFilter(which, true); });
        quick_[which] = b;
        quickRow->addWidget(b);
    }
    quickRow->addStretch(1);
    v->addLayout(quickRow);

    MenuVST_ = new QTreeWidget(panel);
    MenuVST_->setObjectName("MenuVST");
    MenuVST_->setHeaderHidden(true);
    MenuVST_->setIndentation(13);
    MenuVST_->setItemDelegate(new TreeDelegate(programDir_, browser_, MenuVST_));
    MenuVST_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MenuVST_->setCursor(Qt::PointingHandCursor);
    connect(MenuVST_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { onTreeClicked(item); });
    // FilterPopUp: a right click selects the node, then offers edit and delete.
    MenuVST_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MenuVST_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = MenuVST_->itemAt(at);
        int node = -1;
        if (item) {
            MenuVST_->setCurrentItem(item);
            node = item->data(0, kNodeRole).toInt();
            browser_.setSelectedNode(node);
        }
        QMenu menu(this);
        menu.addAction("Filters bewerken")->setEnabled(false);  // with the configuration dialog
        QAction* del = menu.addAction("Filter verwijderen");
        const auto caption = node >= 0 ? browser_.filterDeleteCaption(node) : std::nullopt;
        del->setEnabled(caption.has_value());
        if (caption) del->setText(q(*caption));
        if (menu.exec(MenuVST_->viewport()->mapToGlobal(at)) == del && caption)
            browser_.deleteFilter(node);
    });
    v->addWidget(MenuVST_, 3);

    GroepenBox_ = new QListWidget(panel);
    GroepenBox_->setObjectName("GroepenBox");
    connect(GroepenBox_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!ListBusy()) browser_.ZoomIn(item->text().toStdString());
    });
    v->addWidget(GroepenBox_, 2);

    // Collapse and expand the panel.
    auto* arrows = new QHBoxLayout;
    Arrow_Left_ = new QToolButton(panel);
    Arrow_Left_->setIcon(QIcon(artPath(programDir_, kArrowLeft.file)));
    Arrow_Left_->setToolTip("Paneel inklappen");
    Arrow_Left_->setAutoRaise(true);
    Arrow_Right_ = new QToolButton(panel);
    Arrow_Right_->setIcon(QIcon(artPath(programDir_, kArrowRight.file)));
    Arrow_Right_->setToolTip("Paneel uitklappen");
    Arrow_Right_->setAutoRaise(true);
    Arrow_Right_->hide();
    arrows->addWidget(Arrow_Left_);
    arrows->addWidget(Arrow_Right_);
    arrows->addStretch(1);
    v->addLayout(arrows);
    const QList<QWidget*> collapsible = {Zoeken_, zoek, Filter1_, Filter4_, advanced, MenuVST_};
    connect(Arrow_Left_, &QToolButton::clicked, this, [this, panel, collapsible] {
        for (QWidget* w : collapsible) w->hide();
        GroepenBox_->hide();
        for (auto& [which, b] : quick_) b->hide();
        panel->setMinimumWidth(35);
        panel->setMaximumWidth(35);
        Arrow_Left_->hide();
        Arrow_Right_->show();
    });
    connect(Arrow_Right_, &QToolButton::clicked, this, [this, panel, collapsible] {
        for (QWidget* w : collapsible) w->show();
        GroepenBox_->setVisible(!profile_.settings().DisableGroupList);
        quickFiltersChanged();
        panel->setMinimumWidth(164);
        panel->setMaximumWidth(QWIDGETSIZE_MAX);
        Arrow_Right_->hide();
        Arrow_Left_->show();
    });
    return panel;
}

QWidget* TfrmMain::buildPages() {
    PageControl_ = new QTabWidget(this);
    PageControl_->setObjectName("PageControl");
    auto* overview = new QWidget;
    auto* v = new QVBoxLayout(overview);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    TopPanelLeft_ = new QWidget(overview);
    TopPanelLeft_->setObjectName("TopPanelLeft");
    TopPanelLeft_->setAutoFillBackground(true);
    auto* h = new QHBoxLayout(TopPanelLeft_);
    h->setContentsMargins(8, 2, 8, 2);
    ListHeader_ = new QLabel(TopPanelLeft_);
    ListHeader_->setObjectName("ListHeader");
    ListHeader_->setTextFormat(Qt::PlainText);
    QFont hf = ListHeader_->font();
    hf.setBold(true);
    hf.setPointSize(10);
    ListHeader_->setFont(hf);
    ListHeader_->setStyleSheet("color: white;");
    h->addWidget(ListHeader_);
    v->addWidget(TopPanelLeft_);

    model_ = new PostListModel(this);
    model_->context.inWatchlist = [this](int32_t id) { return watchlist_.contains(id); };
    model_->context.groupNames = [this](const std::string& g) {
        return ParseGroups2(g, tables_.GroupTable);
    };
    PZRList_ = new QTreeView(overview);
    PZRList_->setObjectName("PZRList");
    PZRList_->setModel(model_);
    PZRList_->setItemDelegate(new PostListDelegate(programDir_, *model_, PZRList_));
    PZRList_->setRootIsDecorated(false);
    PZRList_->setUniformRowHeights(true);
    PZRList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    PZRList_->setSelectionMode(QAbstractItemView::SingleSelection);
    PZRList_->setMouseTracking(true);
    PZRList_->setCursor(Qt::PointingHandCursor);
    PZRList_->header()->setSectionsMovable(true);
    PZRList_->header()->setSectionsClickable(true);
    PZRList_->header()->setSortIndicatorShown(true);
    QFont lf("Arial");
    lf.setPixelSize(11);
    PZRList_->setFont(lf);
    for (int c = 0; c < kListColumns; ++c)
        PZRList_->setColumnWidth(c, c < kPersistedColumns ? kDefaultWidths[size_t(c)] : 70);
    for (int c = kColKudos; c <= kColBerichten; ++c) PZRList_->setColumnHidden(c, true);
    connect(PZRList_->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { sortBy(column); });
    // PopupMenu1: the sort menu of the header.
    PZRList_->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PZRList_->header(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& at) {
                QMenu menu(this);
                const std::pair<const char*, int> plain[] = {{"Sorteren op datum", kColDatum},
                                                             {"Sorteren op titel", kColTitel},
                                                             {"Sorteren op spotter", kColAanmelder},
                                                             {"Sorteren op rating", kColRtg},
                                                             {"Sorteren op status", kColS}};
                for (const auto& [caption, column] : plain) {
                    const int c = column;
                    connect(menu.addAction(caption), &QAction::triggered, this,
                            [this, c] { sortBy(c); });
                }
                QMenu* sub = menu.addMenu("Sorteren op subcategorie");
                const char* within[] = {"Hierbinnen op datum", "Hierbinnen op subcategorie",
                                        "Hierbinnen op titel", "Hierbinnen op poster"};
                for (int mode = 0; mode < 4; ++mode)
                    connect(sub->addAction(within[mode]), &QAction::triggered, this, [this, mode] {
                        profile_.settings().SortMode = mode;
                        profile_.writeInteger("Config", "SortMode", mode);
                        model_->sortMode = mode;
                        sortBy(kColCat);
                    });
                menu.exec(PZRList_->header()->mapToGlobal(at));
            });
    // OnGetPopup: ordinary lists have no menu; the watchlist and MyPZR have theirs.
    PZRList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PZRList_, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& at) { listPopup(at); });
    connect(PZRList_, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { onListClicked(i, false); });
    connect(PZRList_, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& i) { onListClicked(i, true); });
    PZRList_->viewport()->installEventFilter(this);
    v->addWidget(PZRList_, 1);

    PageControl_->addTab(overview, "Overzicht");
    PageControl_->addTab(new QWidget, "Postinformatie");  // the details page; its tab stays hidden
    PageControl_->setTabVisible(kDetailsPage, false);
    PageControl_->addTab(new QWidget, "PZR Forum");
    PageControl_->addTab(new QWidget, "Email Notificatie");
    return PageControl_;
}

bool TfrmMain::NeedFiles(const std::filesystem::path& dir, UiPort& ui) {
    const char* files[] = {"icon_0.ico", "icon_1.ico", "icon_2.ico", "PZR.dat"};
    for (const char* f : files) {
        if (!QPixmap(q((dir / "cache" / f).string())).isNull()) continue;
        ui.message(std::string("Oops, kan het bestand \"") + f +
                       "\" niet vinden. PZR is niet juist geinstalleerd. Installeer PZR opnieuw.",
                   UiPort::Icon::Error);
        ui.endProgram(1);
        return false;
    }
    return true;
}

void TfrmMain::buildTray() {
    for (size_t i = 0; i < trayIcons_.size(); ++i)
        trayIcons_[i] = QIcon(artPath(programDir_, kTrayIcons[i]));
    tray_ = new QSystemTrayIcon(trayIcons_[0], this);
    tray_->setToolTip("DERo3");
    auto* menu = new QMenu(this);
    // Saves the settings only: no clean-up, temporary files stay.
    connect(menu->addAction("Sluiten (geforceerd)"), &QAction::triggered, this,
            &TfrmMain::forcedClose);
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this, [this] { bringToFront(); });
}

void TfrmMain::forcedClose() {
    profile_.SaveReg(runningState());
    ui_.endProgram(0);
}

void TfrmMain::startUp() {
    if (!NeedFiles(programDir(), ui_)) return;
    buildTray();
    language_.InitLanguage(programDir());
    TranslateGUI();
    setModeratorMode(args_.moderator);
    ReadRegResult r = ReadReg(profile_, store_, tables_, ui_);
    setWindowTitle(q(" DERo3 -- " + profile_.userName() + " "));
    if (r.groupsReady) ReadData(tables_, ui_);
    applySettingsToWidgets();
    browser_.Makemenu();
    refreshGroupList();
    if (args_.link && args_.link->kind == HandOff::Kind::ShowPost)
        Zoeken_->setText(QString::number(args_.link->postNumber));
    else if (args_.link)
        Zoeken_->setText(QStringLiteral("0"));
    if (profile_.settings().UpdOnStartup)
        StartUpTimer_->start();
    else
        browser_.BuildList("X", "", "Overzicht");
    if (r.profileLoaded && !profile_.settings().DoNotRegister)
        RegisterProtocol(
            std::filesystem::path(QCoreApplication::applicationFilePath().toStdString()), profile_,
            ui_);
    ValidateDBs_->start();
    if (profile_.hasUser()) TfrmWistje::Wistje(this, profile_, false, versionCheck_);
}

// Until the configuration dialog exists: say what is missing instead of opening it.
void TfrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (checkedConfig_) return;
    checkedConfig_ = true;
    const PZR_Connection& c = profile_.connection();
    if (c.Username.empty() || c.Password.empty())
        ui_.LiveTekst("warn",
                      "Je bent nog niet ingelogd: gebruikersnaam of wachtwoord ontbreekt. Het "
                      "configuratiescherm om ze in te vullen volgt in een volgende versie.");
}

void TfrmMain::TranslateGUI() {
    std::array<QString, kListColumns> captions;
    for (const auto& [control, text] : pzr::TranslateGUI(language_)) {
        const QString c = QString::fromUtf8(control.data(), qsizetype(control.size()));
        if (c.startsWith("column.")) {
            const int col = c.mid(7).toInt();
            if (col >= 0 && col < kListColumns) captions[size_t(col)] = q(text);
        } else if (c.startsWith("tab.")) {
            const int tab = c == "tab.overzicht" ? 0 : c == "tab.forum" ? kForumPage : kMailPage;
            PageControl_->setTabText(tab, q(text));
        } else if (auto it = actions_.find(c); it != actions_.end()) {
            it->second->setText(q(text));
        }
    }
    model_->setCaptions(captions);
}

// The widget side of reading the settings.
void TfrmMain::applySettingsToWidgets() {
    const Settings& s = profile_.settings();
    if (!s.UpdOnStartup) setWindowTitle(kApplicationTitle);
    if (s.Left && s.Top && s.Width && s.Height && *s.Width > 100 && *s.Height > 100)
        setGeometry(*s.Left, *s.Top, *s.Width, *s.Height);
    model_->context.ratingSetting = s.Rating;
    model_->sortMode = s.SortMode;
    model_->newBold = s.NewBold;
    PZRList_->setColumnHidden(kColRtg, !s.vis3);
    PZRList_->setColumnHidden(kColL, !s.vis5);
    PZRList_->setColumnHidden(kColAanmelder, !s.vis6);
    PZRList_->setColumnHidden(kColBestandsnaam, !s.vis8);
    PZRList_->setColumnHidden(kColNieuwsgroepen, !s.vis9);
    GroepenBox_->setVisible(!s.DisableGroupList);
    if (tray_) tray_->setVisible(s.SysTray && QSystemTrayIcon::isSystemTrayAvailable());
    // No taskbar button only when the tray icon can bring the window back.
    setWindowFlag(Qt::Tool, s.HideTB && tray_ && tray_->isVisible());
    PageControl_->setTabVisible(kForumPage, s.ShowForum);
    PageControl_->setTabVisible(kMailPage, s.VriendVanPZR);
    // Every size follows the base font size; sizes below 6 points would not be readable.
    const FontSizes f = Lettergrootte(s.Lettergrootte);
    auto sized = [](QWidget* w, int points) {
        QFont font = w->font();
        font.setPointSize(std::max(points, 6));
        w->setFont(font);
    };
    sized(statusBar(), f.statusBarFont);
    status1_->setMinimumWidth(f.statusPanel0Width);
    sized(PageControl_->tabBar(), f.pageControlFont);
    sized(ListHeader_, f.listHeaderFont);
    TopPanelLeft_->setFixedHeight(std::max(f.listHeaderPanelHeight, 16));
    sized(PZRList_, f.postListFont);
    sized(PZRList_->header(), f.postListHeaderFont);
    PZRList_->header()->setFixedHeight(std::max(f.postListHeaderHeight, 16));
    PZRList_->header()->setMinimumSectionSize(20);
    PZRList_->setColumnWidth(kColDatum, std::max(f.dateColumnWidth, 60));

    // The stored layout of the list kind shown: positions, widths, sort column, direction.
    if (profile_.hasUser())
        applyLayout(readColumnLayout(IniFile::load(profile_.profileFile()),
                                     listKindFromHeader(currentHeader_), kDefaultWidths));
    quickFiltersChanged();
}

ColumnLayout TfrmMain::currentLayout() const {
    ColumnLayout l;
    for (int c = 0; c < kPersistedColumns; ++c) {
        l.position[size_t(c)] = PZRList_->header()->visualIndex(c);
        l.width[size_t(c)] = PZRList_->columnWidth(c);
    }
    l.SortCol = model_->sortState().column;
    l.SortDir = model_->sortState().descending ? 1 : 0;
    return l;
}

void TfrmMain::applyLayout(const ColumnLayout& l) {
    for (int c = 0; c < kPersistedColumns; ++c)
        if (l.width[size_t(c)] > 0) PZRList_->setColumnWidth(c, l.width[size_t(c)]);
    for (int visual = 0; visual < kPersistedColumns; ++visual)
        for (int c = 0; c < kPersistedColumns; ++c)
            if (l.position[size_t(c)] == visual)
                PZRList_->header()->moveSection(PZRList_->header()->visualIndex(c), visual);
    if (l.SortCol >= 0 && l.SortCol < kListColumns)
        model_->setSortState({l.SortCol, l.SortDir == 1});
    PZRList_->header()->setSortIndicator(model_->sortState().column, model_->sortState().descending
                                                                         ? Qt::DescendingOrder
                                                                         : Qt::AscendingOrder);
}

void TfrmMain::switchListKind(int kind) {
    if (profile_.hasUser())
        if (auto next =
                profile_.LoadSaveColumns(currentHeader_, currentLayout(), kind, kDefaultWidths))
            applyLayout(*next);
    // The watchlist shows the poster and the mark, MyPZR the counters instead.
    const bool own = kind == kMyPZRList;
    PZRList_->setColumnHidden(kColAanmelder,
                              own || (kind == kOrdinaryList && !profile_.settings().vis6));
    PZRList_->setColumnHidden(kColWL, own);
    for (int c = kColKudos; c <= kColBerichten; ++c) PZRList_->setColumnHidden(c, !own);
    model_->ownPostsView = own;
}

void TfrmMain::sortBy(int column) {
    model_->MakeHeader(column);
    PZRList_->header()->setSortIndicator(
        column, model_->sortState().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfrmMain::ValidateDBsTimer() {
    ValidateDBs_->stop();
    ValidateDb(tables_, ui_);
}

void TfrmMain::runUpdate() {
    if (!profile_.hasUser()) return;
    update_->TriggerEvents();
}

void TfrmMain::optimise() {
    if (update_->running()) {
        ui_.LiveTekst("warn", kUpdateBusyNotice);
        return;
    }
    try {
        OptimizeDB(store_, tables_, profile_, ui_, localNowAsUnix());
    } catch (const StoreError& e) {
        ui_.message(std::string("Optimaliseren is mislukt: ") + e.what(), UiPort::Icon::Warning);
    }
}

RunningState TfrmMain::runningState() const {
    RunningState st;
    st.listHeader = currentHeader_;
    st.columns = currentLayout();
    st.Left = geometry().x();
    st.Top = geometry().y();
    st.Width = geometry().width();
    st.Height = geometry().height();
    st.Rate = profile_.settings().Rate;
    st.Kill = profile_.settings().Kill;
    st.New = profile_.settings().New;
    return st;
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    if (profile_.hasUser()) {
        std::string error;
        if (!profile_.SaveReg(runningState(), &error))
            ui_.message("De instellingen konden niet worden opgeslagen: " + error,
                        UiPort::Icon::Warning);
        if (!update_->running()) {
            try {
                DoCleanUp(store_, tables_, profile_, ui_, localNowAsUnix());
            } catch (const StoreError& err) {
                ui_.message(std::string("Opruimen van de database is mislukt: ") + err.what(),
                            UiPort::Icon::Warning);
            }
        }
    }
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(profile_.programDir() / "cache", ec))
        if (f.path().extension() == ".tmp") std::filesystem::remove(f.path(), ec);
    e->accept();
    // A window without a taskbar button does not count as the last window: end here.
    if (windowFlags() & Qt::Tool) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// ---- hand-off ----

void TfrmMain::bringToFront() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void TfrmMain::setSearchText(const std::string& text) {
    Zoeken_->setText(q(text));
}

void TfrmMain::setCurrentList(const std::string& listKey, const std::string& subKey,
                              const std::string& header) {
    pendingKey_ = {listKey, subKey, header};
    ListHeader_->setText(q(header));
}

void TfrmMain::buildList() {
    browser_.BuildList(pendingKey_.listKey, pendingKey_.subKey, pendingKey_.header);
}

void TfrmMain::onHandOff(const HandOff& handOff) {
    receiveHandOff(handOff, *this, ui_);
}

// ---- browsing ----

std::string TfrmMain::searchText() {
    return Zoeken_->text().toStdString();
}
void TfrmMain::clearSearchText() {
    Zoeken_->clear();
}
void TfrmMain::selectLocalSearch() {
    Filter1_->setChecked(true);
}
void TfrmMain::prepareOrdinaryList() {
    switchListKind(kOrdinaryList);
    Filter1_->setChecked(true);
}
void TfrmMain::setStatusText(const std::string& text) {
    status2_->setText(q(text));
    status2_->repaint();
}
void TfrmMain::setTreeEnabled(bool enabled) {
    MenuVST_->setEnabled(enabled);
}

void TfrmMain::showHeader(const std::string& header, uint32_t colour) {
    currentHeader_ = header;
    ListHeader_->setText(q(header));
    QPalette p = TopPanelLeft_->palette();
    p.setColor(QPalette::Window, colourRef(colour));
    TopPanelLeft_->setPalette(p);
}

int TfrmMain::sortColumn() {
    return model_->sortState().column;
}

void TfrmMain::showRows(const std::vector<Rec_ListNode_Extended>& rows, bool enabled) {
    model_->setRows(rows, enabled);
    PZRList_->setEnabled(enabled);
}

void TfrmMain::showOverviewPage(uint32_t) {
    PageControl_->setCurrentIndex(0);
}

void TfrmMain::showTree(const MenuTree& tree) {
    treeFilling_ = true;
    MenuVST_->clear();
    std::vector<QTreeWidgetItem*> items(size_t(tree.size()), nullptr);
    for (int i = 0; i < tree.size(); ++i) {
        const Rec_MenuNode& n = tree[i];
        QTreeWidgetItem* parent = nullptr;
        if (n.Level == 1)
            for (int j = i - 1; j >= 0 && !parent; --j)
                if (tree[j].Level == 0 && tree[j].CatId == n.CatId) parent = items[size_t(j)];
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(MenuVST_);
        item->setText(0, q(nodeText(n)));
        item->setData(0, kNodeRole, i);
        items[size_t(i)] = item;
    }
    MenuVST_->expandAll();
    treeFilling_ = false;
}

void TfrmMain::selectNode(int node) {
    for (QTreeWidgetItemIterator it(MenuVST_); *it; ++it)
        if ((*it)->data(0, kNodeRole).toInt() == node) MenuVST_->setCurrentItem(*it);
}

void TfrmMain::nodeChanged(int node) {
    for (QTreeWidgetItemIterator it(MenuVST_); *it; ++it)
        if ((*it)->data(0, kNodeRole).toInt() == node)
            (*it)->setText(0, q(nodeText(browser_.tree()[node])));
}

void TfrmMain::onTreeClicked(QTreeWidgetItem* item) {
    if (treeFilling_ || !item) return;
    hideLoadingWindow();
    browser_.clickNode(item->data(0, kNodeRole).toInt());
}

void TfrmMain::showGroups(const std::vector<std::string>& items) {
    GroepenBox_->clear();
    for (const std::string& s : items) GroepenBox_->addItem(q(s));
    if (GroepenBox_->count() > 0) GroepenBox_->setCurrentRow(0);
}

void TfrmMain::quickFiltersChanged() {
    const Settings& s = profile_.settings();
    for (auto& [which, button] : quick_) button->setVisible(quickButtonVisible(s, which));
}

void TfrmMain::quickFilter(QuickButton button, bool rightPress) {
    if (rightPress)
        browser_.quickFilterRightPress(button);
    else
        browser_.quickFilterClick(button);
}

void TfrmMain::onListClicked(const QModelIndex& index, bool doubleClick) {
    const Rec_ListNode_Extended* r = model_->row(index.row());
    if (!r || r->ID == 0) return;
    const int col = index.column();
    if (!doubleClick) {
        if (col == kColTitel && profile_.settings().SingleClick) return openPost(*r);
        if (col == kColWL) {
            watchlist_.AddToDL(std::to_string(r->ID));
            model_->watchlistChanged();
        }
        return;
    }
    if (col == kColTitel) openPost(*r);
    if (col == kColL && !r->Link.empty()) ui_.openUrl(r->Link);
}

void TfrmMain::listPopup(const QPoint& at) {
    const int kind = listKindFromHeader(currentHeader_);
    if (kind == kOrdinaryList) return;
    const QModelIndexList rows = PZRList_->selectionModel()->selectedRows();
    const Rec_ListNode_Extended* focused = model_->row(PZRList_->currentIndex().row());
    QMenu menu(this);
    if (kind == kMyPZRList) {
        // Managing one's own posts arrives with MyPZR; the rule already decides.
        QAction* edit = menu.addAction("Spot bewerken");
        edit->setEnabled(false);
        menu.addAction("Niet langer volgen")->setEnabled(false);
    } else {
        const WatchlistMenuState st =
            watchlistMenuState(int(rows.size()), focused ? focused->FName : std::string());
        QAction* name = menu.addAction("Kopieer bestandsnaam naar klembord");
        name->setEnabled(st.copyFileName);
        QAction* number = menu.addAction("Kopieer PZR nummer naar klembord");
        number->setEnabled(st.copyNumber);
        // Moving and removing come with the watchlist view.
        menu.addAction("Verplaats naar ..")->setEnabled(false);
        menu.addAction("Verwijder geselecteerde spot")->setEnabled(false);
        connect(name, &QAction::triggered, this, [this] { copyFocused(false); });
        connect(number, &QAction::triggered, this, [this] { copyFocused(true); });
    }
    menu.exec(PZRList_->viewport()->mapToGlobal(at));
}

void TfrmMain::copyFocused(bool number) {
    const Rec_ListNode_Extended* r = model_->row(PZRList_->currentIndex().row());
    if (!r || PZRList_->selectionModel()->selectedRows().isEmpty()) return;
    QGuiApplication::clipboard()->setText(number ? QString::number(r->ID) : q(r->FName));
}

void TfrmMain::openPost(const Rec_ListNode_Extended& row) {
    ui_.LiveTekst("warn", "Het openen van spot #" + std::to_string(row.ID) +
                              " komt in een volgende versie van PZR.");
}

void TfrmMain::startWatchlistFlash() {
    DlFlash_->start();
}

void TfrmMain::Crash(const std::string& text) {
    ui_.message(
        "Helaas is er iets mis met het PZR PAP Bannersysteem en moet PZR worden afgesloten. "
        "Herstart PZR. Excuses voor het ongemak.\n\n" +
            text,
        UiPort::Icon::Error);
    ui_.endProgram(1);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Releasing the right button over an ordinary list shows the details page, when its
    // tab is there.
    if (watched == PZRList_->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
        listKindFromHeader(currentHeader_) == kOrdinaryList &&
        PageControl_->isTabVisible(kDetailsPage))
        PageControl_->setCurrentIndex(kDetailsPage);
    // AutoFocus: the list takes the keyboard when the mouse moves over it.
    if (watched == PZRList_->viewport() && event->type() == QEvent::MouseMove &&
        profile_.settings().AutoFocus && PageControl_->currentIndex() == 0 && !PZRList_->hasFocus())
        PZRList_->setFocus();
    return QMainWindow::eventFilter(watched, event);
}

// ---- update ----

void TfrmMain::setUpdateEnabled(bool enabled) {
    action("toolbar.updaten")->setEnabled(enabled);
    action("menu.updaten")->setEnabled(enabled);
}
void TfrmMain::setToolbarEnabled(bool enabled) {
    MenuBar_->setEnabled(enabled);
}
void TfrmMain::startReEnabledTimer() {
    ReEnabled_->start();
}
void TfrmMain::setCaption(const std::string& caption) {
    setWindowTitle(q(caption));
}
void TfrmMain::refreshGroupList() {
    showGroups(browser_.ViewGroups());
}
void TfrmMain::showNewPosts(bool selectFirstNode) {
    browser_.showNewPosts(selectFirstNode);
}

// ---- port hooks ----

void TfrmMain::liveNotice(const std::string& kind, const std::string& message) {
    livePanel_->LiveTekst(kind, message);
}
void TfrmMain::showLoadingWindow(const LoadingState& state) {
    loading_->showState(state);
}
void TfrmMain::hideLoadingWindow() {
    loading_->hide();
}
void TfrmMain::busy(bool on) {
    if (tray_) tray_->setIcon(trayIcons_[on ? 2 : 0]);
    if (on) {
        logoFrame_ = 0;
        logoTimer_->start();
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        logoTimer_->stop();
        PZRLogo_->setPixmap(QPixmap(artPath(programDir_, kLogo.file)));
        setStatusText("   " + language_.Localize("gereedmetdownloaden"));
        QApplication::restoreOverrideCursor();
    }
}
void TfrmMain::browsingEnabled(bool enabled) {
    MenuVST_->setEnabled(enabled);
    PZRList_->setEnabled(enabled && model_->enabled());
    GroepenBox_->setEnabled(enabled);
    Zoeken_->setEnabled(enabled);
    MenuBar_->setEnabled(enabled);
}

}  // namespace pzr
