/*
 * Connects the client's publishing to the main window. It lends the client a form object and a
 * dialog object for as long as it lives, and turns toolbar and menu triggers into client calls. A
 * single-shot timer spaces out requests for the own posts.
 */
#include "gui/publish_part.h"

#include <QAction>
#include <QTimer>

#include "client/client.h"
#include "gui/main_toolbar.h"

namespace pzr {

PublishPart::PublishPart(QWidget& window, Client& client, MainToolbar& toolbar)
    : QObject(&window),
      client_(client),
      toolbar_(toolbar),
      forms_(client, &window),
      dialogs_(client, &window),
      MyPZRTimeout_(new QTimer(this)) {
    client_.attachPostForm(&forms_);
    client_.attachPublishDialogs(&dialogs_);
    QAction* add = toolbar_.action("toolbar.toevoegen");
    add->setEnabled(true);
    connect(add, &QAction::triggered, this, [this] { client_.addPost(); });
    for (const char* name : {"toolbar.mypzr", "menu.mypzr"}) {
        QAction* own = toolbar_.action(name);
        own->setEnabled(true);
        connect(own, &QAction::triggered, this, &PublishPart::showOwnPosts);
    }
    MyPZRTimeout_->setObjectName("MyPZRTimeout");
    MyPZRTimeout_->setSingleShot(true);
    MyPZRTimeout_->setInterval(3000);
    connect(MyPZRTimeout_, &QTimer::timeout, this,
            [this] { toolbar_.action("toolbar.mypzr")->setEnabled(true); });
}

PublishPart::~PublishPart() {
    // The client was given pointers to members that are destroyed right after this body, so both
    // are withdrawn first.
    client_.attachPostForm(nullptr);
    client_.attachPublishDialogs(nullptr);
}

void PublishPart::showOwnPosts() {
    // A second click within three seconds fetches nothing more.
    if (MyPZRTimeout_->isActive()) return;
    MyPZRTimeout_->start();
    // Only the button is greyed out; the menu item stays enabled and is held back by the timer
    // check above.
    toolbar_.action("toolbar.mypzr")->setEnabled(false);
    client_.ownPosts().show();
}

}  // namespace pzr
