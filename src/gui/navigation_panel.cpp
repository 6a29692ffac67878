/*
 * Builds the left panel and turns clicks, searches and filter choices into calls on the client and
 * its browser. The view methods work the other way and fill the widgets from data handed to them,
 * without starting a new browse action. Tree items carry only the index of their node in the
 * browser's tree, and the row painter looks the node up by that index at each paint. Collapsing
 * and expanding hide or show the widgets and then move the freed or needed width between the two
 * sides of the splitter.
 */
#include "gui/navigation_panel.h"

#include <QSplitter>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "art_manifest.h"
#include "art_strip.h"
#include "browse/list_text.h"
#include "browse/menu_tree.h"
#include "client/client.h"
#include "gui/post_list.h"
#include "gui/qt_helpers.h"

namespace pzr {

using namespace art;
namespace {

// Item data role for the node's index in the MenuTree. showTree writes it; painting, clicks, the
// popup menu and the node look-ups read it back.
constexpr int kNodeRole = Qt::UserRole + 1;
// Also becomes the panel's minimum after an expand, in place of the 164 the constructor sets.
constexpr int kExpandedWidth = 200;
constexpr int kCollapsedWidth = 35;

// Category tree rows painted over their banner pictures.
class TreeDelegate : public QStyledItemDelegate {
public:
    // Loads one strip for normal rows and one for the selected row. The browser is held by
    // reference and must outlive the delegate.
    TreeDelegate(const QString& dir, const Browser& browser, QObject* parent)
        : QStyledItemDelegate(parent),
          plain_(dir, kTreeImages),
          selected_(dir, kTreeImages2),
          browser_(browser) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int node = index.data(kNodeRole).toInt();
        // The index was stored when the tree was last filled, so it is checked before the
        // browser's present tree is read; a row that fails stays unpainted.
        if (!browser_.tree().valid(node)) return;
        const Rec_MenuNode& n = browser_.tree()[node];
        const bool sel = option.state & QStyle::State_Selected;
        const NodeLook look = nodeLook(n, sel);
        // The view uses one painter for its rows: without save and restore, this row's font and
        // pen would carry over to the next.
        p->save();
        (sel ? selected_ : plain_).draw(*p, option.rect.topLeft(), look.picture);
        QFont f(look.font);
        f.setPointSize(look.size);
        f.setBold(look.bold);
        f.setItalic(look.italic);
        p->setFont(f);
        // kTreeFontColour acts as a marker for the palette's own text colour, so such rows follow
        // the desktop theme; other values are converted as they are.
        p->setPen(look.colour == kTreeFontColour ? option.palette.color(QPalette::Text)
                                                 : colourRef(look.colour));
        p->drawText(option.rect.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    q(nodeText(n)));
        p->restore();
    }
    // The height is fixed at 20 whatever font nodeLook picks, so a larger font does not make a row
    // taller.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {kTreeImages.width, 20};
    }

private:
    ArtStrip plain_, selected_;
    const Browser& browser_;
};

QToolButton* arrowButton(QWidget* parent, const QString& picture, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setIcon(QIcon(picture));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

NavigationPanel::NavigationPanel(Client& client, const QString& programDir, QWidget* parent)
    : QWidget(parent), client_(client), programDir_(programDir) {
    setObjectName("MainPanel");
    setMinimumWidth(164);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(buildSearch());
    v->addWidget(buildQuickFilters());
    buildTree();
    // buildTree only creates MenuVST_, so it has to run before this line. Stretch 3 here against 2
    // for the group list: of 500 spare pixels the tree gets about 300 and the list 200.
    v->addWidget(MenuVST_, 3);

    GroepenBox_ = new QListWidget(this);
    GroepenBox_->setObjectName("GroepenBox");
    // itemClicked comes from the mouse only. Rows made current by showGroups or selectGroup
    // therefore do not open a newsgroup. Clicks are dropped while the list is busy.
    connect(GroepenBox_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!client_.activity().listBusy)
            client_.browser().showNewsgroup(item->text().toStdString());
    });
    v->addWidget(GroepenBox_, 2);

    auto* arrows = new QHBoxLayout;
    Arrow_Left_ = arrowButton(this, artPath(programDir_, kArrowLeft.file), "Paneel inklappen");
    Arrow_Left_->setObjectName("Arrow_Left");
    Arrow_Right_ = arrowButton(this, artPath(programDir_, kArrowRight.file), "Paneel uitklappen");
    Arrow_Right_->setObjectName("Arrow_Right");
    // The panel starts expanded, matching collapsed_ = false; from here on, collapse and expand
    // swap the two arrows.
    Arrow_Right_->hide();
    arrows->addWidget(Arrow_Left_);
    arrows->addWidget(Arrow_Right_);
    arrows->addStretch(1);
    v->addLayout(arrows);
    connect(Arrow_Left_, &QToolButton::clicked, this, &NavigationPanel::collapse);
    connect(Arrow_Right_, &QToolButton::clicked, this, &NavigationPanel::expand);
}

