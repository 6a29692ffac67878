#pragma once
#include <QDialog>
#include <vector>

#include "config/config_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;
class QGroupBox;

namespace pzr {

class Client;
class FilterEditorPage;

// "PZR Configuratie": the settings of one profile on six pages, the choice of profile,
// and deleting or resetting an account. The rules are the configuration core's; this
// window only shows the values and hands them back.
class ConfigDialog : public QDialog {
    Q_OBJECT
public:
    // Which page opens: the one last left, the filters, or the general settings.
    enum Mode { LastPage = 0, Filters = 1, General = 3 };
    static constexpr int kAccountPage = 0, kGeneralPage = 1, kListPage = 2, kFiltersPage = 3,
                         kGroupsPage = 4, kAdvancedPage = 5;

    ConfigDialog(Client& client, Mode mode, QWidget* parent);
    ~ConfigDialog() override;

    // Opens the dialog modally; the window reads the settings again afterwards.
    static void ShowConfig(Client& client, Mode mode, QWidget* parent);

    QTabWidget* pages() const { return pages_; }
    // "Opslaan": true when the values were saved (the dialog then closes).
    bool save();

private:
    QWidget* buildAccount();
    QWidget* buildGeneral();
    QWidget* buildList();
    QWidget* buildGroups();
    QWidget* buildAdvanced();
    QCheckBox* check(QWidget* parent, const char* caption, const char* key, bool Settings::*member);
    void translate();
    // Shows `name` in the profile combo, choosing its item when it is a known profile.
    void showUserName(const QString& name);
    void loadProfile(const QString& name);
    void showValues(const ConfigValues& v);
    ConfigValues collect() const;
    void deleteAccount();
    void resetAccount();
    void done(int result) override;

    struct BoundCheck {
        QCheckBox* box;
        bool Settings::*member;
    };
    struct Caption {
        QWidget* widget;
        const char* key;
    };

    Client& client_;
    ConfigForm form_;
    ConfigValues values_;
    std::vector<BoundCheck> checks_;
    std::vector<Caption> captions_;
    QTabWidget* pages_ = nullptr;
    QComboBox* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* keepPassword_ = nullptr;
    QSlider* rating_ = nullptr;
    QLabel* ratingValue_ = nullptr;
    QLineEdit* postsPerPage_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    QComboBox* sortMode_ = nullptr;
    QLineEdit* globalFilter_ = nullptr;
    QListWidget* groups_ = nullptr;
    QLineEdit* proxyServer_ = nullptr;
    QLineEdit* proxyPort_ = nullptr;
    QCheckBox* proxyAuth_ = nullptr;
    QLineEdit* proxyUser_ = nullptr;
    QLineEdit* proxyPassword_ = nullptr;
    QComboBox* maxPosts_ = nullptr;
    QComboBox* cleanUp_ = nullptr;
    QGroupBox* cache_ = nullptr;
    QPushButton* reset_ = nullptr;
    FilterEditorPage* filters_ = nullptr;
    int shownPage_ = 0;
};

}  // namespace pzr
