/*
 * Builds and runs the modal editor for a comment or a mail, from the given draft to a finished
 * send. The constructor fills the boxes from the draft; draft() reads them back, and the later
 * status texts, the preview and the send work from that copy. Edits restart a timer that writes
 * the preview page to disk and loads it; markup buttons and smileys refresh it at once. submit()
 * passes the draft to the send function and closes the window only on an outcome that says so.
 * EditorWindows::edit() runs one dialog at a time.
 */
#include "gui/editor_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "base/clock.h"
#include "base/files.h"
#include "base/page_text.h"
#include "client/client.h"
#include "gui/page_view.h"
#include "gui/qt_helpers.h"

namespace pzr {
namespace {

std::filesystem::path cacheFolder(Client& client) {
    return client.profile().programDir() / "cache";
}

QUrl localUrl(const std::filesystem::path& file) {
    return QUrl::fromLocalFile(q(file.string()));
}

}  // namespace

// `send` is kept for submit() and may run more than once, since an unsuccessful send can leave the
// dialog open. start_ keeps the fields that have no widget, for draft() to hand back.
EditorDialog::EditorDialog(Client& client, const EditorDraft& draft, EditorWindow::Send send,
                           QWidget* parent)
    : QDialog(parent), client_(client), start_(draft), send_(std::move(send)) {
    setObjectName("TufForum");
    setWindowTitle(q(editorCaption(draft)));
    setMinimumSize(620, 520);
    resize(760, 640);

    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    Edit2 = new QComboBox;
    Edit2->setObjectName("Edit2");
    Edit2->setEditable(true);
    for (const std::string& name : draft.addressBook) Edit2->addItem(q(name));
    Edit2->setCurrentText(q(draft.recipient));
    Edit1 = new QLineEdit(q(draft.subject));
    Edit1->setObjectName("Edit1");
    form->addRow("Aan :", Edit2);
    form->addRow("Onderwerp :", Edit1);
    // The fields exist in comment mode too, only hidden, so draft() can read them without asking
    // for the mode.
    fields->setVisible(draft.mail);

    Memo1 = new QPlainTextEdit(q(draft.quote));
    Memo1->setObjectName("Memo1");
    Memo1->setFixedHeight(96);
    QFont arial("Arial");
    Memo1->setFont(arial);
    QPalette quotePalette = Memo1->palette();
    if (draft.mode == EditorDraft::Mode::Answer) {
        quotePalette.setColor(QPalette::Base, colourRef(16764108));
        quotePalette.setColor(QPalette::Text, Qt::blue);
    } else {
        quotePalette.setColor(QPalette::Base, QColor("#EEEEEE"));
    }
    Memo1->setPalette(quotePalette);

    Memo = new QPlainTextEdit(q(draft.message));
    Memo->setObjectName("Memo");
    Memo->setTabChangesFocus(false);
    Memo->installEventFilter(this);
    // Connected once both boxes hold their first text. textChanged() uses status_ and Timer, which
    // are created further down, so no code in between may change either text.
    for (QPlainTextEdit* box : {Memo1, Memo}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this,
                [this, box](const QPoint& at) { contextMenu(box, at); });
        connect(box, &QPlainTextEdit::textChanged, this, &EditorDialog::textChanged);
    }