QWidget* NavigationPanel::buildSearch() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    Zoeken_ = new QLineEdit(box);
    Zoeken_->setObjectName("Zoeken");
    // The limit also holds for setSearchText: a longer text is cut to its first 50 characters.
    Zoeken_->setMaxLength(50);
    Zoeken_->setPlaceholderText("Zoeken");
    ZoekButton_ = new QPushButton("Zoek", box);
    ZoekButton_->setObjectName("ZoekButton");
    ZoekButton_->setToolTip("Zoeken !");
    row->addWidget(Zoeken_, 1);
    row->addWidget(ZoekButton_);
    v->addLayout(row);
    // Both radio buttons have the same parent, which is what makes them exclude each other.
    localSearch_ = new QRadioButton("doorzoek lokaal", box);
    localSearch_->setObjectName("Filter1");
    onlineSearch_ = new QRadioButton("doorzoek online", box);
    onlineSearch_->setObjectName("Filter4");
    localSearch_->setToolTip("Zoek naar titels");
    onlineSearch_->setToolTip("Doorzoek de hele PZR database !");
    localSearch_->setChecked(true);
    auto* choices = new QVBoxLayout;
    choices->setSpacing(0);
    choices->addWidget(localSearch_);
    choices->addWidget(onlineSearch_);
    v->addLayout(choices);
    advanced_ = new QLabel("<a href=\"#\">klik voor geavanceerde zoekopdrachten</a>", box);
    advanced_->setObjectName("Label1");
    advanced_->setWordWrap(true);
    v->addWidget(advanced_);
    connect(advanced_, &QLabel::linkActivated, this, [this] {
        // The callback is optional, and calling an empty std::function would throw.
        if (openAdvancedSearch) openAdvancedSearch();
    });
    // Enter and the button share this handler, and the choice is read at the moment of searching.
    // Enter keeps working when the panel is collapsed and the button is hidden.
    auto search = [this] { client_.startQuery(onlineSearch_->isChecked()); };
    connect(Zoeken_, &QLineEdit::returnPressed, this, search);
    connect(ZoekButton_, &QPushButton::clicked, this, search);
    return box;
}

// The three quick-filter pairs; one button of each pair is seen at a time.
QWidget* NavigationPanel::buildQuickFilters() {
    quickPanel_ = new QWidget(this);
    quickPanel_->setObjectName("Panel3");
    auto* row = new QHBoxLayout(quickPanel_);
    row->setContentsMargins(0, 0, 0, 0);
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
        auto* b = new QToolButton(quickPanel_);
        b->setAutoRaise(true);
        b->setIcon(QIcon(artPath(programDir_, qb.picture.file)));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(qb.hint);
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        // Copied by value for the lambdas: the array and the loop variable are gone by the time a
        // button is clicked.
        const QuickButton which = qb.button;
        connect(b, &QToolButton::clicked, this,
                [this, which] { client_.browser().quickFilterClick(which); });
        // The custom policy turns a right click into this signal; no menu opens here, the browser
        // decides what the press does.
        connect(b, &QToolButton::customContextMenuRequested, this,
                [this, which] { client_.browser().quickFilterRightPress(which); });
        // Kept by kind so that quickFiltersChanged can show or hide each button. Until that runs,
        // none of the six is hidden.
        quick_[which] = b;
        row->addWidget(b);
    }
    row->addStretch(1);
    return quickPanel_;
}

