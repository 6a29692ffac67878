/*
 * Lets the member build, order, save and delete filters, with the state held in editor_ and the
 * widgets showing a copy of it. User actions go to editor_ first, and the page is then redrawn
 * from it: fillFilterList() redraws everything, showEditor() the name, tag and values, and
 * showValues() the groups and values alone. Signals are blocked while lists are rebuilt, so
 * filling a widget is not taken for a choice by the member. Changing tabs passes mayLeave(), which
 * can ask about unsaved changes. Rows and tabs are addressed by number and follow the editor's
 * order.
 */
#include "gui/filter_editor_page.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

#include "base/text.h"
#include "browse/filters.h"
#include "gui/qt_helpers.h"
#include "gui/qt_ui_port.h"
#include "profile/language.h"

namespace pzr {
namespace {

constexpr int kIconSize = 16;

// Draws a picture at 1x and 2x so it stays sharp on a high-density screen.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(int(kIconSize * ratio), int(kIconSize * ratio));
        // With the ratio set, the painter keeps working in 16 by 16 units, so one draw function
        // serves both sizes: at 2.0 the pixmap has 32 by 32 pixels but the same coordinates.
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// An arrow up or down; `toEnd` adds the bar of "to the top" / "to the bottom".
QIcon orderIcon(bool up, bool toEnd) {
    return drawnIcon([=](QPainter& p) {
        QColor ink(0x2f, 0x5f, 0x9f);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // y grows downwards. For up the tip is at 3 and the base at 11, with the stem from 11 to
        // 14; for down they are 13 and 5, with the stem from 2 to 5. The end bar lies beyond the
        // tip, at 0.5 or 14.
        const qreal tip = up ? 3 : 13, base = up ? 11 : 5;
        p.drawPolygon(QPolygonF({{8, tip}, {14, base}, {2, base}}));
        p.drawRect(QRectF(6, up ? base : 2, 4, 3));
        if (toEnd) p.drawRect(QRectF(2, up ? 0.5 : 14, 12, 1.5));
    });
}

// The picture in front of every saved filter: a funnel.
QIcon filterIcon() {
    return drawnIcon([](QPainter& p) {
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
        p.setBrush(QColor(0xf2, 0xb1, 0x34));
        p.drawPolygon(QPolygonF({{2.5, 3.5}, {13.5, 3.5}, {9.5, 8.5}, {9.5, 13.5}, {6.5, 12},
                                 {6.5, 8.5}}));
    });
}

// Only looks like a link: a label with plain text has no click signal, so whoever uses it has to
// watch its mouse events. The constructor does that with an event filter.
QLabel* linkLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

}  // namespace

FilterEditorPage::FilterEditorPage(Profile& profile, const Language& language, QWidget* parent)
    : QWidget(parent), editor_(profile, language), language_(language) {
    setObjectName(QStringLiteral("Filterspage"));
    // mayLeave() asks its question through this function. OK alone counts as yes; another answer
    // keeps the current category open.
    confirm = [this](const std::string& question) {
        return QtUiPort(this).showMessage(question, UiPort::Icon::Question,
                                          UiPort::Buttons::OkCancel) == UiPort::Answer::Ok;
    };

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("FilterPC"));
    tabs_->setDrawBase(false);
    // A tab's index is the category number, which chooseTab() relies on. The tabs are added before
    // currentChanged is connected, because adding the first one already emits it.
    for (int cat = 0; cat < kCatCount; ++cat)
        tabs_->addTab(q(FilterEditor::categoryCaption(language, cat)));

    // One set of controls under the tabs, whichever category is chosen.
    auto* sheet = new QFrame(this);
    sheet->setFrameShape(QFrame::StyledPanel);

    categoryLabel_ = new QLabel(sheet);
    categoryLabel_->setObjectName(QStringLiteral("FilterLabel"));
    QFont heading = categoryLabel_->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    categoryLabel_->setFont(heading);

    filterList_ = new QTreeWidget(sheet);
    filterList_->setObjectName(QStringLiteral("Filterview"));
    filterList_->setColumnCount(1);
    filterList_->setRootIsDecorated(false);
    filterList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    filterList_->setSelectionMode(QAbstractItemView::SingleSelection);
    filterList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    filterList_->setIconSize(QSize(kIconSize, kIconSize));
    filterList_->header()->setSectionsClickable(false);
    filterList_->header()->setStretchLastSection(true);
    filterList_->setContextMenuPolicy(Qt::CustomContextMenu);
    filterList_->setMinimumWidth(220);
    filterList_->viewport()->installEventFilter(this);