    auto* buttons = new QHBoxLayout;
    int n = 1;
    for (const MarkupButton& b : kMarkupButtons) {
        auto* button = new QPushButton(b.label);
        button->setObjectName(QString("Button%1").arg(n == 4 ? 4 : n == 5 ? 7 : n));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, b] { wrapSelection(b.open, b.close); });
        buttons->addWidget(button);
        ++n;
    }
    auto* name = new QPushButton("[ naam ]");
    name->setObjectName("Button8");
    name->setFocusPolicy(Qt::NoFocus);
    connect(name, &QPushButton::clicked, this, &EditorDialog::askNameAndQuote);
    buttons->addWidget(name);
    buttons->addStretch();
    Button5 = new QPushButton("OK");
    Button5->setObjectName("Button5");
    // Buttons in a QDialog react to Enter by default. With both settings off, Enter in the
    // recipient or subject field does not send an unfinished text.
    Button5->setDefault(false);
    Button5->setAutoDefault(false);
    connect(Button5, &QPushButton::clicked, this, &EditorDialog::submit);
    buttons->addWidget(Button5);

    Label3 = new QLabel(kEditorHint);
    Label3->setObjectName("Label3");

    const auto cache = cacheFolder(client_);
    SmilyBrowser = new PageView(localUrl(cache / "images" / "index.html"), false);
    SmilyBrowser->setObjectName("SmilyBrowser");
    SmilyBrowser->setFixedWidth(170);
    connect(SmilyBrowser, &PageView::clicked, this,
            [this](const QString&, const QString& address) { smileyClicked(address); });
    SmilyBrowser->showOwnPage();

    forumPreview = new PageView(localUrl(cache / "preview.html"), true);
    forumPreview->setObjectName("forumPreview");
    connect(forumPreview, &PageView::clicked, this, [this](const QString&, const QString& address) {
        if (isWebAddress(address.toStdString())) client_.ui().openUrl(address.toStdString());
    });

    auto* editing = new QWidget;
    auto* editLayout = new QVBoxLayout(editing);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->addWidget(fields);
    editLayout->addWidget(Memo1);
    editLayout->addLayout(buttons);
    editLayout->addWidget(Memo, 1);
    editLayout->addWidget(Label3);
    auto* top = new QWidget;
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(editing, 1);
    topLayout->addWidget(SmilyBrowser);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(top);
    split->addWidget(forumPreview);
    split->setChildrenCollapsible(false);
    forumPreview->setMinimumHeight(120);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({360, 240});
    status_ = new QStatusBar;
    status_->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addWidget(split, 1);
    layout->addWidget(status_);

    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &EditorDialog::refreshPreview);
    Timer->start(100);
    status_->showMessage(q(editorStatus(draft)));
    Memo->setFocus();
    QTextCursor end = Memo->textCursor();
    end.movePosition(QTextCursor::End);
    Memo->setTextCursor(end);
}

// Starts from a copy of the first draft and replaces just the four parts the member can edit, so
// the mode and the mail flag stay as given. The recipient is trimmed; the other texts are kept as
// typed.
EditorDraft EditorDialog::draft() const {
    EditorDraft d = start_;
    d.quote = Memo1->toPlainText().toStdString();
    d.message = Memo->toPlainText().toStdString();
    d.recipient = Edit2->currentText().trimmed().toStdString();
    d.subject = Edit1->text().toStdString();
    return d;
}

void EditorDialog::textChanged() {
    status_->showMessage(q(editorStatus(draft())));
    // start() on a running timer begins the wait again, so a burst of typing gives one preview:
    // changes at 0 and 300 ms lead to a single refresh at 800 ms.
    Timer->start(500);
}

void EditorDialog::refreshPreview() {
    const auto cache = cacheFolder(client_);
    const PageText page =
        previewPage(draft(), unixNow(),
                    {folderAddress(cache / "images"), client_.profile().settings().ShowEmoticons});
    // A preview that cannot be written leaves the last one.
    if (writeFileAtomic(cache / "preview.html", page.str())) forumPreview->showOwnPage();
}

// Rebuilds the whole text around the selection: with "def" selected in "abc def", from is 4 and to
// is 7, and the tags [b] and [/b] give "abc [b]def[/b]".
void EditorDialog::wrapSelection(const QString& open, const QString& close) {
    QTextCursor cursor = Memo->textCursor();
    if (!cursor.hasSelection()) return;
    const QString text = Memo->toPlainText();
    const int from = cursor.selectionStart(), to = cursor.selectionEnd();
    Memo->setPlainText(text.left(from) + open + text.mid(from, to - from) + close + text.mid(to));
    // setPlainText() resets the cursor and the undo history, so a fresh cursor is taken and moved
    // to the end of the text.
    cursor = Memo->textCursor();
    cursor.movePosition(QTextCursor::End);
    Memo->setTextCursor(cursor);
    Memo->setFocus();
    refreshPreview();
}

