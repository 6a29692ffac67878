/*
 * Builds the page with the post list and turns clicks, menus and settings into calls on the client
 * and the list model. Sorting runs through sortBy, which lets the model choose the direction and
 * then copies it to the header arrow. Column order, widths and sort state travel as a ColumnLayout
 * that belongs to one list kind; shownKind_ says which kind the columns on screen stand for, so it
 * must change only after the old layout has been read. The model, the view and the resize handler
 * share the column numbers, and dateColumnWidth_ feeds that handler as a lower bound.
 */
#include "gui/post_list_part.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>
#include <climits>

#include "base/ini.h"
#include "browse/list_text.h"
#include "client/client.h"
#include "gui/post_list.h"
#include "gui/qt_helpers.h"
#include "gui/watchlist_part.h"

namespace pzr {
namespace {

// Stored widths when a profile has none: the minimum widths, wider for title and poster.
constexpr std::array<int, kPersistedColumns> kDefaultWidths{20, 125, 35, 40,  500,
                                                            20, 200, 35, 100, 100};
// Per column: the narrowest and widest it may be dragged to (0: no limit).
constexpr std::array<int, kListColumns> kMinWidths{20, 125, 35,  40, 200, 20, 100,
                                                   35, 100, 100, 70, 70,  70, 70};
// A 0 entry becomes INT_MAX in the resize handler, not a width of zero.
constexpr std::array<int, kListColumns> kMaxWidths{400, 400, 400, 400, 0,   400, 0,
                                                   400, 400, 400, 400, 400, 400, 400};
// Width of the columns from kPersistedColumns on, which the stored layouts do not cover.
constexpr int kOwnColumnWidth = 70;

}  // namespace

// The panel, the watchlist bar and the list are stacked in that order, and only the list has a
// stretch factor, so it takes the spare height. buildView() has to run before the list is added,
// because it creates PZRList_.
PostListPart::PostListPart(Client& client, const QString& programDir, QWidget* parent)
    : QWidget(parent), client_(client), programDir_(programDir) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    TopPanelLeft_ = new QWidget(this);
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
    watchlistBar_ = new WatchlistPart(client_, this);
    v->addWidget(watchlistBar_);
    buildView();
    v->addWidget(PZRList_, 1);
}

