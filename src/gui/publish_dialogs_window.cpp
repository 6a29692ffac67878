/*
 * Runs the modal dialogs around publishing: PAR requests, block size, deletion and PAR policy.
 * PublishWindows creates each dialog on the stack and blocks in exec() until it closes. The
 * dialogs hold little logic of their own: they collect input, pass it to the client or to helper
 * functions, and the first two close only when the call reports success. The policy dialog
 * differs, as closing it by any route also tries to send its values, with sent_ guarding against a
 * second delivery.
 */
#include "gui/publish_dialogs_window.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "client/client.h"
#include "gui/page_view.h"
#include "gui/qt_helpers.h"

namespace pzr {

// ---- PAR request or offer

ParDialogWindow::ParDialogWindow(Client& client, const ParDialog& dialog, QWidget* parent)
    : QDialog(parent),
      client_(client),
      dialog_(dialog),
      view_(new PageView(QUrl::fromLocalFile(q(dialog.file.string())), false, this)) {
    setObjectName("frmPar");
    setWindowTitle(q(dialog.caption));
    resize(420, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // The page reports a click as a mark and an address. A mark that is not a number becomes 0,
    // since toLongLong returns that on failure. The dialog stays open until follow() returns true.
    connect(view_, &PageView::clicked, this, [this](const QString& mark, const QString& address) {
        const auto n = mark.toLongLong();
        if (client_.parRequests().follow(dialog_, n, address.toStdString())) accept();
    });
    view_->showOwnPage();
}

// ---- Block size

BlockSizeDialog::BlockSizeDialog(Client& client, QWidget* parent)
    : QDialog(parent), client_(client), Edit1_(new QLineEdit("324000", this)) {
    setObjectName("frmBlockSize");
    setWindowTitle("Blocksize");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        "Aangezien de originele poster geen pars heeft \nmeegestuurd en jij de eerste bent die "
        "extra pars \ngaat toevoegen aan deze post, mag jij de \nblocksize bepalen.",
        this);
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Blocksize PAR2 blocks :", this));
    // Limits the length only. Letters can still be typed, so the text goes to sendBlockSize
    // unchecked by this dialog.
    Edit1_->setMaxLength(12);
    row->addWidget(Edit1_);
    layout->addLayout(row);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &BlockSizeDialog::ok);
}

void BlockSizeDialog::ok() {
    // A false result keeps the dialog open with the typed value in place, so the user can correct
    // it.
    if (client_.parRequests().sendBlockSize(Edit1_->text().toStdString())) accept();
}

// ---- Deletion

