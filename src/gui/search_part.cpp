/*
 * Provides the advanced-search window and the member-search dialog, and the part that opens them.
 * The advanced window keeps no search state of its own beyond the text being typed: its controls
 * hand each change to the core's search object, and its tree, choices and status line are redrawn
 * from that object. Tree items and core nodes are matched by node index, so the tree has to be
 * built before anything is shown in it. The member dialog simply passes a name to the client.
 */
#include "gui/search_part.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/client.h"
#include "gui/main_toolbar.h"
#include "gui/navigation_panel.h"
#include "gui/qt_helpers.h"
#include "search/advanced_search.h"

namespace pzr {
namespace {

// Item data under this role holds the index of the item's node in the core's tree.
constexpr int kNodeRole = Qt::UserRole + 1;

// The id is what the group reports on a click and what finds the button again in showChoices, so
// it has to match the core's value. The button gets its parent through the layout.
QRadioButton* addChoice(QButtonGroup* group, QLayout* layout, const char* text, int id) {
    auto* b = new QRadioButton(text);
    group->addButton(b, id);
    layout->addWidget(b);
    return b;
}

}  // namespace

AdvancedSearchWindow::AdvancedSearchWindow(AdvancedSearch& search, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint), search_(search) {
    setObjectName("frmAdvSearch");
    setWindowTitle("Geavanceerd zoeken");
    setMinimumSize(435, 511);
    auto* v = new QVBoxLayout(this);

    v->addWidget(new QLabel("Zoeken naar"));
    SearchQuery_ = new QLineEdit;
    SearchQuery_->setObjectName("SearchQuery");
    v->addWidget(SearchQuery_);
    mode_ = new QButtonGroup(this);
    auto* modes = new QHBoxLayout;
    addChoice(mode_, modes, "zoek alle woorden (AND)", 0);
    addChoice(mode_, modes, "zoek elk woord (OR)", 1);
    v->addLayout(modes);

    auto* in = new QGroupBox("Zoeken in");
    auto* fields = new QHBoxLayout(in);
    field_ = new QButtonGroup(this);
    addChoice(field_, fields, "in titel", int(SearchField::Title));
    addChoice(field_, fields, "in naam spotter", int(SearchField::Poster));
    addChoice(field_, fields, "in tags", int(SearchField::Tag));
    addChoice(field_, fields, "in bestandsnaam", int(SearchField::FName));
    v->addWidget(in);

    auto* cats = new QGroupBox("Categoriefilters (rechtermuis voor opties)");
    auto* catsLayout = new QVBoxLayout(cats);
    tree_ = new QTreeWidget;
    tree_->setObjectName("CatTree");
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    catsLayout->addWidget(tree_);
    v->addWidget(cats, 1);

    auto* limit = new QHBoxLayout;
    limit->addWidget(new QLabel("beperk tot aanmeldingen van afgelopen"));
    timeWindow_ = new QComboBox;
    timeWindow_->setObjectName("TimeWindow");
    // Entries keep the order of the table, because the combo box index itself is passed to the
    // core as the time window.
    for (const TimeWindow& w : kTimeWindows) timeWindow_->addItem(w.label);
    limit->addWidget(timeWindow_, 1);
    v->addLayout(limit);

    StatusText_ = new QLabel;
    StatusText_->setObjectName("StatusText");
    StatusText_->setWordWrap(true);
    QFont bold = StatusText_->font();
    bold.setBold(true);
    StatusText_->setFont(bold);
    v->addWidget(StatusText_);

    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton("herstellen");
    reset->setObjectName("Button2");
    auto* run = new QPushButton("zoeken");
    run->setObjectName("Button1");
    run->setDefault(true);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(run);
    v->addLayout(buttons);

    // The tree comes first, since showChoices also refreshes its items. The status is drawn once
    // by hand because the listener only hears later changes.
    buildTree();
    showChoices();
    showStatus();
    statusFollowed_ = search_.statusChanged.listen([this] { showStatus(); });

    auto runWithWords = [this] {
        search_.setWords(SearchQuery_->text().toStdString());
        search_.run();
    };
    connect(SearchQuery_, &QLineEdit::returnPressed, this, runWithWords);
    connect(run, &QPushButton::clicked, this, runWithWords);
    connect(reset, &QPushButton::clicked, this, [this] {
        // The core goes back to its defaults first; showChoices then copies them into the
        // controls, replacing any text typed but not yet run.
        search_.reset();
        showChoices();
    });
    // Every other change runs the search with the words as they stand.
    connect(mode_, &QButtonGroup::idClicked, this, [this](int id) {
        // Typing alone doesn't reach the core, so each handler hands over the current text before
        // making its own change.
        search_.setWords(SearchQuery_->text().toStdString());
        search_.setAnyWord(id == 1);
    });
    connect(field_, &QButtonGroup::idClicked, this, [this](int id) {
        search_.setWords(SearchQuery_->text().toStdString());
        search_.setField(SearchField(id));
    });
    connect(timeWindow_, &QComboBox::activated, this, [this](int index) {
        search_.setWords(SearchQuery_->text().toStdString());
        search_.setTimeWindow(index);
    });
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const int node = item->data(0, kNodeRole).toInt();
        // Clicks on group items arrive here as well; only values can be ticked.
        if (!search_.nodes()[size_t(node)].isValue()) return;
        search_.setWords(SearchQuery_->text().toStdString());
        search_.toggle(node);
        tree_->clearSelection();
        // The ticks are rewritten from the core, so a click on the check box, which Qt flips
        // itself, ends in the same state as a click on the text.
        showTree();
    });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this,
            &AdvancedSearchWindow::treePopup);
}