void PostListPart::buildView() {
    // Both callbacks look the data up in the client at the moment of the call, so the model holds
    // no copy of the watchlist or the group table that could go stale.
    model_ = new PostListModel(this);
    model_->context.inWatchlist = [this](int32_t id) { return client_.watchlist().contains(id); };
    model_->context.groupNames = [this](const std::string& g) {
        return groupNamesOf(g, client_.tables().GroupTable);
    };
    PZRList_ = new QTreeView(this);
    PZRList_->setObjectName("PZRList");
    PZRList_->setModel(model_);
    // The delegate gets the model by reference and reads its public fields while painting, so
    // applySettings and switchListKind need to change only the model.
    PZRList_->setItemDelegate(new PostListDelegate(programDir_, *model_, PZRList_));
    PZRList_->setRootIsDecorated(false);
    // The view then measures one row and uses that height for the whole list, instead of asking
    // for a size hint per row.
    PZRList_->setUniformRowHeights(true);
    PZRList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    PZRList_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, Qt reports mouse moves only while a button is held, and the AutoFocus
    // branch of eventFilter would not see plain hovering.
    PZRList_->setMouseTracking(true);
    PZRList_->setCursor(Qt::PointingHandCursor);
    QHeaderView* header = PZRList_->header();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    // Only the arrow is switched on, not the view's own sorting: clicks reach sortBy through
    // sectionClicked, and the arrow has to be set by hand after each change of sort state.
    header->setSortIndicatorShown(true);
    header->setMinimumSectionSize(20);
    QFont lf("Arial");
    lf.setPixelSize(11);
    PZRList_->setFont(lf);
    // kDefaultWidths has entries for the persisted columns only, so the index must be tested
    // before the lookup.
    for (int c = 0; c < kListColumns; ++c)
        PZRList_->setColumnWidth(
            c, c < kPersistedColumns ? kDefaultWidths[size_t(c)] : kOwnColumnWidth);
    // The counter columns start hidden; switchListKind shows them for kMyPZRList.
    for (int c = kColKudos; c <= kColBerichten; ++c) PZRList_->setColumnHidden(c, true);
    // A column dragged past its limits springs back to them.
    connect(header, &QHeaderView::sectionResized, this, [this](int c, int, int width) {
        if (c < 0 || c >= kListColumns) return;
        // The date column has a lower bound that follows the font, so it comes from applySettings
        // and not from the table.
        const int lo = c == kColDatum ? dateColumnWidth_ : kMinWidths[size_t(c)];
        const int hi = kMaxWidths[size_t(c)] > 0 ? kMaxWidths[size_t(c)] : INT_MAX;
        // std::clamp requires its lower bound not to exceed the upper. With a date minimum of 420
        // and a maximum of 400, the upper bound is raised to 420 and the column stays at that
        // width.
        const int clamped = std::clamp(width, lo, std::max(hi, lo));
        // resizeSection fires sectionResized again, but the second pass finds the width already
        // within bounds and stops. A column limited to 400 and dragged to 450 thus takes two
        // passes.
        if (clamped != width) PZRList_->header()->resizeSection(c, clamped);
    });
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { sortBy(column); });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, &PostListPart::headerMenu);
    PZRList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PZRList_, &QTreeView::customContextMenuRequested, this, &PostListPart::listPopup);
    connect(PZRList_, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { onClicked(i, false); });
    connect(PZRList_, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& i) { onClicked(i, true); });
    // Mouse events over the rows go to the viewport and not to the tree view itself, so the filter
    // must sit there.
    PZRList_->viewport()->installEventFilter(this);
}

// PopupMenu1: the sort menu of the header.
void PostListPart::headerMenu(const QPoint& at) {
    QMenu menu(this);
    const std::pair<const char*, int> plain[] = {{"Sorteren op datum", kColDatum},
                                                 {"Sorteren op titel", kColTitel},
                                                 {"Sorteren op spotter", kColAanmelder},
                                                 {"Sorteren op rating", kColRtg},
                                                 {"Sorteren op status", kColS}};
    for (const auto& [caption, column] : plain) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const int c = column;
        connect(menu.addAction(caption), &QAction::triggered, this, [this, c] { sortBy(c); });
    }
    QMenu* sub = menu.addMenu("Sorteren op subcategorie");
    const char* within[] = {"Hierbinnen op datum", "Hierbinnen op subcategorie",
                            "Hierbinnen op titel", "Hierbinnen op poster"};
    // The position in `within` is the stored SortMode value: the third item, "Hierbinnen op
    // titel", stores 2. Reordering the captions would change the meaning of saved profiles.
    for (int mode = 0; mode < 4; ++mode)
        connect(sub->addAction(within[mode]), &QAction::triggered, this, [this, mode] {
            // The mode goes to both the profile, for later sessions, and the model, which must
            // have it before sortBy sorts the rows.
            client_.profile().set(&Settings::SortMode, mode);
            model_->sortMode = mode;
            sortBy(kColCat);
        });
    menu.exec(PZRList_->header()->mapToGlobal(at));
}

