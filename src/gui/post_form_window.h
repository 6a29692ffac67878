#pragma once
#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "publish/post_form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWebEngineView;

namespace pzr {

class Client;

// "Toevoegen" (or "Edit spot" for one's own post): the three sheets of the announcement,
// the service's disclaimer above them and the status line below. The fields show the draft
// it was opened with; "Versturen" reads them back and hands them to the publisher.
class PostFormDialog : public QDialog {
    Q_OBJECT
public:
    PostFormDialog(Client& client, PostDraft draft, Publisher& publisher,
                   QWidget* parent = nullptr);

    // The draft as the fields now hold it.
    PostDraft draft() const;
    // "Versturen".
    void submit();
    // The playlist's tracks read from `file` ("..." after the file was chosen).
    void loadPlaylist(const QString& file);
    QString statusText() const;

    void reject() override;

private:
    enum Sheet { Basis, Structuur, Extra };

    QWidget* buildBasis();
    QWidget* buildStructuur();
    QWidget* buildExtra();
    void fill(const PostDraft& d);
    void categoryChanged();
    void showTicks(const PostDraft& d);
    void fillNewsgroups(const std::vector<std::string>& ticked);
    void previewFileNames();
    void stepFiles(int by);
    void descriptionChanged();
    void showTracks();
    void choosePlaylist();
    void testPicture();
    // Leaving sheet `from`: what its checks refuse, if anything.
    std::optional<FormProblem> sheetProblem(int from);
    void sheetChanged(int to);
    void goTo(int sheet);
    void markRed(const std::vector<FormField>& fields);
    void setStatus(const std::string& text);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    Client& client_;
    Publisher& publisher_;
    PostDraft start_;
    std::vector<std::string> tracks_;
    std::map<QObject*, const char*> hints_;
    int sheet_ = Basis;
    bool turning_ = false;
    bool showing_ = false;
    bool sending_ = false;

    QWebEngineView* Disclaimer = nullptr;
    QTabWidget* PageControl = nullptr;
    QLineEdit* GB_Text = nullptr;
    QLineEdit* WebLink = nullptr;
    QLineEdit* ImgText = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLabel* LLB1 = nullptr;
    QListWidget* CLB[3] = {};
    QLabel* LLB[3] = {};
    QComboBox* ComboBox3 = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QToolButton* spinUp_ = nullptr;
    QToolButton* spinDown_ = nullptr;
    QLabel* firstName_ = nullptr;
    QLabel* lastName_ = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* playlistFile_ = nullptr;
    QTreeWidget* LV = nullptr;
    QGroupBox* memoGroup_ = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QListWidget* CheckListBox = nullptr;
    QCheckBox* groupFilter_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* send_ = nullptr;
    QStatusBar* status_ = nullptr;
};

// The form as the client asks for it: a new dialog for every post, modal over `parent`.
class PostForms : public PostFormWindow {
public:
    PostForms(Client& client, QWidget* parent) : client_(client), parent_(parent) {}
    void open(PostDraft draft, Publisher& publisher) override;
    bool isOpen() const { return open_; }

private:
    Client& client_;
    QWidget* parent_;
    bool open_ = false;
};

}  // namespace pzr
