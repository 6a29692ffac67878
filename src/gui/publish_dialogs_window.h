#pragma once
#include <QDialog>

#include "publish/par_requests.h"
#include "publish/publish_dialogs.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSlider;

namespace pzr {

class Client;
class PageView;

// "PARS Aanvragen" / "PARS Toevoegen": the dialog's page, whose "ok" link sends.
class ParDialogWindow : public QDialog {
    Q_OBJECT
public:
    ParDialogWindow(Client& client, const ParDialog& dialog, QWidget* parent = nullptr);
    PageView* view() const { return view_; }

private:
    Client& client_;
    ParDialog dialog_;
    PageView* view_;
};

// The block size of the first PAR2 offer on a post without PARs.
class BlockSizeDialog : public QDialog {
    Q_OBJECT
public:
    BlockSizeDialog(Client& client, QWidget* parent = nullptr);
    QLineEdit* edit() const { return Edit1_; }
    void ok();

private:
    Client& client_;
    QLineEdit* Edit1_;
};

// "Post verwijderen": the public reason of a deletion.
class DeleteReasonDialog : public QDialog {
    Q_OBJECT
public:
    DeleteReasonDialog(Client& client, std::string postId, QWidget* parent = nullptr);
    QPlainTextEdit* reason() const { return Memo_; }
    QGroupBox* box() const { return box_; }
    void removePost();

private:
    Client& client_;
    std::string postId_;
    QGroupBox* box_;
    QPlainTextEdit* Memo_;
};

// "Parbeleid": when PAR requests are accepted and which PARs the post has. It is sent
// once: with "Instellen", or else when the dialog closes.
class ParPolicyDialog : public QDialog {
    Q_OBJECT
public:
    ParPolicyDialog(Client& client, std::string postId, QWidget* parent = nullptr);
    ParPolicy policy() const;
    void apply();  // "Instellen"

    QSlider* slider() const { return TrackBar1_; }
    QLineEdit* blocks() const { return Edit7_; }
    QLineEdit* blockSize() const { return Edit5_; }
    QRadioButton* noPars() const { return none_; }
    QRadioButton* par2() const { return par2_; }
    QGroupBox* group() const { return group_; }

    void done(int result) override;

private:
    void follow();
    bool send();

    Client& client_;
    std::string postId_;
    bool sent_ = false;
    QSlider* TrackBar1_;
    QLabel* Label2_;
    QGroupBox* group_;
    QRadioButton* none_;
    QRadioButton* par2_;
    QLabel* blocksLabel_;
    QLabel* sizeLabel_;
    QLineEdit* Edit7_;
    QLineEdit* Edit5_;
};

// The dialogs of MyPZR and PAR requests, over the main window.
class PublishWindows : public PublishDialogs {
public:
    PublishWindows(Client& client, QWidget* parent) : client_(client), parent_(parent) {}

    void showParDialog(const ParDialog& dialog) override;
    void askBlockSize() override;
    void askDeleteReason(const std::string& postId) override;
    void editParPolicy(const std::string& postId) override;
    void showReceivedKudos(int kudos) override;

private:
    Client& client_;
    QWidget* parent_;
};

}  // namespace pzr