// OnGetPopup: ordinary lists have no menu; the watchlist and MyPZR have theirs.
void PostListPart::listPopup(const QPoint& at) {
    const ListKind kind = client_.browser().listKind();
    if (kind == kOrdinaryList) return;
    const QModelIndexList rows = PZRList_->selectionModel()->selectedRows();
    // Null when no row is current, since an invalid index has row -1. Both branches below allow
    // for that.
    const ListRow* focused = model_->row(PZRList_->currentIndex().row());
    QMenu menu(this);
    if (kind == kMyPZRList) {
        if (!focused || focused->ID == 0) return;
        // The actions capture this copy by value, so they need neither the pointer nor an
        // unchanged list.
        const ListRow row = *focused;  // the list is rebuilt under the menu's actions
        QAction* edit = menu.addAction("Spot bewerken");
        edit->setObjectName("Postbewerken1");
        edit->setEnabled(row.Edit);
        connect(edit, &QAction::triggered, this, [this, row] { client_.editOwnPost(row.ID); });
        QAction* status = menu.addAction("Niet langer volgen");
        status->setObjectName("Statuswijzigen1");
        connect(status, &QAction::triggered, this,
                [this, row] { client_.ownPosts().stopFollowing(row); });
        QAction* remove = menu.addAction("Verwijderen");
        remove->setObjectName("Wijzig1");
        connect(remove, &QAction::triggered, this,
                [this, row] { client_.ownPosts().removeAfterAsking(row); });
    } else {
        // The number of selected rows and the focused row's file name decide which items are
        // usable; without a focused row an empty name is passed.
        const WatchlistMenuState st =
            watchlistMenuState(int(rows.size()), focused ? focused->FName : std::string());
        QAction* name = menu.addAction("Kopieer bestandsnaam naar klembord");
        name->setEnabled(st.copyFileName);
        QAction* number = menu.addAction("Kopieer PZR nummer naar klembord");
        number->setEnabled(st.copyNumber);
        std::vector<int32_t> selected;
        for (const QModelIndex& i : rows)
            if (const ListRow* r = model_->row(i.row()); r && r->ID) selected.push_back(r->ID);
        // Moving works on the collected post numbers, so it is offered only when at least one real
        // post is among the selected rows.
        watchlistBar_->addMenuItems(menu, selected, st.moveTo && !selected.empty());
        // The copy items act on the focused row alone, even when several rows are selected.
        connect(name, &QAction::triggered, this, [this] { copyFocused(false); });
        connect(number, &QAction::triggered, this, [this] { copyFocused(true); });
    }
    menu.exec(PZRList_->viewport()->mapToGlobal(at));
}

void PostListPart::copyFocused(bool number) {
    const ListRow* r = model_->row(PZRList_->currentIndex().row());
    // A row can be current without being selected. In that case nothing is copied and the
    // clipboard keeps its content.
    if (!r || PZRList_->selectionModel()->selectedRows().isEmpty()) return;
    QGuiApplication::clipboard()->setText(number ? QString::number(r->ID) : q(r->FName));
}

// A single click opens a title only with the SingleClick setting on, and toggles the mark in the
// watchlist column. A double click opens the title whatever that setting says, or follows the link
// if the post has one. Header and spacer rows, with ID 0, react to neither.
void PostListPart::onClicked(const QModelIndex& index, bool doubleClick) {
    const ListRow* r = model_->row(index.row());
    if (!r || r->ID == 0) return;
    const int col = index.column();
    auto open = [&] { client_.openPost().open(r->ID, false); };
    if (!doubleClick) {
        if (col == kColTitel && client_.profile().settings().SingleClick) return open();
        if (col == kColWL) client_.watchlist().toggle(std::to_string(r->ID));
        return;
    }
    if (col == kColTitel) open();
    if (col == kColL && !r->Link.empty()) client_.ui().openUrl(r->Link);
}

