#pragma once
#include <QObject>

#include "gui/post_form_window.h"
#include "gui/publish_dialogs_window.h"

class QTimer;
class QWidget;

namespace pzr {

class Client;
class MainToolbar;

// Publishing in the main window: "Toevoegen" opens the form, "MyPZR" (button and menu)
// the list of one's own posts, at most once per three seconds; the form and the small
// dialogs of MyPZR and PAR requests.
class PublishPart : public QObject {
    Q_OBJECT
public:
    PublishPart(QWidget& window, Client& client, MainToolbar& toolbar);
    ~PublishPart() override;

    QTimer* ownPostsTimeout() const { return MyPZRTimeout_; }
    // "MyPZR" from the button or the menu.
    void showOwnPosts();

private:
    Client& client_;
    MainToolbar& toolbar_;
    PostForms forms_;
    PublishWindows dialogs_;
    QTimer* MyPZRTimeout_;
};

}  // namespace pzr