void NavigationPanel::buildTree() {
    MenuVST_ = new QTreeWidget(this);
    MenuVST_->setObjectName("MenuVST");
    MenuVST_->setHeaderHidden(true);
    MenuVST_->setIndentation(13);
    // The tree does not take ownership of a delegate, so the tree is also given as its parent to
    // have it deleted.
    MenuVST_->setItemDelegate(new TreeDelegate(programDir_, client_.browser(), MenuVST_));
    MenuVST_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MenuVST_->setCursor(Qt::PointingHandCursor);
    connect(MenuVST_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (treeFilling_ || !item) return;
        client_.browser().clickNode(item->data(0, kNodeRole).toInt());
    });
    MenuVST_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MenuVST_, &QTreeWidget::customContextMenuRequested, this, &NavigationPanel::treePopup);
}

// FilterPopUp: a right click selects the node, then offers edit and delete.
void NavigationPanel::treePopup(const QPoint& at) {
    Browser& browser = client_.browser();
    QTreeWidgetItem* item = MenuVST_->itemAt(at);
    // Stays -1 for a click below the last row. The menu still opens then, with editing available
    // and deleting greyed out.
    int node = -1;
    if (item) {
        MenuVST_->setCurrentItem(item);
        node = item->data(0, kNodeRole).toInt();
        // setCurrentItem does not emit itemClicked, so the browser has to be told separately;
        // clickNode is not run by a right click.
        browser.setSelectedNode(node);
    }
    QMenu menu(this);
    QAction* edit = menu.addAction("Filters bewerken");
    QAction* del = menu.addAction("Filter verwijderen");
    // No caption means the node cannot be deleted; a caption both enables the entry and replaces
    // its text.
    const auto caption = node >= 0 ? browser.filterDeleteCaption(node) : std::nullopt;
    del->setEnabled(caption.has_value());
    if (caption) del->setText(q(*caption));
    // The position is relative to the viewport, not to the tree widget. exec waits for the choice
    // and returns null when the menu is dismissed, which matches neither entry below.
    QAction* chosen = menu.exec(MenuVST_->viewport()->mapToGlobal(at));
    if (chosen == edit && editFilters) editFilters();
    if (chosen == del && caption) browser.deleteFilter(node);
}

std::string NavigationPanel::searchText() {
    return Zoeken_->text().toStdString();
}
void NavigationPanel::setSearchText(const std::string& text) {
    Zoeken_->setText(q(text));
}
void NavigationPanel::clearSearchText() {
    Zoeken_->clear();
}
void NavigationPanel::selectLocalSearch() {
    localSearch_->setChecked(true);
}
void NavigationPanel::setTreeEnabled(bool enabled) {
    MenuVST_->setEnabled(enabled);
}