void EditorDialog::askNameAndQuote() {
    if (!Memo->textCursor().hasSelection()) return;
    QInputDialog ask(this);
    ask.setObjectName("frmName");
    ask.setWindowTitle("Geef een naam op ..");
    ask.setLabelText("Geef de naam van diegene die je quote :");
    ask.setOkButtonText("OK");
    if (ask.exec() != QDialog::Accepted) return;
    // The name goes into the tag as typed; OK on an empty field gives [quote=].
    wrapSelection("[quote=" + ask.textValue() + "]", "[/quote]");
}

void EditorDialog::smileyClicked(const QString& address) {
    const auto code = smileyCode(address.toStdString());
    if (!code) return;
    Memo->insertPlainText(q(*code));
    refreshPreview();
}

void EditorDialog::submit() {
    if (sending_) return;
    // Stops a second submit() that arrives while send_ is still working, and makes reject() refuse
    // to close the window under it.
    sending_ = true;
    Button5->setEnabled(false);
    // The callbacks let the sender write to the status line and turn the hint red. They capture
    // this, so they are valid only while the dialog lives.
    const SendOutcome outcome =
        send_(draft(), {[this](const std::string& s) { status_->showMessage(q(s)); },
                        [this] { Label3->setStyleSheet("color: red;"); }});
    sending_ = false;
    Button5->setEnabled(true);
    // Outcomes other than these two leave the dialog open with its text, so the member can correct
    // it and try again.
    if (outcome == SendOutcome::Sent) {
        sent_ = true;
        accept();
    } else if (outcome == SendOutcome::Closed) {
        QDialog::reject();
    }
}

void EditorDialog::reject() {
    if (!sending_) QDialog::reject();  // not while a send waits for its answer
}

bool EditorDialog::eventFilter(QObject* watched, QEvent* event) {
    // Beyond the limit only backspace still works, so the member shortens the text.
    if (watched == Memo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Measures the message alone, in a draft without quote, recipient or subject. Keys that
        // carry no text, such as the arrows, still pass, so the member can move to what has to go.
        EditorDraft own;
        own.mode = EditorDraft::Mode::Answer;
        own.message = Memo->toPlainText().toStdString();
        if (draftLength(own) > kMaxEditorLength && key->key() != Qt::Key_Backspace &&
            key->key() != Qt::Key_Escape && !key->text().isEmpty())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void EditorDialog::contextMenu(QPlainTextEdit* box, const QPoint& at) {
    // The menu acts on the own text when it has the focus, else on the quote.
    QPlainTextEdit* target = Memo->hasFocus() ? Memo : Memo1;
    QMenu menu(this);
    connect(menu.addAction("Kopieren"), &QAction::triggered, target, &QPlainTextEdit::copy);
    connect(menu.addAction("Knippen"), &QAction::triggered, target, &QPlainTextEdit::cut);
    connect(menu.addAction("Plakken"), &QAction::triggered, target, &QPlainTextEdit::paste);
    connect(menu.addAction("Scherm wissen"), &QAction::triggered, target, &QPlainTextEdit::clear);
    menu.exec(box->mapToGlobal(at));
}

bool EditorWindows::edit(const EditorDraft& draft, const Send& send) {
    if (open_) return false;  // one editor at a time
    open_ = true;
    EditorDialog dialog(client_, draft, send, parent_);
    // exec() runs its own event loop, so other code can ask for an editor before it returns; open_
    // turns that call away.
    dialog.exec();
    open_ = false;
    return dialog.sent();
}

}  // namespace pzr