DeleteReasonDialog::DeleteReasonDialog(Client& client, std::string postId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      client_(client),
      postId_(std::move(postId)),
      box_(new QGroupBox(" Reden voor verwijdering ", this)),
      Memo_(new QPlainTextEdit(box_)) {
    // The window flags passed to the base class ask for a title bar without a close button;
    // "Annuleren" and the Escape key still reject the dialog.
    setObjectName("frmDelete");
    setWindowTitle("Post verwijderen");
    setFixedSize(440, 280);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        "Je hebt aangegeven deze spot te willen verwijderen. Alle ontvangen kudos voor deze spot "
        "zullen teruggestort worden. Geef hieronder een reden op waarom je deze spot wilt "
        "verwijderen. Deze zal voor iedereen zichtbaar zijn.",
        this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    auto* inBox = new QVBoxLayout(box_);
    inBox->addWidget(Memo_);
    layout->addWidget(box_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton("Annuleren", this);
    auto* remove = new QPushButton("Spot verwijderen", this);
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &DeleteReasonDialog::removePost);
    // Typed or pasted, the count follows.
    connect(Memo_, &QPlainTextEdit::textChanged, this,
            [this] { box_->setTitle(q(deleteReasonCaption(Memo_->toPlainText().toStdString()))); });
}

// The text is written back to the memo on both paths, so the box shows the same string that was
// checked and, on success, sent.
void DeleteReasonDialog::removePost() {
    std::string reason = Memo_->toPlainText().toStdString();
    if (const auto problem = deleteReasonProblem(reason)) {
        Memo_->setPlainText(q(reason));
        // Must follow setPlainText: that call fires textChanged, whose handler puts the count
        // caption in the title and would overwrite this one.
        if (*problem == kDeleteReasonMissing) box_->setTitle(" Reden voor verwijdering");
        QMessageBox::warning(this, "PZR", q(*problem));
        return;
    }
    Memo_->setPlainText(q(reason));
    // The dialog closes right after this call without looking at a result.
    client_.ownPosts().remove(postId_, reason);
    accept();
}

// ---- PAR policy

ParPolicyDialog::ParPolicyDialog(Client& client, std::string postId, QWidget* parent)
    : QDialog(parent),
      client_(client),
      postId_(std::move(postId)),
      TrackBar1_(new QSlider(Qt::Horizontal, this)),
      Label2_(new QLabel(this)),
      group_(new QGroupBox("PAR-informatie", this)),
      none_(new QRadioButton("Geen pars", group_)),
      par2_(new QRadioButton("PAR2", group_)),
      blocksLabel_(new QLabel("Aantal blocks :", group_)),
      sizeLabel_(new QLabel("Blocksize", group_)),
      Edit7_(new QLineEdit("0", group_)),
      Edit5_(new QLineEdit("0", group_)) {
    setObjectName("frmBlock");
    setWindowTitle("Parbeleid");
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    TrackBar1_->setObjectName("TrackBar1");
    TrackBar1_->setRange(0, 24);
    TrackBar1_->setTickPosition(QSlider::TicksBelow);
    layout->addWidget(TrackBar1_);
    layout->addWidget(Label2_);
    auto* grid = new QGridLayout(group_);
    grid->addWidget(none_, 0, 0);
    grid->addWidget(par2_, 0, 1);
    grid->addWidget(blocksLabel_, 1, 0);
    grid->addWidget(Edit7_, 1, 1);
    grid->addWidget(sizeLabel_, 2, 0);
    grid->addWidget(Edit5_, 2, 1);
    Edit7_->setObjectName("Edit7");
    Edit7_->setMaxLength(4);
    // The validator restricts typing to 0 to 9999. It does not check text set from code, such as
    // the stored block count further down.
    Edit7_->setValidator(new QIntValidator(0, 9999, Edit7_));
    Edit5_->setObjectName("Edit5");
    Edit5_->setMaxLength(9);
    layout->addWidget(group_);
    auto* apply = new QPushButton("Instellen", this);
    apply->setDefault(true);
    layout->addWidget(apply, 0, Qt::AlignRight);

    // The stored policy is filled in before the signals are connected, so follow() runs once on
    // complete values instead of after each field.
    const ParPolicy start = readParPolicy(client_.requests(), postId_);
    Edit7_->setText(q(start.blocks));
    Edit5_->setText(q(start.blockSize));
    (start.par2 ? par2_ : none_)->setChecked(true);
    follow();
    connect(TrackBar1_, &QSlider::valueChanged, this, &ParPolicyDialog::follow);
    // The two radio buttons share a parent and exclude each other, so choosing either one toggles
    // par2_ and a single connection covers both.
    connect(par2_, &QRadioButton::toggled, this, &ParPolicyDialog::follow);
    connect(Edit7_, &QLineEdit::textChanged, this, &ParPolicyDialog::follow);
    connect(Edit5_, &QLineEdit::textChanged, this, &ParPolicyDialog::follow);
    connect(apply, &QPushButton::clicked, this, &ParPolicyDialog::apply);
}

// The fields are passed on as typed, even while they are hidden because "Geen pars" is chosen.
ParPolicy ParPolicyDialog::policy() const {
    return {par2_->isChecked(), Edit7_->text().toStdString(), Edit5_->text().toStdString(),
            TrackBar1_->value()};
}

// Brings the slider label, the visibility of the PAR2 fields and the group title in line with the
// current input. It may run any number of times, as it changes none of the widgets whose signals
// call it in a way that fires them again.
void ParPolicyDialog::follow() {
    Label2_->setText(q(acceptRequestsLabel(TrackBar1_->value())));
    const bool par2 = par2_->isChecked();
    // The casts give the list one element type; a braced list of labels and line edits would not
    // compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(blocksLabel_), static_cast<QWidget*>(sizeLabel_),
                       static_cast<QWidget*>(Edit7_), static_cast<QWidget*>(Edit5_)})
        w->setVisible(par2);
    group_->setTitle(q(parInfoCaption(policy())));
}

// sent_ becomes true only when setParPolicy succeeds, so a failed attempt can be repeated, while
// later calls after a success do nothing.
bool ParPolicyDialog::send() {
    if (sent_) return true;
    sent_ = setParPolicy(client_.requests(), client_.ui(), postId_, policy());
    return sent_;
}

void ParPolicyDialog::apply() {
    // accept() leads to done(), which calls send() again; sent_ turns that second call into a
    // no-op.
    if (send()) accept();
}

// Accepting and rejecting both end here, so Escape sends the values too. The result of send() is
// not consulted: the dialog closes even if sending failed.
void ParPolicyDialog::done(int result) {
    // Closed without "Instellen": what is set still goes, once.
    send();
    QDialog::done(result);
}

// ---- The dialogs over the main window

void PublishWindows::showParDialog(const ParDialog& dialog) {
    // exec() returns only after the window has closed, so the caller's `dialog` outlives the
    // window that works with it.
    ParDialogWindow window(client_, dialog, parent_);
    window.exec();
}

void PublishWindows::askBlockSize() {
    BlockSizeDialog dialog(client_, parent_);
    dialog.exec();
}

void PublishWindows::askDeleteReason(const std::string& postId) {
    DeleteReasonDialog dialog(client_, postId, parent_);
    dialog.exec();
}

void PublishWindows::editParPolicy(const std::string& postId) {
    ParPolicyDialog dialog(client_, postId, parent_);
    dialog.exec();
}

void PublishWindows::showReceivedKudos(int kudos) {
    QMessageBox::information(parent_, "Je hebt kudos ontvangen !",
                             "Je spot heeft " + QString::number(kudos) + " kudos ontvangen.");
}

}  // namespace pzr
