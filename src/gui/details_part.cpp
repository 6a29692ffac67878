#include "gui/details_part.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "client/client.h"
#include "details/post_page.h"
#include "gui/qt_helpers.h"

namespace pzr {
namespace {

constexpr char kBridgeName[] = "pzrcommands";

// Clicks on "#command" links of the page are handed to the program instead of moving
// the page; the program learns of them through the console, from this script only.
constexpr char kBridgeScript[] = R"(
document.addEventListener('click', function (e) {
  var a = e.target.closest ? e.target.closest('a') : null;
  if (!a) return;
  var href = a.getAttribute('href') || '';
  if (href.charAt(0) != '#') return;
  e.preventDefault();
  if (href.length > 1) console.info('pzr-command:' + href.substring(1));
}, true);
)";

class DetailsPage : public QWebEnginePage {
public:
    DetailsPage(QUrl ownPage, DetailsPart& part, QObject* parent)
        : QWebEnginePage(parent), ownPage_(std::move(ownPage)), part_(part) {}

protected:
    // Only our own composed file is ever loaded here. A web link clicked in it goes to
    // the user's browser; anything else stays put.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool mainFrame) override {
        if (url.adjusted(QUrl::RemoveFragment) == ownPage_) return true;
        const bool fromOurPage = QWebEnginePage::url().adjusted(QUrl::RemoveFragment) == ownPage_;
        if (mainFrame && fromOurPage && type == NavigationTypeLinkClicked &&
            (url.scheme() == "http" || url.scheme() == "https"))
            part_.externalLink(url.toString());
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString& source) override {
        // From our injected script on our own page, and from nothing else.
        if (source != QString("userscript:") + kBridgeName ||
            url().adjusted(QUrl::RemoveFragment) != ownPage_ ||
            !message.startsWith("pzr-command:"))
            return;
        emit part_.pageCommand(message.mid(12));
    }

private:
    QUrl ownPage_;
    DetailsPart& part_;
};

}  // namespace

DetailsPart::DetailsPart(Client& client, QTabWidget& pages, int index)
    : QObject(&pages), client_(client), pages_(pages), index_(index), view_(new QWebEngineView) {
    view_->setObjectName("wbPZRPost");
    const QUrl ownPage =
        QUrl::fromLocalFile(q((client.profile().programDir() / "cache" / "post.html").string()));
    auto* page = new DetailsPage(ownPage, *this, view_);
    QWebEngineScript bridge;
    bridge.setName(kBridgeName);
    bridge.setSourceCode(kBridgeScript);
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::ApplicationWorld);
    page->scripts().insert(bridge);
    // Avatars and the post's picture live on the web; the page itself is composed here with
    // every member text escaped, so letting it show remote pictures is safe.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    view_->setPage(page);
    pages_.insertTab(index_, view_, "Postinformatie");
    pages_.setTabVisible(index_, false);
    pages_.tabBar()->installEventFilter(this);

    Activity& activity = client_.activity();
    connect(view_, &QWebEngineView::loadStarted, this, [&activity] { activity.pageLoading = true; });
    connect(view_, &QWebEngineView::loadFinished, this, [&activity] { activity.pageLoading = false; });
    client_.openPost().showPage = [this] { showPost(); };
    PageCommands& commands = client_.pageCommands();
    commands.recompose = [this] { showPost("forumtab"); };
    connect(this, &DetailsPart::pageCommand, this, [this, &activity](const QString& command) {
        if (command == "switch" && activity.pageLoading) view_->stop();
        // TODO page: the post of the page the click came from.
        client_.pageCommands().run("#" + command.toStdString(),
                                   client_.openPost().CurrentPost().ID);
    });
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
        client_.ui().setStatusText(commandHint(url.toStdString()));
    });
}

void DetailsPart::externalLink(const QString& url) {
    // TODO page: the post of the page the click came from.
    client_.pageCommands().run(url.toStdString(), client_.openPost().CurrentPost().ID);
}

void DetailsPart::showPost(const std::string& jumpTarget) {
    OpenPost& post = client_.openPost();
    const auto file = post.MakePost(jumpTarget);
    pages_.setTabText(index_, q(detailsTabCaption(post.CurrentPost().Title)));
    if (!pages_.isTabVisible(index_)) {
        pages_.setTabVisible(index_, true);
        pages_.setCurrentIndex(index_);
    }
    if (!file) return;  // the previous page stays
    view_->setUrl(QUrl::fromLocalFile(q(file->string())));
    pages_.setCurrentIndex(index_);
}

bool DetailsPart::eventFilter(QObject* watched, QEvent* event) {
    // A right click on the tab row puts the details away and shows the list.
    if (watched == pages_.tabBar() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
        pages_.isTabVisible(index_)) {
        pages_.setTabVisible(index_, false);
        pages_.setCurrentIndex(0);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace pzr