void AdvancedSearchWindow::buildTree() {
    // One slot per node, filled during the walk below. showTree uses every slot without a null
    // check, so each node must be reachable from a root.
    items_.assign(search_.nodes().size(), nullptr);
    // A named std::function lets the lambda call itself for the children; a null parent makes a
    // top-level item.
    std::function<void(int, QTreeWidgetItem*)> add = [&](int node, QTreeWidgetItem* parent) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setData(0, kNodeRole, node);
        items_[size_t(node)] = item;
        for (int child : search_.nodes()[size_t(node)].children) add(child, item);
    };
    for (int root : search_.roots()) {
        add(root, nullptr);
        items_[size_t(root)]->setExpanded(true);
    }
    showTree();
    tree_->scrollToTop();
}

void AdvancedSearchWindow::showTree() {
    for (size_t i = 0; i < items_.size(); ++i) {
        const AdvancedTreeNode& n = search_.nodes()[i];
        items_[i]->setText(0, q(search_.nodeText(int(i))));
        // Groups never get a check state and so show no box. A value must have a parent node, as
        // its index is used below.
        if (n.isValue()) items_[i]->setCheckState(0, n.ticked ? Qt::Checked : Qt::Unchecked);
        // A group with ticked values stays open, so what narrows the search is seen.
        if (n.isValue() && n.ticked) items_[size_t(n.parent)]->setExpanded(true);
    }
}

void AdvancedSearchWindow::showChoices() {
    const AdvancedChoice& c = search_.choice();
    // Setting controls from code emits neither returnPressed, idClicked nor activated, so this
    // refresh doesn't start a search through the handlers.
    SearchQuery_->setText(q(c.words));
    mode_->button(c.anyWord ? 1 : 0)->setChecked(true);
    field_->button(int(c.field))->setChecked(true);
    timeWindow_->setCurrentIndex(c.timeWindow);
    showTree();
}

void AdvancedSearchWindow::showStatus() {
    StatusText_->setText(q(search_.status()));
    QPalette p = StatusText_->palette();
    // The core keeps red in the lowest byte: 0x000000FF becomes pure red here.
    p.setColor(QPalette::WindowText, colourRef(search_.statusColour()));
    StatusText_->setPalette(p);
    StatusText_->repaint();  // the busy text shows while the search runs
}

