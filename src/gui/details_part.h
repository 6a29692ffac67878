#pragma once
#include <QObject>
#include <QString>
#include <QUrl>

class QTabWidget;
class QWebEngineView;

namespace pzr {

class Client;

// The "Postinformatie" tab: the open post's page in a browser view. It opens a post
// from the list, shows the composed page, hides itself on a right click on the tab row,
// and lets the page run nothing but its own scripts: links are caught and go nowhere
// (their commands come with the page commands).
class DetailsPart : public QObject {
    Q_OBJECT
public:
    // Adds the tab (hidden) to `pages` at `index`.
    DetailsPart(Client& client, QTabWidget& pages, int index);

    QWebEngineView* view() const { return view_; }
    // The page of the open post, composed again and shown; `jumpTarget` is scrolled to.
    void showPost(const std::string& jumpTarget = "");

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
