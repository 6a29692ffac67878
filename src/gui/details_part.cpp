#include "gui/details_part.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "client/client.h"
#include "details/post_page.h"
#include "gui/page_tabs.h"
#include "gui/page_view.h"
#include "gui/qt_helpers.h"

namespace pzr {

DetailsPart::DetailsPart(Client& client, QTabWidget& pages)
    : QObject(&pages),
      client_(client),
      pages_(pages),
      tabBar_(pages.tabBar()),
      index_(PageTabs::kDetails),
      // Avatars and the post's picture live on the web; the page is composed here with
      // every member text escaped and a policy that runs only our own scripts.
      view_(new PageView(
          QUrl::fromLocalFile(q((client.profile().programDir() / "cache" / "post.html").string())),
          true)) {
    view_->setObjectName("wbPZRPost");
    connect(view_, &PageView::clicked, this, &DetailsPart::pageClicked);
    connect(view_, &PageView::consoleMessage, this, &DetailsPart::pageConsoleMessage);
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
    connect(view_->page(), &QWebEnginePage::linkHovered, this, [this](const QString& url) {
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