    // Top to bottom: to the top, up, down, to the bottom.
    const std::array<std::tuple<const char*, FilterEditor::Move, QIcon>, 4> moves = {{
        {"SpeedButton4", FilterEditor::Move::Top, orderIcon(true, true)},
        {"SpeedButton2", FilterEditor::Move::Up, orderIcon(true, false)},
        {"SpeedButton3", FilterEditor::Move::Down, orderIcon(false, false)},
        {"SpeedButton1", FilterEditor::Move::Bottom, orderIcon(false, true)},
    }};
    auto* moveColumn = new QVBoxLayout;
    moveColumn->setSpacing(2);
    for (size_t i = 0; i < moves.size(); ++i) {
        auto [name, where, icon] = moves[i];
        auto* b = new QToolButton(sheet);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(icon);
        b->setIconSize(QSize(kIconSize, kIconSize));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, where] { move(where); });
        moveColumn->addWidget(b);
        moveButtons_[i] = b;
    }
    moveColumn->addStretch();

    wizardLink_ = linkLabel(q(language.Localize("hulpnodigwizard")), sheet);
    wizardLink_->setObjectName(QStringLiteral("Label20"));
    wizardLink_->installEventFilter(this);

    // The editor panel: group buttons beside the value list or the tag field.
    auto* panel = new QFrame(sheet);
    panel->setObjectName(QStringLiteral("FilterPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* groupColumn = new QVBoxLayout;
    groupColumn->setSpacing(2);
    for (int g = 0; g < kGroupCount; ++g) {
        auto* b = new QPushButton(panel);
        b->setObjectName(QStringLiteral("fb_%1").arg(g));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
        connect(b, &QPushButton::clicked, this, [this, g] {
            editor_.chooseGroup(g);
            showValues();
        });
        groupColumn->addWidget(b);
        groupButtons_[g] = b;
    }
    groupColumn->addStretch();

    valueList_ = new QListWidget(panel);
    valueList_->setObjectName(QStringLiteral("FilterLV"));
    valueList_->setContextMenuPolicy(Qt::CustomContextMenu);
    valueList_->setMinimumWidth(200);
    connect(valueList_, &QListWidget::itemChanged, this, &FilterEditorPage::valueChanged);
    connect(valueList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Alles selecteren"), this, [this] {
            editor_.selectAll();
            showValues();
        });
        menu.addAction(QStringLiteral("Alles deselecteren"), this, [this] {
            editor_.deselectAll();
            showValues();
        });
        menu.addAction(QStringLiteral("Huidige selectie omkeren"), this, [this] {
            editor_.invertSelection();
            showValues();
        });
        menu.exec(valueList_->viewport()->mapToGlobal(at));
    });

    auto* tagPage = new QWidget(panel);
    tagLabel_ = new QLabel(QStringLiteral("Tag :"), tagPage);
    tagField_ = new QLineEdit(tagPage);
    tagField_->setObjectName(QStringLiteral("FilterTagEdit"));
    tagField_->setMaxLength(FilterEditor::kMaxTagLength);
    tagField_->installEventFilter(this);
    tagLabel_->setBuddy(tagField_);
    // A paste bypasses the key filter: the editor keeps only what a key could have typed.
    connect(tagField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        editor_.setTag(text.toStdString());
        // setText() does not emit textEdited, so this correction does not come back here. It is
        // skipped when nothing was dropped, because setText() would move the cursor to the end
        // while the member types in the middle.
        if (q(editor_.tag()) != text) tagField_->setText(q(editor_.tag()));
    });
    auto* tagRow = new QHBoxLayout(tagPage);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->addWidget(tagLabel_);
    tagRow->addWidget(tagField_, 1);
    auto* tagColumn = new QVBoxLayout;
    tagColumn->addWidget(tagPage);
    tagColumn->addStretch();
    auto* tagHolder = new QWidget(panel);
    tagHolder->setLayout(tagColumn);

    valueStack_ = new QStackedWidget(panel);
    valueStack_->addWidget(valueList_);
    valueStack_->addWidget(tagHolder);

    auto* saveLabel = new QLabel(QStringLiteral("Opslaan als : "), panel);
    nameField_ = new QLineEdit(panel);
    nameField_->setObjectName(QStringLiteral("FilterSave"));
    saveLabel->setBuddy(nameField_);
    connect(nameField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { editor_.setName(text.toStdString()); });
    connect(nameField_, &QLineEdit::returnPressed, this, &FilterEditorPage::save);
    saveButton_ = new QPushButton(panel);
    saveButton_->setObjectName(QStringLiteral("Button2"));
    connect(saveButton_, &QPushButton::clicked, this, &FilterEditorPage::save);

    auto* panelLayout = new QGridLayout(panel);
    panelLayout->addLayout(groupColumn, 0, 0);
    panelLayout->addWidget(valueStack_, 0, 1, 1, 3);
    panelLayout->addWidget(saveLabel, 1, 0, Qt::AlignRight);
    panelLayout->addWidget(nameField_, 1, 1, 1, 2);
    panelLayout->addWidget(saveButton_, 1, 3);
    panelLayout->setColumnStretch(1, 1);
    panelLayout->setRowStretch(0, 1);

    auto* sheetLayout = new QGridLayout(sheet);
    sheetLayout->addWidget(categoryLabel_, 0, 0, 1, 2);
    sheetLayout->addWidget(filterList_, 1, 0);
    sheetLayout->addLayout(moveColumn, 1, 1);
    sheetLayout->addWidget(wizardLink_, 2, 0, 1, 2, Qt::AlignLeft);
    sheetLayout->addWidget(panel, 0, 2, 3, 1);
    sheetLayout->setColumnStretch(0, 2);
    sheetLayout->setColumnStretch(2, 3);
    sheetLayout->setRowStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    layout->addWidget(sheet, 1);

    connect(tabs_, &QTabBar::currentChanged, this, &FilterEditorPage::chooseTab);
    connect(filterList_, &QTreeWidget::itemSelectionChanged, this,
            &FilterEditorPage::filterSelectionChanged);
    connect(filterList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Nieuw filter"), this, &FilterEditorPage::newFilter);
        QAction* remove = menu.addAction(QStringLiteral("Verwijder filter"), this, [this] {
            if (editor_.deleteSelected()) fillFilterList();
        });
        remove->setEnabled(editor_.selectedFilter().has_value());
        menu.addAction(QStringLiteral("Alles herstellen"), this, [this] {
            editor_.restoreDefaults();
            fillFilterList();
        });
        menu.exec(filterList_->viewport()->mapToGlobal(at));
    });

    fillFilterList();
}

