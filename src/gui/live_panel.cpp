/*
 * Slides a notice in and out at the lower right of a page by mirroring a LiveNotice. showNotice()
 * and each timer tick change that state, and follow() then copies its width, visibility and timer
 * to the widgets; a resize of the page calls follow() too.
 */
#include "gui/live_panel.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include "base/files.h"
#include "profile/settings.h"

namespace pzr {

LivePanel::LivePanel(QWidget* page, const Settings& settings)
    : QWidget(page),
      page_(page),
      settings_(settings),
      LivePic_(new QLabel(this)),
      LiveText_(new QLabel(this)),
      PZRLiveTimer_(new QTimer(this)) {
    setObjectName("PZRLivePanel");
    LivePic_->setObjectName("LivePic");
    LiveText_->setObjectName("LiveText");
    // The picture keeps its place while the panel grows from the right: its left part
    // shows first, as the text does.
    LivePic_->setGeometry(0, 0, LiveNotice::kFullWidth, LiveNotice::kHeight);
    LiveText_->setGeometry(30, 10, 150, 75);
    LiveText_->setWordWrap(true);
    LiveText_->setTextFormat(Qt::PlainText);  // messages carry names and titles of others
    LiveText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LiveText_->setAttribute(Qt::WA_TranslucentBackground);
    LiveText_->setFont(QFont("Arial", 8));
    LiveText_->setStyleSheet("color: white; background: transparent;");
    PZRLiveTimer_->setObjectName("PZRLiveTimer");
    connect(PZRLiveTimer_, &QTimer::timeout, this, &LivePanel::DrawPanel);
    page_->installEventFilter(this);
    follow();
}

// A refused notice leaves the panel as it was. Otherwise picture and text are set before follow()
// can show the panel, and raise() lifts it over its siblings on the page.
void LivePanel::showNotice(const std::string& kind, const std::string& message) {
    if (!notice_.showNotice(kind, message, settings_.ShowNotifications)) return;
    LivePic_->setPixmap(
        QPixmap(QString::fromStdString((programDir() / livePicture(kind)).string())));
    LiveText_->setText(QString::fromStdString(message));
    follow();
    raise();
}

void LivePanel::DrawPanel() {
    notice_.DrawPanel();
    follow();
    repaint();
}

bool LivePanel::eventFilter(QObject* watched, QEvent* event) {
    // Anchored to the right and bottom edges of the page area.
    if (watched == page_ && event->type() == QEvent::Resize) follow();
    return QWidget::eventFilter(watched, event);
}

// The left edge moves as the width changes: on a page 800 wide, a notice width of 60 puts it at x
// 740, so the right edge stays put.
void LivePanel::follow() {
    setGeometry(page_->width() - notice_.width(), page_->height() - LiveNotice::kAbovePageBottom,
                notice_.width(), LiveNotice::kHeight);
    setVisible(notice_.visible());
    // The timer is restarted only when the count of starts has changed. Restarting on each call
    // would put off the next tick whenever the page is resized.
    const LiveNotice::Timer& t = notice_.timer();
    if (!t.running) {
        PZRLiveTimer_->stop();
    } else if (t.starts != timerStarts_) {
        PZRLiveTimer_->start(t.interval);
    }
    timerStarts_ = t.starts;
}

}  // namespace pzr
