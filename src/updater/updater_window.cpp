/*
 * Shows an update in a dialog, which is itself the view that its UpdaterRun reports to. The button
 * leads to start(), which runs the whole update on the user-interface thread; the run calls back
 * into the view methods, and some of these process pending events so that the window repaints
 * meanwhile. After an installation the lock is released, the new client is started if wanted, and
 * the dialog closes. After any other result it stays open with the explanation in its label.
 */
#include "updater/updater_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "updater/headless.h"

namespace pzr {
namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// The run receives this view before the constructor body has set up the widgets. That works
// because UpdaterRun's constructor only stores the reference and calls nothing on it until run().
UpdaterWindow::UpdaterWindow(const std::filesystem::path& programDir, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      run_(programDir, *this),
      Label1_(new QLabel(kUpdaterWelcome, this)),
      StatusView_(new QTreeWidget(this)),
      overall_(new QProgressBar(this)),
      download_(new QProgressBar(this)),
      start_(new QPushButton("Update PZR", this)) {
    setWindowTitle("PZR AutoUpdater");
    setFixedSize(640, 420);
    Label1_->setObjectName("Label1");
    Label1_->setWordWrap(true);
    // The label also shows text from the version document, which plain format keeps from being
    // read as markup.
    Label1_->setTextFormat(Qt::PlainText);
    StatusView_->setObjectName("StatusView");
    StatusView_->setHeaderLabels({"Tijdstip", "Actie", "Resultaat"});
    StatusView_->setRootIsDecorated(false);
    StatusView_->setAlternatingRowColors(true);
    StatusView_->header()->setStretchLastSection(false);
    StatusView_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    StatusView_->setColumnWidth(0, 100);
    StatusView_->setColumnWidth(2, 100);
    StatusView_->setStyleSheet("QTreeView::item { border-bottom: 1px solid #dddddd; }");
    // The range equals the number of steps, so a step number serves directly as the bar's value.
    overall_->setRange(0, kUpdaterSteps);
    overall_->setValue(0);
    download_->setRange(0, 100);
    download_->setValue(0);
    start_->setObjectName("Start");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1_);
    layout->addWidget(StatusView_, 1);
    auto* bars = new QGridLayout;
    bars->addWidget(new QLabel("Algemene progressie", this), 0, 0);
    bars->addWidget(overall_, 0, 1);
    bars->addWidget(new QLabel("Download progressie", this), 1, 0);
    bars->addWidget(download_, 1, 1);
    layout->addLayout(bars);
    auto* bottom = new QHBoxLayout;
    auto* version = new QLabel("v1.0", this);
    version->setEnabled(false);
    bottom->addWidget(version);
    bottom->addStretch();
    bottom->addWidget(start_);
    layout->addLayout(bottom);
    connect(start_, &QPushButton::clicked, this, &UpdaterWindow::start);
}

void UpdaterWindow::start() {
    // Disabled first, because events processed during the run could deliver a second click and
    // enter start() again. From here on the run decides through allowRetry() whether the button
    // comes back.
    start_->setEnabled(false);
    StatusView_->clear();
    // Drops the colour that an earlier error or success left on the label.
    Label1_->setStyleSheet({});
    if (run_.run() != UpdaterRun::Result::Installed) return;
    const bool startNow =
        askStart ? askStart()
                 : QMessageBox::question(this, "PZR AutoUpdater", kUpdaterStartQuestion,
                                         QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    // Released only after the question is answered, so the lock still keeps a client out while it
    // is open, and before the start below, since the new client needs it.
    run_.releaseLock();  // the new client takes it
    if (startNow) startDetached(run_.programFile());
    accept();
}

void UpdaterWindow::addLine(const std::string& time, const std::string& action) {
    auto* item = new QTreeWidgetItem(StatusView_, {q(time), q(action), "Bezig.."});
    item->setIcon(2, style()->standardIcon(QStyle::SP_BrowserReload));
    StatusView_->scrollToItem(item);
    QApplication::processEvents();
}

// Applies to the last line, so a line must get its mark before the next is added.
void UpdaterWindow::markLine(bool ok) {
    const int n = StatusView_->topLevelItemCount();
    if (n == 0) return;
    QTreeWidgetItem* item = StatusView_->topLevelItem(n - 1);
    item->setText(2, ok ? "OK" : "FOUT");
    item->setIcon(2, style()->standardIcon(ok ? QStyle::SP_DialogApplyButton
                                              : QStyle::SP_MessageBoxCritical));
    QApplication::processEvents();
}

// Processes no events itself: the new text is painted at the next call that does, or once run()
// has returned to the event loop.
void UpdaterWindow::explain(const std::string& text, Tone tone) {
    Label1_->setText(q(text));
    Label1_->setStyleSheet(tone == Tone::Error     ? "color: #ff0000; font-weight: bold;"
                           : tone == Tone::Success ? "color: #00aa00; font-weight: bold;"
                                                   : "");
}

void UpdaterWindow::overallProgress(int step) {
    overall_->setValue(step);
}

void UpdaterWindow::downloadProgress(size_t received, size_t total) {
    // A total of 0 shows an empty bar, which is also how the run resets it. Multiplying first
    // keeps the fraction: 3 of 12 gives 300 / 12 = 25, where dividing first would give 0.
    download_->setValue(total ? int(received * 100 / total) : 0);
    QApplication::processEvents();
}

void UpdaterWindow::allowRetry(bool allowed) {
    start_->setEnabled(allowed);
}

}  // namespace pzr
