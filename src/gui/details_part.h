#pragma once
#include <QObject>
#include <QString>
#include <QUrl>

class QTabWidget;
class QWebEngineView;

namespace pzr {

class Client;

// The "Postinformatie" tab: the open post's page in a browser view. It shows the composed
// page, hides itself on a right click on the tab row, hands the commands of the page's
// links to the page commands and its web links to the user's browser, and shows a hint
// for a hovered link. Nothing but our own composed page ever loads here.
class DetailsPart : public QObject {
    Q_OBJECT
public:
    // Adds the tab (hidden) to `pages` at `index`.
    DetailsPart(Client& client, QTabWidget& pages, int index);

    QWebEngineView* view() const { return view_; }
    // The page of the open post, composed again and shown; `jumpTarget` is scrolled to.
    void showPost(const std::string& jumpTarget = "");
    // A web link clicked in our page: to the user's browser (or a notice while loading).
    void externalLink(const QString& url);

signals:
    // A command link of our own page was clicked (its fragment).
    void pageCommand(const QString& command);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    Client& client_;
    QTabWidget& pages_;
    int index_;
    QWebEngineView* view_;
};

}  // namespace pzr
