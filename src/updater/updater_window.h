#pragma once
#include <QDialog>

#include "updater/updater_run.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace pzr {

// "PZR AutoUpdater": the explanation, the status list, the two progress bars and the
// start button "Update PZR".
class UpdaterWindow : public QDialog, public UpdaterView {
    Q_OBJECT
public:
    explicit UpdaterWindow(const std::filesystem::path& programDir, QWidget* parent = nullptr);

    // "Update PZR": the steps from the first; on success the question to start the client.
    void start();
    UpdaterRun& run() { return run_; }
    QTreeWidget* statusView() const { return StatusView_; }
    QPushButton* startButton() const { return start_; }
    QLabel* explanation() const { return Label1_; }
    // Asks whether to start the new client (a test answers for the member).
    std::function<bool()> askStart;

    // UpdaterView
    void addLine(const std::string& time, const std::string& action) override;
    void markLine(bool ok) override;
    void explain(const std::string& text, Tone tone) override;
    void overallProgress(int step) override;
    void downloadProgress(size_t received, size_t total) override;
    void allowRetry(bool allowed) override;

private:
    UpdaterRun run_;
    QLabel* Label1_;
    QTreeWidget* StatusView_;
    QProgressBar* overall_;
    QProgressBar* download_;
    QPushButton* start_;
};

}  // namespace pzr
