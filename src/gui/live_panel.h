#pragma once
#include <QWidget>
#include <string>

#include "community/live_notice.h"

class QLabel;
class QTimer;

namespace pzr {

struct Settings;

// The live notice panel `PZRLivePanel` at the lower right of the page area: the kind's
// picture `LivePic` behind the label `LiveText`, sliding in, staying five seconds and
// sliding out, driven by the timer `PZRLiveTimer` through LiveNotice.
class LivePanel : public QWidget {
    Q_OBJECT
public:
    // A child of `page` that keeps to its right edge, its top at page height - 125.
    // `settings` (ShowNotifications) must outlive the panel.
    LivePanel(QWidget* page, const Settings& settings);

    // Shows a notice of `kind` ("error", "succes", ...); see LiveNotice::showNotice.
    void showNotice(const std::string& kind, const std::string& message);

    const LiveNotice& notice() const { return notice_; }

public slots:
    // One tick of PZRLiveTimer.
    void DrawPanel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();  // mirrors the state machine: geometry, visibility, timer

    QWidget* page_;
    const Settings& settings_;
    LiveNotice notice_;
    QLabel* LivePic_;
    QLabel* LiveText_;
    QTimer* PZRLiveTimer_;
    unsigned timerStarts_ = 0;
};

}  // namespace pzr
