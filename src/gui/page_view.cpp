#include "gui/page_view.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace pzr {
namespace {

constexpr char kBridgeName[] = "pzrclicks";

// Runs in an isolated world: the page's scripts see neither it nor its channel. Every
// click on a link is kept from moving the page; the member's own clicks (never a
// script's) on a command or web link go to the program with the page's mark.
constexpr char kBridgeScript[] = R"(
(function () {
  var program = null;
  new QWebChannel(qt.webChannelTransport, function (channel) { program = channel.objects.page; });
  document.addEventListener('click', function (e) {
    var a = e.target && e.target.closest ? e.target.closest('a[href]') : null;
    if (!a) return;
    e.preventDefault();
    var href = a.getAttribute('href') || '';
    var web = /^https?:\/\//i.test(href);
    if (!e.isTrusted || !program || !(web || (href.charAt(0) == '#' && href.length > 1))) return;
    var mark = document.querySelector('meta[name="pzr-page"]');
    program.click(mark ? mark.getAttribute('content') : '', web ? a.href : href);
  }, true);
})();
)";

// What the bridge script may call, and nothing else.
class ClickChannel : public QObject {
    Q_OBJECT
public:
    ClickChannel(PageView& view, QObject* parent) : QObject(parent), view_(view) {}
    Q_INVOKABLE void click(const QString& mark, const QString& address) {
        view_.pageClicked(mark, address);
    }

private:
    PageView& view_;
};

class OwnPage : public QWebEnginePage {
public:
    OwnPage(QUrl ownPage, PageView& view)
        : QWebEnginePage(&view), ownPage_(std::move(ownPage)), view_(view) {}

protected:
    // Only our own composed file is ever loaded here; links are the bridge's.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return url.adjusted(QUrl::RemoveFragment) == ownPage_;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        emit view_.consoleMessage(message);
    }

private:
    QUrl ownPage_;
    PageView& view_;
};

QString webChannelScript() {
    QFile file(":/qtwebchannel/qwebchannel.js");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

PageView::PageView(const QUrl& ownPage, bool remoteContent, QWidget* parent)
    : QWebEngineView(parent), ownPage_(ownPage) {
    auto* page = new OwnPage(ownPage, *this);
    auto* channel = new QWebChannel(page);
    channel->registerObject("page", new ClickChannel(*this, channel));
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    QWebEngineScript bridge;
    bridge.setName(kBridgeName);
    bridge.setSourceCode(webChannelScript() + kBridgeScript);
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::ApplicationWorld);
    page->scripts().insert(bridge);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                   remoteContent);
    setPage(page);
}

}  // namespace pzr

#include "page_view.moc"