void FilterEditorPage::reload() {
    editor_.reload();
    fillFilterList();
}

// The parts are tested from left to right, so the question appears only when there is something to
// confirm. Without a confirm function the answer is yes.
bool FilterEditorPage::mayLeave() {
    return !editor_.needsConfirmation() || !confirm ||
           confirm(FilterEditor::unsavedChangesQuestion());
}

void FilterEditorPage::chooseTab(int index) {
    if (index == editor_.category()) return;
    if (!mayLeave()) {
        // The tab bar has already switched when this runs. After a refusal it has to be set back
        // to the editor's category, with its signals blocked so that the correction does not count
        // as another choice.
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(editor_.category());
        return;
    }
    editor_.chooseCategory(index);
    fillFilterList();
}

// The whole page from the editor: after a tab change, a save, a delete or a restore.
void FilterEditorPage::fillFilterList() {
    categoryLabel_->setText(q(editor_.categoryCaption()));
    filterList_->setHeaderLabels({q(editor_.listTitle())});
    {
        // Without the block, emptying the list or choosing a row would emit itemSelectionChanged,
        // and filterSelectionChanged() would then start a new filter or reselect one in the editor
        // while the list is half filled.
        QSignalBlocker block(filterList_);
        filterList_->clear();
        static const QIcon icon = filterIcon();
        for (const std::string& name : editor_.filterNames()) {
            auto* item = new QTreeWidgetItem(filterList_, {q(name)});
            item->setIcon(0, icon);
        }
        // Rows are added in the order of filterNames(), so the editor's index is also the row
        // number, as it is for selectFilter(). An empty optional means none, which keeps row 0 a
        // valid choice.
        if (auto selected = editor_.selectedFilter()) {
            filterList_->setCurrentItem(filterList_->topLevelItem(*selected));
        }
    }
    const auto& captions = editor_.groupCaptions();
    for (int g = 0; g < kGroupCount; ++g) {
        groupButtons_[g]->setText(q(captions[g]));
        groupButtons_[g]->setVisible(!captions[g].empty());
    }
    showEditor();
}

