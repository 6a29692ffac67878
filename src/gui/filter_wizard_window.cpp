/*
 * Draws a step-by-step dialog over a FilterWizard, which holds the answers and decides what comes
 * next. The controls write the user's changes into the wizard; the button calls next(), and
 * showStep() then reads the text, step, caption and errors back. A step's controls sit on one
 * layer widget that is deleted and rebuilt when the step or the value group changes, while the
 * panel, picture, text, button and popup menu stay. values_ and nameError_ point into that layer,
 * so they are usable only while their own step is drawn.
 */
#include "gui/filter_wizard_window.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <map>

#include "gui/qt_helpers.h"
#include "profile/language.h"

namespace pzr {
namespace {

constexpr int kClientWidth = 435;
constexpr int kClientHeight = 251;
constexpr uint32_t kErrorColour = 0x0000AA;  // 0x00BBGGRR: dark red
constexpr uint32_t kSavedColour = 0x00AA00;  // dark green

QFont arial(bool bold = false) {
    QFont font("Arial");
    font.setPointSize(9);
    font.setBold(bold);
    return font;
}

// The explicit show() matters because Qt does not show a child by itself when it is added to a
// parent that is already visible, as happens on steps after the first. In a hidden window it just
// marks the child to appear along with it.
template <class W>
W* place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(x, y, width, height);
    w->show();
    return w;
}

// Starts from the label's own palette so that the other colour roles stay as they were; QLabel
// draws plain text with WindowText.
void colourText(QLabel* label, uint32_t bgr) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colourRef(bgr));
    label->setPalette(palette);
}

}  // namespace

// The pixmap holds twice `size` pixels each way, but its ratio of 2 lets the painter work in
// logical units: for 56 it is 112 by 112 pixels, drawn in coordinates 0 to 56. The ratio has to be
// set before the painter opens.
QPixmap filterWizardPicture(int size) {
    const qreal dpr = 2;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0, QColor(0x0a, 0x2a, 0x66));
    tile.setColorAt(1, QColor(0x0e, 0x9a, 0xa7));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.2, s * 0.2);

    // The funnel: a wide mouth narrowing into a short spout.
    QPainterPath funnel;
    // Points are fractions of the side, so the shape scales with `size`. At 56 the mouth runs from
    // x 8.96 to 42.56 at y 14.56, and the spout from x 22.4 to 29.12 with a slanted end.
    funnel.moveTo(s * 0.16, s * 0.26);
    funnel.lineTo(s * 0.76, s * 0.26);
    funnel.lineTo(s * 0.52, s * 0.54);
    funnel.lineTo(s * 0.52, s * 0.80);
    funnel.lineTo(s * 0.40, s * 0.72);
    funnel.lineTo(s * 0.40, s * 0.54);
    funnel.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(funnel);
    // A translucent band (alpha 70 of 255) over the white, so it has to be drawn after the funnel.
    p.setBrush(QColor(0x0a, 0x2a, 0x66, 70));
    p.drawRect(QRectF(s * 0.22, s * 0.30, s * 0.48, s * 0.04));

    // The sparkle: a four-pointed star in the upper right, with a small twin.
    auto star = [&](QPointF c, qreal r, const QColor& colour) {
        // Each curve uses the centre as its control point, which pulls the side inwards between
        // two tips. The painter still has no pen, so only the fill shows.
        QPainterPath path;
        path.moveTo(c.x(), c.y() - r);
        path.quadTo(c, QPointF(c.x() + r, c.y()));
        path.quadTo(c, QPointF(c.x(), c.y() + r));
        path.quadTo(c, QPointF(c.x() - r, c.y()));
        path.quadTo(c, QPointF(c.x(), c.y() - r));
        p.setBrush(colour);
        p.drawPath(path);
    };
    star(QPointF(s * 0.80, s * 0.50), s * 0.13, QColor(0x5f, 0xe0, 0xcf));
    star(QPointF(s * 0.70, s * 0.70), s * 0.07, Qt::white);
    return pixmap;
}

