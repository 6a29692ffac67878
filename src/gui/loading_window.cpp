/*
 * Shows loading progress in a frameless window that stays on top. showState() copies a
 * LoadingState into two labels and a bar and keeps the picture number, and paintEvent() draws the
 * background and that picture beneath the child widgets.
 */
#include "gui/loading_window.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "art_manifest.h"

namespace pzr {

using namespace art;

TfrmLoading::TfrmLoading(QWidget* mainWindow, const QString& programDir)
    : QDialog(mainWindow, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog),
      background_(artPath(programDir, kLoadingBackground.file)),
      progress_(programDir, kLoadingProgress) {
    setObjectName("frmLoading");
    setFixedSize(kLoadingBackground.width, kLoadingBackground.height);
    setCursor(Qt::WaitCursor);
    auto* layout = new QVBoxLayout(this);
    // The top margin keeps the labels clear of the progress picture, which is painted and so
    // unknown to the layout.
    layout->setContentsMargins(16, kLoadingProgress.height + 8, 16, 12);
    Label1_ = new QLabel(this);
    Label1_->setObjectName("Label1");
    Label2_ = new QLabel(this);
    Label2_->setObjectName("Label2");
    for (QLabel* l : {Label1_, Label2_}) {
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet("color: white; background: transparent;");
        l->setTextFormat(Qt::PlainText);
    }
    // One font serves both labels: bold for the first, then regular at 85 percent for the second,
    // so 10 points become 8.5.
    QFont f = Label1_->font();
    f.setBold(true);
    Label1_->setFont(f);
    f.setBold(false);
    f.setPointSizeF(f.pointSizeF() * 0.85);
    Label2_->setFont(f);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(10);
    layout->addWidget(Label1_);
    layout->addWidget(Label2_);
    layout->addStretch(1);
    layout->addWidget(bar_);
}

void TfrmLoading::showState(const LoadingState& s) {
    Label1_->setText(QString::fromStdString(s.line1));
    Label2_->setText(QString::fromStdString(s.line2));
    // The maximum is at least 1, because a range of 0 to 0 turns the bar into a busy indicator.
    // The range goes first, as setValue() ignores values outside it; position 150 of 100 is shown
    // as 100.
    bar_->setRange(0, int(std::max<int64_t>(s.maximum, 1)));
    bar_->setValue(int(std::clamp<int64_t>(s.position, 0, std::max<int64_t>(s.maximum, 1))));
    picture_ = std::clamp(s.picture, 0, 10);
    // Centred on the parent only when it appears, so later states do not move it.
    if (!isVisible()) {
        if (QWidget* p = parentWidget()) move(p->mapToGlobal(p->rect().center()) - rect().center());
        show();
    }
    update();
}

void TfrmLoading::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (background_.isNull())
        p.fillRect(rect(), QColor(0x12, 0x2a, 0x44));
    else
        p.drawPixmap(0, 0, background_);
    progress_.draw(p, QPoint(kLoadingProgressX, kLoadingProgressY), picture_);
}

}  // namespace pzr
