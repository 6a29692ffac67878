/*
 * Runs the tips dialog from opening to deletion. Wistje() decides whether it opens, draws the
 * first tip and greys out the version check action. The buttons then move the position kept in
 * tips_, and showTip() copies heading, counter and text from it to the labels. Closing emits
 * finished(), so closed() passes the state of the check box on to the profile. Deletion follows,
 * and the destructor gives the action its former state back.
 */
#include "gui/tips_window.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "network/hosts.h"
#include "profile/profile.h"

namespace pzr {

TipsWindow* TipsWindow::Wistje(QWidget* mainWindow, Profile& profile, bool forced,
                               QAction* versionCheck) {
    if (!tipsOpenAtStart(forced, profile.settings().ShowDidYouKnow)) return nullptr;
    // bounded(kTipCount) draws from 0 up to kTipCount - 1, so the index fits the list of tips.
    auto* w =
        new TipsWindow(mainWindow, profile, int(QRandomGenerator::global()->bounded(kTipCount)));
    if (versionCheck) {
        // The enabled state is noted before the action is disabled. The other way round the
        // destructor would restore "disabled" and the menu entry would stay grey.
        w->versionCheck_ = versionCheck;
        w->versionCheckWasEnabled_ = versionCheck->isEnabled();
        versionCheck->setEnabled(false);
    }
    w->show();
    return w;
}

TipsWindow::TipsWindow(QWidget* mainWindow, Profile& profile, int index)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      profile_(profile),
      tips_(profile.userName(), tipTexts(serviceHost()), index),
      heading_(new QLabel(this)),
      counter_(new QLabel(this)),
      tip_(new QLabel(this)),
      dontShowAgain_(
          new QCheckBox("Ja, dat wist ik allemaal al. Ik wil je niet meer zien!", this)) {
    setObjectName("frmWistje");
    setWindowTitle("Wist je dat ..");
    // The dialog deletes itself after closing, so a caller may not use the pointer from Wistje()
    // beyond that moment.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    heading_->setObjectName("Heading");
    heading_->setTextFormat(Qt::PlainText);  // the user name is typed by the user
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    counter_->setObjectName("TipNumber");
    counter_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    tip_->setObjectName("TipText");
    tip_->setTextFormat(Qt::PlainText);
    tip_->setWordWrap(true);
    tip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tip_->setTextInteractionFlags(Qt::TextSelectableByMouse);  // addresses can be copied
    dontShowAgain_->setObjectName("DontShowAgain");

    auto* previous = new QPushButton("Vorige tip", this);
    auto* next = new QPushButton("Volgende tip", this);
    auto* close = new QPushButton("Sluiten", this);
    connect(previous, &QPushButton::clicked, this, [this] {
        tips_.previous();
        showTip();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        tips_.next();
        showTip();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Every way out (Sluiten, the title bar, Escape) ends in finished().
    connect(this, &QDialog::finished, this, &TipsWindow::closed);

    auto* top = new QHBoxLayout;
    top->addWidget(heading_, 1);
    top->addWidget(counter_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tip_, 1);
    layout->addWidget(dontShowAgain_);
    layout->addLayout(buttons);
    setFixedSize(460, 230);

    // The labels are still empty here; the first tip is filled in by the same path that the two
    // buttons use.
    showTip();
}

// versionCheck_ is a QPointer: it is null when no action was given or when the action was
// destroyed before this window, and then there is nothing to restore.
TipsWindow::~TipsWindow() {
    // Back as it was: an item without a handler yet stays disabled.
    if (versionCheck_) versionCheck_->setEnabled(versionCheckWasEnabled_);
}

void TipsWindow::showTip() {
    heading_->setText(QString::fromStdString(tips_.heading()));
    counter_->setText(QString::fromStdString(tips_.counter()));
    tip_->setText(QString::fromStdString(tips_.tip()));
}

void TipsWindow::closed() {
    // A profile that cannot be written only means the window opens again next time.
    closeWistje(profile_, dontShowAgain_->isChecked());
}

}  // namespace pzr
