#pragma once
#include <QObject>

#include "update/update_run.h"

class QMainWindow;
class QTimer;

namespace pzr {

class Client;
class MainToolbar;
class TfrmLoading;

// The window's side of an update: the "Updaten" button and menu item, the ReEnabled
// and start-up timers, the caption, the toolbar lock and the loading window.
class UpdatePart : public QObject, public UpdateView {
    Q_OBJECT
public:
    UpdatePart(QMainWindow& window, Client& client, MainToolbar& toolbar,
               const QString& programDir);
    ~UpdatePart() override;

    TfrmLoading& loadingWindow() { return *loading_; }
    // The update a second after start-up (`UpdOnStartup`).
    void startSoon();

    // UpdateView
    void setUpdateEnabled(bool enabled) override;
    void setToolbarEnabled(bool enabled) override;
    void startReEnabledTimer() override;
    void setCaption(const std::string& caption) override;

private:
    QMainWindow& window_;
    Client& client_;
    MainToolbar& toolbar_;
    TfrmLoading* loading_ = nullptr;
    QTimer* StartUpTimer_ = nullptr;
    QTimer* ReEnabled_ = nullptr;
};

}  // namespace pzr