// Changes mode and direction but keeps the sort column. Rows already on screen are not reordered;
// the new state takes effect when showRows or sortBy next runs.
void PostListPart::showSortMode(int mode, bool reversed) {
    model_->sortMode = mode;
    SortState sort = model_->sortState();
    sort.descending = reversed;
    model_->setSortState(sort);
    PZRList_->header()->setSortIndicator(sort.column,
                                         reversed ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void PostListPart::sortBy(int column) {
    // The model must go first: it works out the new direction from the old state, and the arrow is
    // then read back from it.
    model_->sortByColumn(column);
    PZRList_->header()->setSortIndicator(
        column, model_->sortState().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The filter only observes. It hands the event on to the base class, so the view still does its
// own selecting and menu handling.
bool PostListPart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PZRList_->viewport()) {
        // Releasing the right button over an ordinary list shows the details page, when
        // its tab is there.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
            client_.browser().listKind() == kOrdinaryList && showDetails)
            showDetails();
        // AutoFocus: the list takes the keyboard when the mouse moves over it.
        if (event->type() == QEvent::MouseMove && client_.profile().settings().AutoFocus &&
            (!overviewShown || overviewShown()) && !PZRList_->hasFocus())
            PZRList_->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- PostListView

void PostListPart::prepareList(ListKind kind) {
    switchListKind(kind);
}

// The colour becomes visible only because the constructor switched on autoFillBackground for the
// panel.
void PostListPart::showHeader(const std::string& header, uint32_t colour) {
    ListHeader_->setText(q(header));
    QPalette p = TopPanelLeft_->palette();
    p.setColor(QPalette::Window, colourRef(colour));
    TopPanelLeft_->setPalette(p);
}

int PostListPart::sortColumn() {
    return model_->sortState().column;
}

void PostListPart::showRows(const std::vector<ListRow>& rows, bool enabled) {
    // The flag goes to the model as well as the view: the model skips sorting for a disabled list
    // and remembers the flag for setBrowsingEnabled.
    model_->setRows(rows, enabled);
    PZRList_->setEnabled(enabled);
}

void PostListPart::showOverviewPage(uint32_t headerColour) {
    watchlistBar_->hideBar(headerColour);
    // The callback is optional; without one only the bar is hidden.
    if (showOverview) showOverview();
}

void PostListPart::showWatchlistFolders(const std::array<int, 5>& counts, int current) {
    watchlistBar_->showFolders(counts, current);
}

void PostListPart::watchlistMarksChanged() {
    model_->watchlistChanged();
}

void PostListPart::setBrowsingEnabled(bool enabled) {
    // Enabling browsing does not revive a list that was itself shown disabled: after
    // showRows(rows, false), a call with true leaves the view off.
    PZRList_->setEnabled(enabled && model_->enabled());
}

// ---- settings and layouts

void PostListPart::setCaptions(const std::array<QString, kListColumns>& captions) {
    model_->setCaptions(captions);
}

void PostListPart::applySettings(const FontSizes& f) {
    const Settings& s = client_.profile().settings();
    // These fields are only stored here. The rows are not sorted again, so a changed SortMode
    // shows at the next sort.
    model_->context.ratingSetting = s.Rating;
    model_->sortMode = s.SortMode;
    model_->newBold = s.NewBold;
    PZRList_->setColumnHidden(kColRtg, !s.vis3);
    PZRList_->setColumnHidden(kColL, !s.vis5);
    PZRList_->setColumnHidden(kColAanmelder, !s.vis6);
    PZRList_->setColumnHidden(kColBestandsnaam, !s.vis8);
    PZRList_->setColumnHidden(kColNieuwsgroepen, !s.vis9);
    setFontPoints(ListHeader_, f.listHeaderFont);
    watchlistBar_->applySettings(f);
    // The header bar and the column header keep at least 16 pixels, however small the base font
    // is.
    TopPanelLeft_->setFixedHeight(std::max(f.listHeaderPanelHeight, 16));
    setFontPoints(PZRList_, f.postListFont);
    setFontPoints(PZRList_->header(), f.postListHeaderFont);
    PZRList_->header()->setFixedHeight(std::max(f.postListHeaderHeight, 16));

    // Without a user there is no profile to read a layout from, and the columns stay as they are.
    if (client_.profile().hasUser())
        applyLayout(readColumnLayout(IniFile::load(client_.profile().profileFile()), shownKind_,
                                     kDefaultWidths));
    // Last, so a stored layout does not undo it: the date column fits the font.
    dateColumnWidth_ = std::max(f.dateColumnWidth, kMinWidths[kColDatum]);
    // dateColumnWidth_ must be updated before this call, because the resize handler clamps against
    // it. Going from 180 to 140 the other way round would be pushed straight back to 180.
    PZRList_->setColumnWidth(kColDatum, dateColumnWidth_);
}

// position[c] is the place on screen of column c, not the column found at place c; applyLayout
// relies on that direction. Only persisted columns are recorded, and SortDir is 1 for descending,
// 0 for ascending.
ColumnLayout PostListPart::currentLayout() const {
    ColumnLayout l;
    for (int c = 0; c < kPersistedColumns; ++c) {
        l.position[size_t(c)] = PZRList_->header()->visualIndex(c);
        l.width[size_t(c)] = PZRList_->columnWidth(c);
    }
    l.SortCol = model_->sortState().column;
    l.SortDir = model_->sortState().descending ? 1 : 0;
    return l;
}

void PostListPart::applyLayout(const ColumnLayout& l) {
    // A stored width of zero or less keeps the current width; others pass through the resize
    // handler and its limits.
    for (int c = 0; c < kPersistedColumns; ++c)
        if (l.width[size_t(c)] > 0) PZRList_->setColumnWidth(c, l.width[size_t(c)]);
    // Places are filled from left to right, so a move shifts only columns to the right of those
    // already placed. With positions {1, 0, 2}, column 1 is moved to place 0, which pushes column
    // 0 to place 1, where it belongs. visualIndex has to be asked anew each time, as earlier moves
    // change it. A position outside the persisted range matches no place and causes no move.
    for (int visual = 0; visual < kPersistedColumns; ++visual)
        for (int c = 0; c < kPersistedColumns; ++c)
            if (l.position[size_t(c)] == visual)
                PZRList_->header()->moveSection(PZRList_->header()->visualIndex(c), visual);
    // An unusable sort column leaves the current sort state alone. The rows themselves are not
    // sorted here.
    if (l.SortCol >= 0 && l.SortCol < kListColumns)
        model_->setSortState({l.SortCol, l.SortDir == 1});
    PZRList_->header()->setSortIndicator(model_->sortState().column, model_->sortState().descending
                                                                         ? Qt::DescendingOrder
                                                                         : Qt::AscendingOrder);
}

void PostListPart::switchListKind(ListKind kind) {
    // currentLayout() is read while shownKind_ still names the outgoing kind, so the widths are
    // handed over under the right one. If no layout comes back, the columns keep their
    // arrangement.
    if (client_.profile().hasUser())
        if (auto next = switchColumnLayout(client_.profile(), shownKind_, currentLayout(), kind,
                                           kDefaultWidths))
            applyLayout(*next);
    shownKind_ = kind;
    // The watchlist shows the poster and the mark, MyPZR the counters instead.
    const bool own = kind == kMyPZRList;
    // Only ordinary lists follow the vis6 setting; the watchlist shows this column even when it is
    // off.
    PZRList_->setColumnHidden(kColAanmelder,
                              own || (kind == kOrdinaryList && !client_.profile().settings().vis6));
    PZRList_->setColumnHidden(kColWL, own);
    // The watchlist takes several rows at once for its menu; a right click selects.
    PZRList_->setSelectionMode(kind == kWatchlistList ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
    for (int c = kColKudos; c <= kColBerichten; ++c) PZRList_->setColumnHidden(c, !own);
    // The delegate passes this flag to cellFont, so the fonts follow the list kind too.
    model_->ownPostsView = own;
}

// Uses the kind on screen; layouts of other kinds are not touched by this call.
void PostListPart::writeState(IniFile& ini) const {
    writeColumnLayout(ini, shownKind_, currentLayout());
}

}  // namespace pzr
