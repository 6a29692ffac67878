/*
 * Links an update run to the main window: the toolbar and the start-up timer start the update
 * through the client, which reports back through the UpdateView methods. Both timers fire once per
 * start.
 */
#include "gui/update_part.h"

#include <QAction>
#include <QMainWindow>
#include <QTimer>
#include <QToolBar>

#include "client/client.h"
#include "gui/loading_window.h"
#include "gui/main_toolbar.h"

namespace pzr {

UpdatePart::UpdatePart(QMainWindow& window, Client& client, MainToolbar& toolbar,
                       const QString& programDir)
    : QObject(&window), window_(window), client_(client), toolbar_(toolbar) {
    loading_ = new TfrmLoading(&window, programDir);
    StartUpTimer_ = new QTimer(this);
    StartUpTimer_->setSingleShot(true);
    StartUpTimer_->setInterval(1000);
    connect(StartUpTimer_, &QTimer::timeout, this, [this] { client_.startUpdate(); });
    ReEnabled_ = new QTimer(this);
    ReEnabled_->setSingleShot(true);
    ReEnabled_->setInterval(30000);
    connect(ReEnabled_, &QTimer::timeout, this, [this] { client_.update().ReEnabled(); });
    toolbar_.startUpdate = [this] { client_.startUpdate(); };
    // Attached last, when the timers and the loading window exist, since the update may call this
    // view from here on.
    client_.update().attachView(this);
}

// Detaching keeps the update from calling a destroyed view. It uses client_, so the client must
// outlive this object.
UpdatePart::~UpdatePart() {
    client_.update().attachView(nullptr);
}

void UpdatePart::startSoon() {
    StartUpTimer_->start();
}

void UpdatePart::setUpdateEnabled(bool enabled) {
    toolbar_.action("toolbar.updaten")->setEnabled(enabled);
    toolbar_.action("menu.updaten")->setEnabled(enabled);
}
void UpdatePart::setToolbarEnabled(bool enabled) {
    toolbar_.bar()->setEnabled(enabled);
}
void UpdatePart::startReEnabledTimer() {
    ReEnabled_->start();
}
void UpdatePart::setCaption(const std::string& caption) {
    window_.setWindowTitle(QString::fromStdString(caption));
}

}  // namespace pzr