// Builds the lasting parts, then draws the first step. text_ and next_ take panel_ as their
// parent, so panel_ must stay declared before them in the class: members are initialised in that
// order.
FilterWizardWindow::FilterWizardWindow(Profile& profile, const Language& language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      wizard_(profile, language),
      language_(language),
      panel_(new QWidget(this)),
      text_(new QLabel(panel_)),
      next_(new QPushButton(panel_)),
      popup_(new QMenu(this)) {
    setObjectName("frmWizard");
    setWindowTitle("PZR Filter Wizard");
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    panel_->setObjectName("MainPanel");
    panel_->setGeometry(0, 0, kClientWidth, kClientHeight);

    auto* picture = new QLabel(panel_);
    picture->setObjectName("WizardImage");
    picture->setGeometry(8, 16, 56, 56);
    picture->setPixmap(filterWizardPicture(56));

    text_->setObjectName("WizardText");
    text_->setGeometry(72, 16, 337, 57);
    text_->setFont(arial());
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);  // filter names are typed by the user
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    next_->setObjectName("NextButton");
    next_->setCursor(Qt::PointingHandCursor);
    next_->setDefault(true);
    connect(next_, &QPushButton::clicked, this, &FilterWizardWindow::nextClicked);

    popup_->setObjectName("PopupMenu");
    // The menu actions change the ticks in the wizard alone; refreshValues() then copies them to
    // the rows. The menu outlives any one value list.
    popup_->addAction("Alles selecteren", this, [this] {
        wizard_.tickAll();
        refreshValues();
    });
    popup_->addAction("Selectie ongedaan maken", this, [this] {
        wizard_.untickAll();
        refreshValues();
    });
    popup_->addAction("Selectie omkeren", this, [this] {
        wizard_.invertTicks();
        refreshValues();
    });

    showStep();
}

