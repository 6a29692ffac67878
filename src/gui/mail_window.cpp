/*
 * Shows the received and sent mail in two lists with the opened message below them. The Mail
 * object owns the messages and calls this window through MailView; selecting a row asks it for the
 * page, which the browser pane then shows. Row numbers double as message indexes, so the lists
 * must keep the order of the boxes. After a rebuild or a deletion, openedIndex_ is dropped because
 * it would point at another row.
 */
#include "gui/mail_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/text.h"
#include "client/client.h"
#include "gui/page_view.h"
#include "gui/qt_helpers.h"

namespace pzr {
namespace {

// Builds one of the two lists. The subject column stretches while date and correspondent start at
// 150 pixels, which is why stretching of the last section is switched off.
QTreeWidget* makeList(const char* name, const char* correspondent) {
    auto* list = new QTreeWidget;
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({"Datum", "Onderwerp", correspondent});
    list->header()->setStretchLastSection(false);
    list->header()->resizeSection(0, 150);
    list->header()->resizeSection(2, 150);
    list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    list->setIconSize({16, 16});
    return list;
}

}  // namespace

// Builds the widgets first and attaches itself to the mail last, because showBoxes touches the
// lists, the buttons and the browser pane.
MailWindow::MailWindow(Client& client, const QString& programDir)
    : QWidget(nullptr, Qt::Window), client_(client), states_(programDir, art::kMailStates) {
    setObjectName("Mail");
    setMinimumSize(500, 400);
    resize(780, 560);
    auto* bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Controleer_ = bar->addAction("Controleer", this, [this] { client_.mail().fetch(); });
    Nieuw_ = bar->addAction("Nieuw", this, &MailWindow::newMessage);
    Reageer_ = bar->addAction("Reageer", this, &MailWindow::reply);
    Deleten_ = bar->addAction("Deleten", this, &MailWindow::deleteSelected);
    Reageer_->setEnabled(false);
    Deleten_->setEnabled(false);

    MailBox_ = makeList("MailBox", "Afzender");
    SentBox_ = makeList("SentBox", "Ontvanger");
    // The filter sees Delete and Escape before the lists handle these keys themselves.
    for (QTreeWidget* list : {MailBox_, SentBox_}) list->installEventFilter(this);
    connect(MailBox_, &QTreeWidget::itemSelectionChanged, this, &MailWindow::openInbox);
    connect(SentBox_, &QTreeWidget::itemSelectionChanged, this, &MailWindow::openSentBox);
    // A double click replies under the same condition as the button, so it does nothing while
    // Reageer is disabled.
    connect(MailBox_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Reageer_->isEnabled()) reply();
    });
    PageControl_ = new QTabWidget;
    PageControl_->setObjectName("PageControl");
    PageControl_->addTab(MailBox_, "Ontvangen mail");
    PageControl_->addTab(SentBox_, "Verstuurde mail");
    // Connected after both tabs are in: adding the first tab changes the current index, and
    // resetSelection would then use MailBrowser_ while it is still null.
    connect(PageControl_, &QTabWidget::currentChanged, this, &MailWindow::resetSelection);

    MailBrowser_ = new PageView(
        QUrl::fromLocalFile(q((client.profile().programDir() / "cache" / "mail.html").string())),
        false);
    MailBrowser_->setObjectName("MailBrowser");
    connect(MailBrowser_, &PageView::clicked, this, &MailWindow::linkClicked);

    split_ = new QSplitter(Qt::Vertical);
    split_->addWidget(PageControl_);
    split_->addWidget(MailBrowser_);
    status_ = new QStatusBar;
    status_->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split_, 1);
    layout->addWidget(status_);
    showBrowser(false);
    // Centres the window on the free area of its screen. With 1920 by 1040 free and a window of
    // 780 by 560, the centres are (959, 519) and (389, 279), so it moves to (570, 240).
    if (const QScreen* screen = QWidget::screen())
        move(screen->availableGeometry().center() - rect().center());

    setCaption(client_.mail().caption());
    client_.mail().attachView(this);
    showBoxes();
}

