#pragma once
#include <QWidget>

#include "art_strip.h"
#include "mail/mail.h"

class QAction;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTreeWidget;

namespace pzr {

class Client;
class PageView;

// "PZR Mail": the inbox and the sent box with the open message below them. Created once,
// hidden and shown from then on; closing hides it (both boxes are saved).
class MailWindow : public QWidget, public MailView {
    Q_OBJECT
public:
    MailWindow(Client& client, const QString& programDir);
    ~MailWindow() override;

    // MailView
    void setCaption(const std::string& text) override;
    void setStatus(const std::string& text) override;
    void setChecking(bool running) override;
    void showBoxes() override;
    void present() override;

    QTreeWidget* inboxList() const { return MailBox_; }
    QTreeWidget* sentList() const { return SentBox_; }
    PageView* browser() const { return MailBrowser_; }
    QAction* action(const char* name) const;

    // The toolbar's buttons.
    void newMessage();
    void reply();
    void deleteSelected();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openInbox();
    void openSentBox();
    void resetSelection();
    void showPage(MailBox which, int index);
    void linkClicked(const QString& mark, const QString& address);
    void showBrowser(bool shown);
    // The box the visible tab shows.
    MailBox visibleBox() const;
    QList<int> selectedRows(QTreeWidget* list) const;

    Client& client_;
    art::ArtStrip states_;
    QAction* Controleer_ = nullptr;
    QAction* Nieuw_ = nullptr;
    QAction* Reageer_ = nullptr;
    QAction* Deleten_ = nullptr;
    QTabWidget* PageControl_ = nullptr;
    QTreeWidget* MailBox_ = nullptr;
    QTreeWidget* SentBox_ = nullptr;
    QSplitter* split_ = nullptr;
    PageView* MailBrowser_ = nullptr;
    QStatusBar* status_ = nullptr;
    int openedIndex_ = -1;  // the inbox row opened last
    QString shownMark_;     // the mark of the page shown
};

}  // namespace pzr