// Rebuilds the widget from scratch. The tree passed in must number its nodes as the browser's own
// tree does, since painting and clicks use these indexes there.
void NavigationPanel::showTree(const MenuTree& tree) {
    treeFilling_ = true;
    MenuVST_->clear();
    // One slot per node, so a later child can find its parent's item by node index.
    std::vector<QTreeWidgetItem*> items(size_t(tree.size()), nullptr);
    for (int i = 0; i < tree.size(); ++i) {
        const Rec_MenuNode& n = tree[i];
        QTreeWidgetItem* parent = nullptr;
        // Searches back for the nearest Level 0 node with the same CatId, so a parent must come
        // before its children. With nodes (Level 0, Cat 1), (Level 0, Cat 2), (Level 1, Cat 1),
        // the third skips the second and hangs under the first. Without a match the node becomes a
        // top-level row.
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

// Visits the whole tree, since items are not kept by index. An unknown node leaves the selection
// as it was, and no click is reported to the browser.
void NavigationPanel::selectNode(int node) {
    for (QTreeWidgetItemIterator it(MenuVST_); *it; ++it)
        if ((*it)->data(0, kNodeRole).toInt() == node) MenuVST_->setCurrentItem(*it);
}

// The delegate takes its text from the node itself; changing the item's text is what makes the
// view repaint the row.
void NavigationPanel::nodeChanged(int node) {
    for (QTreeWidgetItemIterator it(MenuVST_); *it; ++it)
        if ((*it)->data(0, kNodeRole).toInt() == node)
            (*it)->setText(0, q(nodeText(client_.browser().tree()[node])));
}

void NavigationPanel::showGroups(const std::vector<std::string>& items) {
    GroepenBox_->clear();
    for (const std::string& s : items) GroepenBox_->addItem(q(s));
    // An empty list is left without a current row.
    if (GroepenBox_->count() > 0) GroepenBox_->setCurrentRow(0);
}

void NavigationPanel::selectGroup(const std::string& name) {
    const QList<QListWidgetItem*> found = GroepenBox_->findItems(q(name), Qt::MatchExactly);
    // With duplicate names the first one is taken; without a match the current row stays.
    if (!found.isEmpty()) GroepenBox_->setCurrentItem(found.front());
}

// Buttons made visible while the panel is collapsed stay out of sight, because their parent
// quickPanel_ is hidden.
void NavigationPanel::quickFiltersChanged() {
    const Settings& s = client_.profile().settings();
    for (auto& [which, button] : quick_) button->setVisible(quickButtonVisible(s, which));
}

void NavigationPanel::setBrowsingEnabled(bool enabled) {
    // setTreeEnabled switches this same state, so the later of the two calls wins.
    MenuVST_->setEnabled(enabled);
    GroepenBox_->setEnabled(enabled);
    Zoeken_->setEnabled(enabled);
}

void NavigationPanel::applySettings() {
    // A collapsed panel must not get its group list back; expand reads the setting itself when the
    // time comes.
    if (!collapsed_) GroepenBox_->setVisible(!client_.profile().settings().DisableGroupList);
    quickFiltersChanged();
}

// Collapsed, only the search box and the online choice stay.
void NavigationPanel::collapse() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             localSearch_, ZoekButton_, MenuVST_, GroepenBox_, Arrow_Left_, quickPanel_, advanced_})
        w->hide();
    Arrow_Right_->show();
    // Equal minimum and maximum fix the width, so the splitter handle cannot drag the collapsed
    // panel wider.
    setMinimumWidth(kCollapsedWidth);
    setMaximumWidth(kCollapsedWidth);
    collapsed_ = true;
    giveWidthTo(kCollapsedWidth);
}

// The splitter keeps a child's old share when its maximum shrinks: hand the room over.
void NavigationPanel::giveWidthTo(int width) {
    // Does nothing when the panel is not inside a splitter with a neighbour. The panel has to be
    // the splitter's first child, as sizes[0] is taken to be its width.
    auto* split = qobject_cast<QSplitter*>(parentWidget());
    if (!split || split->count() < 2) return;
    QList<int> sizes = split->sizes();
    int total = 0;
    for (int s : sizes) total += s;
    sizes[0] = width;
    // The total stays the same: {200, 800} becomes {35, 965} on collapse and {200, 800} again on
    // expand.
    sizes[1] = total - width;
    split->setSizes(sizes);
}

void NavigationPanel::expand() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{localSearch_, onlineSearch_, MenuVST_, ZoekButton_,
                                         Arrow_Left_, quickPanel_, advanced_})
        w->show();
    // Kept out of the list above because the settings may have switched the group list off.
    GroepenBox_->setVisible(!client_.profile().settings().DisableGroupList);
    Arrow_Right_->hide();
    // The splitter widens the panel to its new minimum.
    setMinimumWidth(kExpandedWidth);
    // Lifts the fixed width set by collapse, so the user can drag the panel wider again.
    setMaximumWidth(QWIDGETSIZE_MAX);
    collapsed_ = false;
    giveWidthTo(kExpandedWidth);
}

}  // namespace pzr
