#include "gui/details_part.h"

#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "client/client.h"
#include "details/post_page.h"
#include "gui/page_tabs.h"
#include "gui/qt_helpers.h"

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
    ClickChannel(DetailsPart& part, QObject* parent) : QObject(parent), part_(part) {}
    Q_INVOKABLE void click(const QString& mark, const QString& address) {
        part_.pageClicked(mark, address);
    }

private:
    DetailsPart& part_;
};

class DetailsPage : public QWebEnginePage {
public:
    DetailsPage(QUrl ownPage, DetailsPart& part, QObject* parent)
        : QWebEnginePage(parent), ownPage_(std::move(ownPage)), part_(part) {}

protected:
    // Only our own composed file is ever loaded here; links are the bridge's.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return url.adjusted(QUrl::RemoveFragment) == ownPage_;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        emit part_.pageConsoleMessage(message);
    }

private:
    QUrl ownPage_;
    DetailsPart& part_;
};

QString webChannelScript() {
    QFile file(":/qtwebchannel/qwebchannel.js");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

DetailsPart::DetailsPart(Client& client, QTabWidget& pages)
    : QObject(&pages),
      client_(client),
      pages_(pages),
      tabBar_(pages.tabBar()),
      index_(PageTabs::kDetails),
      view_(new QWebEngineView) {
    view_->setObjectName("wbPZRPost");
    const QUrl ownPage =
        QUrl::fromLocalFile(q((client.profile().programDir() / "cache" / "post.html").string()));
    auto* page = new DetailsPage(ownPage, *this, view_);
    auto* channel = new QWebChannel(page);
    channel->registerObject("page", new ClickChannel(*this, channel));
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    QWebEngineScript bridge;
    bridge.setName(kBridgeName);
    bridge.setSourceCode(webChannelScript() + kBridgeScript);
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::ApplicationWorld);
    page->scripts().insert(bridge);
    // Avatars and the post's picture live on the web; the page is composed here with every
    // member text escaped and a policy that runs only our own scripts.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    view_->setPage(page);
    pages_.insertTab(index_, view_, "Postinformatie");
    pages_.setTabVisible(index_, false);
    tabBar_->installEventFilter(this);

    Activity& activity = client_.activity();
    connect(view_, &QWebEngineView::loadStarted, this,
            [&activity] { activity.pageLoading = true; });
    connect(view_, &QWebEngineView::loadFinished, this, [this, &activity](bool ok) {
        activity.pageLoading = false;
        if (ok) view_->setFocus();  // the keyboard scrolls the page at once
    });
    client_.openPost().attachView(this);
    connect(this, &DetailsPart::pageCommand, this, [this, &activity](const QString& address) {
        if (address == "#switch" && activity.pageLoading) view_->stop();
        client_.pageCommands().run(address.toStdString(), shownPost_);
    });
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
        client_.ui().setStatusText(commandHint(url.toStdString()));
    });
}

DetailsPart::~DetailsPart() {
    if (tabBar_) tabBar_->removeEventFilter(this);
    client_.openPost().attachView(nullptr);
}

void DetailsPart::pageClicked(const QString& mark, const QString& address) {
    if (mark.isEmpty() || mark != shownMark_) return;  // a page that is gone, or not ours
    emit pageCommand(address);
}

void DetailsPart::showPost(const std::string& jumpTarget) {
    OpenPost& post = client_.openPost();
    const auto file = post.composePage(jumpTarget);
    pages_.setTabText(index_, q(detailsTabCaption(post.CurrentPost().Title)));
    if (!pages_.isTabVisible(index_)) {
        pages_.setTabVisible(index_, true);
        pages_.setCurrentIndex(index_);
    }
    if (!file) return;  // the previous page stays
    shownMark_ = QString::number(file->mark);
    shownPost_ = file->post;
    view_->setUrl(QUrl::fromLocalFile(q(file->file.string())));
    pages_.setCurrentIndex(index_);
}

void DetailsPart::hidePost() {
    pages_.setTabVisible(index_, false);
    if (pages_.currentIndex() == index_) pages_.setCurrentIndex(PageTabs::kOverview);
}

bool DetailsPart::switchTabs() {
    if (pages_.currentIndex() == index_ && pages_.isTabVisible(PageTabs::kOverview)) {
        pages_.setCurrentIndex(PageTabs::kOverview);
        return true;
    }
    if (pages_.currentIndex() == PageTabs::kOverview && pages_.isTabVisible(PageTabs::kForum)) {
        pages_.setCurrentIndex(index_);
        return true;
    }
    return false;
}

bool DetailsPart::eventFilter(QObject* watched, QEvent* event) {
    // A right click on the tab row puts the details away and shows the list. Nothing of
    // the pages is asked before: the tab row also sees events while the pages go.
    if (event->type() == QEvent::MouseButtonPress && watched == tabBar_ &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
        pages_.isTabVisible(index_)) {
        pages_.setTabVisible(index_, false);
        pages_.setCurrentIndex(PageTabs::kOverview);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace pzr

#include "details_part.moc"
