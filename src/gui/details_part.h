#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <cstdint>

#include "details/details_view.h"
#include "gui/page_view.h"

class QTabBar;
class QTabWidget;
class QWebEngineView;

namespace pzr {

class Client;

// The "Postinformatie" tab: the open post's page in a browser view. It shows the composed
// page, hides itself on a right click on the tab row, hands the links the member clicks
// to the page commands (web links to the user's browser), and shows a hint for a hovered
// link. Nothing but our own composed page ever loads here.
//
// Clicks reach the program only through a script in an isolated world of the page (its
// own scripts cannot see it or its channel) that forwards the member's own clicks on
// links, with the mark of the page they were made in: a click in a page that is being
// replaced, or in a page of another post than the open one, runs nothing.
class DetailsPart : public QObject, public DetailsView {
    Q_OBJECT
public:
    // Adds the tab (hidden) to `pages` at PageTabs::kDetails.
    DetailsPart(Client& client, QTabWidget& pages);
    ~DetailsPart() override;

    QWebEngineView* view() const { return view_; }
    // DetailsView
    void showPost(const std::string& jumpTarget) override;
    void hidePost() override;
    bool switchTabs() override;
    // A link the member clicked in the page marked `mark`: its fragment ("#command") or
    // its web address.
    void pageClicked(const QString& mark, const QString& address);

signals:
    // A command the member's click let through to the page commands.
    void pageCommand(const QString& command);
    // What scripts in the page wrote to the console, refusals of the page's policy too.
    void pageConsoleMessage(const QString& message);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    Client& client_;
    QTabWidget& pages_;
    QPointer<QTabBar> tabBar_;  // watched for the right click
    int index_;
    PageView* view_;
    QString shownMark_;      // the mark of the page composed last
    int32_t shownPost_ = 0;  // and the post it shows
};

}  // namespace pzr