MailWindow::~MailWindow() {
    // The mail outlives this window, so it must not keep a pointer to it.
    client_.mail().attachView(nullptr);
}

// Finds a button by its visible caption, such as "Nieuw"; an unknown caption gives null.
QAction* MailWindow::action(const char* name) const {
    for (QAction* a : {Controleer_, Nieuw_, Reageer_, Deleten_})
        if (a->text() == name) return a;
    return nullptr;
}

void MailWindow::setCaption(const std::string& text) {
    setWindowTitle(q(trim(text)));
}

void MailWindow::setStatus(const std::string& text) {
    status_->showMessage(q(text));
}

void MailWindow::setChecking(bool running) {
    Controleer_->setEnabled(!running);
}

// Rebuilds both lists from the mail's boxes and closes the open message. Rows go in box order, so
// the row number can later be passed back as the message index.
void MailWindow::showBoxes() {
    const Mail& mail = client_.mail();
    for (MailBox which : {MailBox::Inbox, MailBox::Sent}) {
        QTreeWidget* list = which == MailBox::Inbox ? MailBox_ : SentBox_;
        // Without the blocker, clearing a list with a selection would run openInbox or openSentBox
        // in the middle of the rebuild.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const MailMessage& m : mail.box(which)) {
            auto* row = new QTreeWidgetItem(
                list, {q(mailDate(m, which == MailBox::Inbox)), q(m.Subject), q(m.Correspondent)});
            if (which == MailBox::Inbox) {
                row->setIcon(0, states_.cell(m.MailState));
                // The state is kept in the row as well, so openInbox can tell a new message
                // without asking the mail.
                row->setData(0, Qt::UserRole, m.MailState);
                if (m.MailState == 1) {
                    QFont bold = row->font(1);
                    bold.setBold(true);
                    for (int c = 0; c < 3; ++c) row->setFont(c, bold);
                }
            }
        }
    }
    // The old index belongs to the rows just removed. Left in place, it would make openInbox take
    // the new mark off an unrelated row.
    openedIndex_ = -1;
    Reageer_->setEnabled(false);
    Deleten_->setEnabled(false);
    showBrowser(false);
}

