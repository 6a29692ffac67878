#pragma once
#include <QString>
#include <QUrl>
#include <QWebEngineView>

namespace pzr {

// A browser view for the pages the client composes into its cache folder: nothing but
// `ownPage` ever loads in it, and links reach the program only through a script in an
// isolated world of the page (its own scripts cannot see it or its channel) that forwards
// the member's own clicks on "#command" and web links, with the page's mark
// (`<meta name="pzr-page">`, empty when it has none).
class PageView : public QWebEngineView {
    Q_OBJECT
public:
    // `remoteContent`: the page may show pictures from the web (avatars, a post's picture).
    PageView(const QUrl& ownPage, bool remoteContent, QWidget* parent = nullptr);

    // The own page (again); loads it from its file.
    void showOwnPage() { setUrl(ownPage_); }

    // A link the member clicked in the page marked `mark`: its fragment ("#command") or
    // its web address. Called by the bridge.
    void pageClicked(const QString& mark, const QString& address) { emit clicked(mark, address); }

signals:
    void clicked(const QString& mark, const QString& address);
    // What scripts in the page wrote to the console, refusals of the page's policy too.
    void consoleMessage(const QString& message);

private:
    QUrl ownPage_;
};

}  // namespace pzr