// Centres the window on its owner's frame, or on the free screen area when it has no parent. This
// runs on each show event, so a window that was moved, hidden and shown again returns to the
// centre.
void FilterWizardWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QRect owner =
        parentWidget() ? parentWidget()->window()->frameGeometry() : screen()->availableGeometry();
    move(owner.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

// After next() the wizard's state alone decides: done closes the dialog as accepted, and a save
// error is shown in a box that blocks until dismissed. Whatever step the wizard then stands on is
// drawn, be it a new one or the same.
void FilterWizardWindow::nextClicked() {
    wizard_.next();
    if (wizard_.done()) {
        accept();
        return;
    }
    if (!wizard_.saveError().empty())
        QMessageBox::warning(this, windowTitle(),
                             "Het filter kon niet worden opgeslagen: " + q(wizard_.saveError()));
    showStep();
}

// Can be called repeatedly: the text, button and name are refreshed on each call, but the controls
// are rebuilt only on a change of step or group. A next() that stays on its step thus keeps the
// controls and their focus.
void FilterWizardWindow::showStep() {
    // The text must be set before heightForWidth() measures it. A needed height of 40 becomes 57,
    // and 130 becomes 100.
    text_->setText(q(wizard_.text()));
    // Only the texts naming a filter grow past three lines, on steps with room below.
    text_->resize(text_->width(), std::clamp(text_->heightForWidth(text_->width()), 57, 100));
    const int step = wizard_.step();
    // GroupValues is one step number used for several groups, so going from group 0 to group 1
    // shows up only in the group. Elsewhere -1 keeps the group from forcing a rebuild.
    const int group = step == FilterWizard::GroupValues ? wizard_.group() : -1;
    if (step != drawnStep_ || group != drawnGroup_) {
        // Every step builds its own controls; the text and the button stay.
        delete stepLayer_;
        // Deleting the layer also deleted the list and the error label. Both pointers are cleared
        // here, and only the builder of the matching step sets them again.
        values_ = nullptr;
        nameError_ = nullptr;
        stepLayer_ = new QWidget(panel_);
        stepLayer_->setGeometry(panel_->rect());
        stepLayer_->show();
        using Build = void (FilterWizardWindow::*)(QWidget*);
        // A step with no entry here gets an empty layer, leaving just the text and the button.
        static const std::map<int, Build> builders = {
            {FilterWizard::ChooseCategory, &FilterWizardWindow::buildCategoryStep},
            {FilterWizard::ChooseFilter, &FilterWizardWindow::buildFilterChoiceStep},
            {FilterWizard::GroupValues, &FilterWizardWindow::buildValuesStep},
            {FilterWizard::Naming, &FilterWizardWindow::buildNamingStep},
            {FilterWizard::Saved, &FilterWizardWindow::buildSavedStep},
        };
        if (auto build = builders.find(step); build != builders.end())
            (this->*build->second)(stepLayer_);
        // The new layer covers the whole panel and starts on top of its siblings; unless lowered
        // it would take the mouse clicks meant for the button.
        stepLayer_->lower();
        drawnStep_ = step;
        drawnGroup_ = group;
    }
    // Also fills the field of a freshly built step. setText() emits textChanged and moves the
    // cursor to the end, so it is skipped when the text already matches.
    if (step == FilterWizard::Naming) {
        // The check trims the name: the field shows what is kept.
        if (auto* field = stepLayer_->findChild<QLineEdit*>("NameEdit");
            field->text() != q(wizard_.name()))
            field->setText(q(wizard_.name()));
        // Set here as well as in the textChanged handler, which does not run when the name stays
        // the same.
        nameError_->setText(q(wizard_.nameError()));
    }
    // On the Saved step the button moves up, since at y 200 it would overlap the saved label,
    // which covers y 187 to 207 and x 17 to 217.
    next_->setGeometry(128, step == FilterWizard::Saved ? 120 : 200, 177, 25);
    refreshButton();
}

void FilterWizardWindow::refreshButton() {
    next_->setText(q(wizard_.buttonCaption()));
    next_->setVisible(wizard_.buttonVisible());
}

// Rows are 20 pixels apart from y 76, so category 5 ends at y 196, just above the button at 200; a
// seventh would run into it.
void FilterWizardWindow::buildCategoryStep(QWidget* layer) {
    const auto names = wizard_.categoryNames();
    for (int cat = 0; cat < int(names.size()); ++cat) {
        auto* radio =
            place(new QRadioButton(q(names[cat]), layer),
                  ("Category" + std::to_string(cat)).c_str(), 168, 76 + 20 * cat, 160, 20);
        radio->setFont(arial());
        radio->setCursor(Qt::PointingHandCursor);
        radio->setChecked(wizard_.category() == cat);
        // clicked comes from the user's choice, whereas toggled would also fire for setChecked()
        // and for the radio button that goes off.
        connect(radio, &QRadioButton::clicked, this, [this, cat] {
            wizard_.chooseCategory(cat);
            refreshButton();
        });
    }
}

void FilterWizardWindow::buildFilterChoiceStep(QWidget* layer) {
    auto* existing = place(new QRadioButton(layer), "ExistingFilter", 100, 86, 98, 20);
    auto* list = place(new QComboBox(layer), "FilterList", 200, 84, 200, 22);
    auto* fresh = place(new QRadioButton(layer), "NewFilter", 100, 106, 200, 20);
    existing->setText(q(language_.Localize("bestaandfilter")));
    fresh->setText(q(language_.Localize("nieuwfilteraanmaken")));
    existing->setFont(arial());
    fresh->setFont(arial());
    for (const std::string& name : wizard_.existingFilters()) list->addItem(q(name));
    list->setFont(arial());
    list->setEditable(false);
    list->setCurrentIndex(wizard_.chosenFilter());
    // With no filters to pick from, the radio button and its list are greyed out, which leaves the
    // new filter as the one choice.
    existing->setEnabled(!wizard_.existingFilters().empty());
    list->setEnabled(!wizard_.existingFilters().empty());
    existing->setChecked(wizard_.editsExisting());
    fresh->setChecked(!wizard_.editsExisting());
    // activated fires for a pick by the user, even of the row already shown, and not for
    // setCurrentIndex(). Picking a filter implies editing it, so the radio button follows.
    connect(list, &QComboBox::activated, this, [this, existing](int index) {
        wizard_.chooseFilter(index);
        existing->setChecked(true);
    });
    // One connection serves both radio buttons: they share a parent and exclude each other, so
    // choosing the new filter switches this one off and passes false. It is made after the initial
    // setChecked() calls, which therefore do not write back to the wizard.
    connect(existing, &QRadioButton::toggled, this,
            [this](bool on) { wizard_.chooseEditExisting(on); });
}

void FilterWizardWindow::buildValuesStep(QWidget* layer) {
    values_ = place(new QListWidget(layer), "ValueList", 100, 90, 300, 100);
    values_->setFont(arial());
    values_->setCursor(Qt::PointingHandCursor);
    values_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows are added in the order of values(), so a row number doubles as the index passed to
    // toggleTicked().
    for (const GroupValue& v : wizard_.values()) {
        auto* item = new QListWidgetItem(q(v.name), values_);
        // The row toggles as a whole (click or space), so the view must not toggle it too.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    refreshValues();
    connect(values_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        wizard_.toggleTicked(values_->row(item));
        refreshValues();
    });
    connect(values_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(values_->viewport()->mapToGlobal(at)); });
    values_->installEventFilter(this);
}