void AdvancedSearchWindow::treePopup(const QPoint& at) {
    QTreeWidgetItem* item = tree_->currentItem();
    // Without a selected item the node is -1, which makes onValue false and is never used as an
    // index.
    const int node = item && item->isSelected() ? item->data(0, kNodeRole).toInt() : -1;
    const bool onValue = node >= 0 && search_.nodes()[size_t(node)].isValue();
    search_.setWords(SearchQuery_->text().toStdString());
    // The search runs before the menu opens, so typed words take effect even if the menu is then
    // dismissed.
    search_.run();
    QMenu menu;
    using Change = AdvancedSearch::GroupChange;
    const std::pair<const char*, Change> items[] = {
        {"selectie omdraaien", Change::Invert},
        {onValue ? "(lokaal) alles deselecteren" : "alles deselecteren", Change::UntickAll},
        {onValue ? "(lokaal) alles selecteren" : "alles selecteren", Change::TickAll}};
    for (const auto& [text, change] : items) {
        QAction* a = menu.addAction(text);
        // Off a value the entries are still listed but greyed out, so changeGroup is only called
        // with the index of a value.
        a->setEnabled(onValue);
        // The copy in the capture is needed because C++17 doesn't allow a structured binding to be
        // captured by name.
        connect(a, &QAction::triggered, this, [this, node, change = change] {
            search_.changeGroup(node, change);
            showTree();
        });
    }
    // The position is relative to the tree's viewport, not to the tree widget. The call blocks
    // until the menu closes, which keeps the local menu alive for its actions.
    menu.exec(tree_->viewport()->mapToGlobal(at));
}

void AdvancedSearchWindow::showOverMainWindow() {
    if (QWidget* main = parentWidget()) {
        // The size must be settled before the centre is computed. A main window at (100,100) of
        // 1000x800 has its centre at (599,499); a 435x511 dialog has its own at (217,255), so it
        // moves to (382,244). This happens at each opening, so an earlier position is not kept.
        adjustSize();
        move(main->geometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

MemberSearchDialog::MemberSearchDialog(Client& client, QWidget* parent) : QDialog(parent) {
    setObjectName("frmSearch");
    setWindowTitle("Zoek naar een gebruiker ..");
    auto* row = new QHBoxLayout(this);
    auto* name = new QLineEdit;
    name->setObjectName("ZoekEdit");
    auto* go = new QPushButton("Zoeken");
    go->setObjectName("ZoekButton");
    // As the default button it also answers Enter in the name field, so that key needs no
    // connection of its own.
    go->setDefault(true);
    row->addWidget(name, 1);
    row->addWidget(go);
    connect(go, &QPushButton::clicked, this,
            [&client, name] { client.searchMember(name->text().toStdString()); });
}

SearchPart::SearchPart(QWidget& window, Client& client, NavigationPanel& navigation,
                       MainToolbar& toolbar)
    : QObject(&window),
      advanced_(new AdvancedSearchWindow(client.advancedSearch(), &window)),
      memberSearch_(new MemberSearchDialog(client, &window)) {
    // Both openers reuse the one window made above, so its choices survive closing and reopening.
    navigation.openAdvancedSearch = [this] { advanced_->showOverMainWindow(); };
    QAction* users = toolbar.action("menu.usersearch");
    users->setEnabled(true);
    connect(users, &QAction::triggered, this, [this] {
        memberSearch_->show();
        memberSearch_->raise();
    });
}

// Its windows belong to the main window (they open over it) but use the client: they go
// with this part.
SearchPart::~SearchPart() {
    // Deleting a dialog also removes it from the main window's children, so the window won't
    // delete it again. These are plain pointers: nothing else may delete the dialogs earlier.
    delete advanced_;
    delete memberSearch_;
}

}  // namespace pzr