// setText() does not emit textEdited, so filling the two fields does not write back into the
// editor.
void FilterEditorPage::showEditor() {
    nameField_->setText(q(editor_.name()));
    tagField_->setText(q(editor_.tag()));
    saveButton_->setText(q(editor_.saveCaption()));
    showValues();
}

void FilterEditorPage::showValues() {
    for (int g = 0; g < kGroupCount; ++g) {
        QFont font = groupButtons_[g]->font();
        font.setBold(g == editor_.group());
        font.setUnderline(g == editor_.group());
        groupButtons_[g]->setFont(font);
    }
    valueStack_->setCurrentIndex(editor_.showsTagField() ? 1 : 0);
    // setFlags() and setCheckState() emit itemChanged on an item already in the list. Unblocked,
    // they would reach valueChanged() and write half built ticks back into the editor.
    QSignalBlocker block(valueList_);
    valueList_->clear();
    for (const GroupValue& v : editor_.values()) {
        auto* item = new QListWidgetItem(q(v.name), valueList_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(v.ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void FilterEditorPage::valueChanged(QListWidgetItem* item) {
    // The tick goes to the editor first and the list is then brought in line with it. The items
    // are updated in place: rebuilding through showValues() would delete the item whose signal is
    // still being delivered.
    editor_.setTicked(valueList_->row(item), item->checkState() == Qt::Checked);
    // Items with the same name follow the one ticked.
    QSignalBlocker block(valueList_);
    const auto& values = editor_.values();
    for (int i = 0; i < valueList_->count() && i < int(values.size()); ++i)
        valueList_->item(i)->setCheckState(values[i].ticked ? Qt::Checked : Qt::Unchecked);
}

void FilterEditorPage::filterSelectionChanged() {
    // An empty selection is a state of its own: the editor is then told to start a new filter. The
    // list itself needs no refill, only the fields beside it.
    const auto selected = filterList_->selectedItems();
    if (selected.isEmpty())
        editor_.newFilter();
    else
        editor_.selectFilter(filterList_->indexOfTopLevelItem(selected.first()));
    showEditor();
}

void FilterEditorPage::newFilter() {
    {
        // Blocked so that clearing does not reach filterSelectionChanged(), which would itself
        // start a new filter; the editor is then told once, below. The current item is cleared as
        // well as the selection, since the tree keeps them apart.
        QSignalBlocker block(filterList_);
        filterList_->clearSelection();
        filterList_->setCurrentItem(nullptr);
    }
    editor_.newFilter();
    showEditor();
    nameField_->setFocus();
}

void FilterEditorPage::save() {
    editor_.setName(nameField_->text().toStdString());
    // After a success the list is filled again, so it shows the names the editor now holds. After
    // a refusal the fields stay as they are, and a message is shown only if the editor gives a
    // reason.
    if (editor_.save())
        fillFilterList();
    else if (!editor_.refusal().empty())
        QMessageBox::warning(this, "PZR", QString::fromStdString(editor_.refusal()));
}

// A move the editor turns down, by returning false, leaves the page untouched. After a successful
// one the refill also puts the selection back on the row the editor now reports.
void FilterEditorPage::move(FilterEditor::Move where) {
    if (editor_.move(where)) fillFilterList();
}

void FilterEditorPage::runWizard() {
    // The function may be unset, and the click then only reloads the page.
    if (startWizard) startWizard();
    reload();
}

bool FilterEditorPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tagField_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Judges the first character only. Backspace gives a control character, which is not
        // printable, and Ctrl+V carries the modifier, so both pass; a printable character the
        // editor refuses is dropped by returning true before the field sees it.
        const QString text = key->text();
        // Only typed characters are judged: editing keys and shortcuts keep working, and
        // a paste is cleaned up after the edit.
        if (!text.isEmpty() && text.front().isPrint() &&
            !(key->modifiers() & Qt::ControlModifier) &&
            !FilterEditor::acceptsTagKey(int(text.front().unicode())))
            return true;
    } else if (watched == wizardLink_ &&
               event->type() == QEvent::MouseButtonRelease) {
        runWizard();
        return true;
    } else if (watched == filterList_->viewport() &&
               event->type() == QEvent::MouseButtonPress) {
        // A click beside every filter leaves nothing selected: a new filter.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The filter sits on the viewport, so the position is already in the coordinates itemAt()
        // expects. The press is not consumed: it goes on to the tree, which selects the filter
        // under the mouse if there is one.
        if (!filterList_->itemAt(mouse->position().toPoint())) newFilter();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace pzr