void MailWindow::present() {
    show();
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

// Shows or hides the message pane. On showing, the height is halved with the odd pixel going to
// the list: 401 becomes 201 and 200.
void MailWindow::showBrowser(bool shown) {
    MailBrowser_->setVisible(shown);
    if (shown) {
        const int h = split_->height();
        split_->setSizes({(h + 1) / 2, h / 2});
    }
}

MailBox MailWindow::visibleBox() const {
    return PageControl_->currentIndex() == 1 ? MailBox::Sent : MailBox::Inbox;
}

// Gives the selected row numbers in ascending order; they are sorted because selectedItems
// promises no row order.
QList<int> MailWindow::selectedRows(QTreeWidget* list) const {
    QList<int> rows;
    for (QTreeWidgetItem* item : list->selectedItems())
        rows.append(list->indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Runs on each selection change in the inbox. With openedIndex_ at -1, topLevelItem returns null
// and the first step is skipped.
void MailWindow::openInbox() {
    // The "new" mark leaves the list once the reader moves on.
    if (QTreeWidgetItem* last = MailBox_->topLevelItem(openedIndex_);
        last && last->data(0, Qt::UserRole).toInt() == 1) {
        // Changes the row on screen alone: icon, stored state and font. The mail itself is not
        // told here.
        last->setIcon(0, states_.cell(0));
        last->setData(0, Qt::UserRole, 0);
        for (int c = 0; c < 3; ++c) last->setFont(c, MailBox_->font());
    }
    // The current row need not be selected: a Ctrl+click can deselect it. In that case the message
    // pane closes and the buttons go off. With several rows selected, the current one is shown.
    QTreeWidgetItem* current = MailBox_->currentItem();
    const bool selected = current && current->isSelected();
    showBrowser(selected);
    Reageer_->setEnabled(selected);
    Deleten_->setEnabled(selected);
    openedIndex_ = selected ? MailBox_->indexOfTopLevelItem(current) : -1;
    if (selected) showPage(MailBox::Inbox, openedIndex_);
}

// Like openInbox, but sent mail carries no state and cannot be replied to, so Reageer stays
// untouched.
void MailWindow::openSentBox() {
    QTreeWidgetItem* current = SentBox_->currentItem();
    const bool selected = current && current->isSelected();
    showBrowser(selected);
    Deleten_->setEnabled(selected);
    if (selected) showPage(MailBox::Sent, SentBox_->indexOfTopLevelItem(current));
}

// Asks the mail to open the message and then loads the browser's own page. If the mail returns no
// page, the previous page and its mark stay.
void MailWindow::showPage(MailBox which, int index) {
    if (index < 0) return;
    const auto page = client_.mail().openMessage(which, size_t(index));
    if (!page) return;
    // Remembered before the page loads, so that linkClicked can match clicks to this page.
    shownMark_ = QString::number(page->mark);
    MailBrowser_->showOwnPage();
}

// Runs when the tab changes: the buttons act on the visible box, so a selection left in the other
// one must not linger. openedIndex_ stays, so the next inbox selection still clears the mark of
// the message read last.
void MailWindow::resetSelection() {
    for (QTreeWidget* list : {MailBox_, SentBox_}) {
        const QSignalBlocker quiet(list);
        list->clearSelection();
    }
    Reageer_->setEnabled(false);
    Deleten_->setEnabled(false);
    showBrowser(false);
}

void MailWindow::linkClicked(const QString& mark, const QString& address) {
    // A click counts if it carries the mark of the page now shown. One that arrives late from an
    // earlier page, or without a mark, is dropped.
    if (mark.isEmpty() || mark != shownMark_) return;
    if (client_.mail().followLink(address.toStdString())) close();  // the post's page shows
}

void MailWindow::newMessage() {
    Nieuw_->setEnabled(false);  // one editor at a time
    client_.composeMail();
    Nieuw_->setEnabled(true);
}

// Replies to the current inbox row, provided it is selected. The row's icon changes before the
// client is called.
void MailWindow::reply() {
    const int index = MailBox_->indexOfTopLevelItem(MailBox_->currentItem());
    if (index < 0 || !MailBox_->currentItem()->isSelected()) return;
    MailBox_->currentItem()->setIcon(0, states_.cell(2));
    client_.replyToMail(size_t(index));
}

// Deletes the selected rows of the visible box; with nothing selected it does nothing, which also
// covers the Delete key on an empty list.
void MailWindow::deleteSelected() {
    const MailBox which = visibleBox();
    const QList<int> rows = selectedRows(which == MailBox::Inbox ? MailBox_ : SentBox_);
    if (rows.isEmpty()) return;
    Reageer_->setEnabled(false);
    Deleten_->setEnabled(false);
    // Row numbers shift after a deletion, so the remembered one is dropped first.
    openedIndex_ = -1;
    client_.mail().deleteMessages(which, std::vector<size_t>(rows.begin(), rows.end()));
}

// Saves the boxes and hides the window. Ignoring the event keeps Qt from closing it, because the
// same window is shown again next time.
void MailWindow::closeEvent(QCloseEvent* event) {
    client_.mail().saveBoxes();
    hide();
    event->ignore();
}

// Once the window shows, the new mail counts as noticed and the flashing can end.
void MailWindow::showEvent(QShowEvent* event) {
    client_.mail().stopFlashing();
    QWidget::showEvent(event);
}

// Catches Escape when the focused widget is not a list and passes the key up; the lists are
// handled in eventFilter.
void MailWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returning true consumes the key, so the list does not act on it too. Other keys go on to the
// list as usual.
bool MailWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete && (watched == MailBox_ || watched == SentBox_)) {
            deleteSelected();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace pzr
