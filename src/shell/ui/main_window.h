/*
 * Declares the main window, which holds the profile, post store, cache tables and request layer as
 * members and lends out some of them by reference. It is also the target for links handed over by
 * later starts: onHandOff receives them, and the HandOffTarget methods raise the window and change
 * the search box and current list.
 */
#pragma once
#include <QMainWindow>
#include <memory>

#include "protocol/request_layer.h"
#include "shell/entry.h"
#include "shell/profile.h"
#include "shell/ui/qt_ui_port.h"
#include "store/cache_tables.h"
#include "store/post_store.h"

class QLabel;
class QLineEdit;
class QTimer;

namespace pzr {

// The main window. It owns the long-lived objects and wires their events; the rules
// live in the core.
class TfrmMain : public QMainWindow, public HandOffTarget {
    Q_OBJECT
public:
    explicit TfrmMain(const StartArguments& args, QWidget* parent = nullptr);
    ~TfrmMain() override;

    Profile& profile() { return profile_; }
    PostStore& store() { return store_; }
    RequestLayer& requests() { return requests_; }

    // HandOffTarget
    void bringToFront() override;
    void setSearchText(const std::string& text) override;
    void setCurrentList(const std::string& listKey, const std::string& subKey,
                        const std::string& header) override;
    void buildList() override;

public slots:
    void onHandOff(const pzr::HandOff& handOff);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void startUp();
    void applySettingsToWidgets();
    RunningState runningState() const;
    void ValidateDBsTimer();

    // Members are built in this order and destroyed in reverse; requests_ is given ui_ and parts
    // of profile_, so it must stay below both.
    StartArguments args_;
    QtUiPort ui_;
    Profile profile_;
    PostStore store_;
    CacheTables tables_;
    RequestLayer requests_;

    std::string CurrentListKey_, CurrentSubKey_, CurrentHeader_ = "Overzicht";
    ColumnLayout columns_;

    // Created with Qt parents, which delete them, so the window has no delete of its own.
    QLineEdit* Zoeken_ = nullptr;
    QLabel* ListHeader_ = nullptr;
    QTimer* ValidateDBs_ = nullptr;
};

}  // namespace pzr