// Space toggles the current row. Returning true keeps the key from the list's own handling;
// currentRow() is -1 when no row is current.
bool FilterWizardWindow::eventFilter(QObject* watched, QEvent* event) {
    if (values_ && watched == values_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && values_->currentRow() >= 0) {
        wizard_.toggleTicked(values_->currentRow());
        refreshValues();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Copies the ticks from the wizard, which owns them, to the rows. The rows must belong to the
// wizard's current group, so a caller that steps the wizard itself has to call showStep() before
// this runs.
void FilterWizardWindow::refreshValues() {
    if (!values_) return;
    for (int row = 0; row < values_->count(); ++row)
        values_->item(row)->setCheckState(wizard_.values()[row].ticked ? Qt::Checked
                                                                       : Qt::Unchecked);
}

void FilterWizardWindow::buildNamingStep(QWidget* layer) {
    auto* label = place(new QLabel(layer), "NameLabel", 100, 102, 45, 20);
    label->setText(q(language_.Localize("naam")));
    label->setFont(arial());
    auto* field = place(new QLineEdit(layer), "NameEdit", 147, 100, 200, 23);
    field->setFont(arial());
    nameError_ = place(new QLabel(layer), "NameError", 107, 135, 300, 20);
    nameError_->setFont(arial(true));
    colourText(nameError_, kErrorColour);
    // Each edit goes to the wizard first, and the error and button are then read back. showStep()
    // fills the field once this is connected, so a stored name takes the same path.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
        wizard_.setName(text.toStdString());
        nameError_->setText(q(wizard_.nameError()));
        refreshButton();
    });
    // Queued: the step the click leads to replaces this field, which must not go while
    // it is still sending the signal.
    connect(field, &QLineEdit::returnPressed, next_, &QPushButton::click, Qt::QueuedConnection);
    field->setFocus();
}

// Only a confirmation label; showStep() supplies the text and the raised button.
void FilterWizardWindow::buildSavedStep(QWidget* layer) {
    auto* saved = place(new QLabel(layer), "SavedLabel", 17, 187, 200, 20);
    saved->setText(q(language_.Localize("opgeslagen")));
    saved->setFont(arial(true));
    colourText(saved, kSavedColour);
}

}  // namespace pzr
