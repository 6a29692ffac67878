#pragma once
#include <QDialog>

#include "art_strip.h"
#include "port/ui_port.h"

class QLabel;
class QProgressBar;

namespace pzr {

// The loading window: borderless, on top, centred on the main window, a background
// picture, two lines, a progress bar and one of eleven progress pictures.
class TfrmLoading : public QDialog {
    Q_OBJECT
public:
    TfrmLoading(QWidget* mainWindow, const QString& programDir);
    void showState(const LoadingState& state);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap background_;
    art::ArtStrip progress_;
    int picture_ = 0;
    QLabel* Label1_;
    QLabel* Label2_;
    QProgressBar* bar_;
};

}  // namespace pzr
