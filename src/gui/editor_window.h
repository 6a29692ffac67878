#pragma once
#include <QDialog>

#include "details/comment_editor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;

namespace pzr {

class Client;
class PageView;

// "Voeg een bericht toe ..": the editor of a comment or, in mail mode, of a mail. Two
// boxes (the quote above, the member's own text below), the markup buttons, the smiley
// pane and a live preview. It keeps its text through every refused or failed send.
class EditorDialog : public QDialog {
    Q_OBJECT
public:
    EditorDialog(Client& client, const EditorDraft& draft, EditorWindow::Send send,
                 QWidget* parent = nullptr);

    // The draft as the boxes and fields now hold it.
    EditorDraft draft() const;
    bool sent() const { return sent_; }

    // Wraps the selection of the own text in a markup button's tags; nothing without one.
    void wrapSelection(const QString& open, const QString& close);
    // A smiley link of the pane clicked.
    void smileyClicked(const QString& address);
    // "OK".
    void submit();

    QPlainTextEdit* quoteBox() const { return Memo1; }
    QPlainTextEdit* textBox() const { return Memo; }

    void reject() override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void refreshPreview();
    void textChanged();
    void askNameAndQuote();
    void contextMenu(QPlainTextEdit* box, const QPoint& at);

    Client& client_;
    EditorDraft start_;
    EditorWindow::Send send_;
    QComboBox* Edit2 = nullptr;  // "Aan :"
    QLineEdit* Edit1 = nullptr;  // "Onderwerp :"
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* Button5 = nullptr;  // "OK"
    QLabel* Label3 = nullptr;
    PageView* forumPreview = nullptr;
    PageView* SmilyBrowser = nullptr;
    QStatusBar* status_ = nullptr;
    QTimer* Timer = nullptr;
    bool sending_ = false;
    bool sent_ = false;
};

// The editor as the core asks for it: a new dialog for every text, modal.
class EditorWindows : public EditorWindow {
public:
    EditorWindows(Client& client, QWidget* parent) : client_(client), parent_(parent) {}
    bool edit(const EditorDraft& draft, const Send& send) override;
    bool open() const { return open_; }

private:
    Client& client_;
    QWidget* parent_;
    bool open_ = false;
};

}  // namespace pzr
