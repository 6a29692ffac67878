/*
 * Runs the two web tabs, forum and e-mail, and adapts the navigation panel to the tab in view. Tab
 * changes arrive in pageChanged, which builds a web view on its first visit, loads its address
 * when needed and collapses or expands the panel. A null forum_ or email_ means that the tab is
 * not built yet. emailUser_ remembers for whom the e-mail page was loaded, so that a change of
 * profile leads to a new login.
 */
#include "gui/page_tabs.h"

#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "client/client.h"
#include "gui/main_toolbar.h"
#include "gui/navigation_panel.h"
#include "gui/qt_helpers.h"
#include "network/hosts.h"
#include "network/url_codec.h"

namespace pzr {

// The tab widget is the parent and deletes this object; the other references must stay valid as
// long as it lives.
PageTabs::PageTabs(Client& client, QTabWidget& pages, NavigationPanel& navigation,
                   MainToolbar& toolbar)
    : QObject(&pages), client_(client), pages_(pages), navigation_(navigation), toolbar_(toolbar) {
    connect(&pages_, &QTabWidget::currentChanged, this, &PageTabs::pageChanged);
}

// Both web tabs are filled the first time they are shown: most members never open them,
// and start-up need not build them.
void PageTabs::buildForum(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* bar = new QToolBar(page);
    bar->setObjectName("ForumToolbar");
    forum_ = new QWebEngineView(page);
    forum_->setObjectName("wbPZRForum");
    const QString start = q(forumHost() + "/");
    connect(bar->addAction("Index"), &QAction::triggered, this,
            [this, start] { forum_->setUrl(QUrl(start)); });
    back_ = bar->addAction("Vorige");
    forward_ = bar->addAction("Volgende");
    stop_ = bar->addAction("Stoppen");
    QAction* reload = bar->addAction("Verversen");
    QAction* browser = bar->addAction("Browser");
    // Nothing is loaded yet. Stop follows the load signals, and back and forward are set from the
    // history after each load.
    for (QAction* a : {back_, stop_, forward_}) a->setEnabled(false);
    connect(back_, &QAction::triggered, forum_, &QWebEngineView::back);
    connect(forward_, &QAction::triggered, forum_, &QWebEngineView::forward);
    connect(stop_, &QAction::triggered, this, [this] {
        forum_->stop();
        stop_->setEnabled(false);
    });
    connect(reload, &QAction::triggered, forum_, &QWebEngineView::reload);
    connect(browser, &QAction::triggered, this, [this] {
        // The address is empty until a first page is set, and then there is nothing to open.
        if (!forum_->url().isEmpty()) client_.ui().openUrl(forum_->url().toString().toStdString());
    });
    connect(forum_, &QWebEngineView::loadStarted, this, [this] {
        stop_->setEnabled(true);
        toolbar_.setBusy(true);
    });
    // The success flag of the signal is ignored, so a failed load also ends the busy state.
    connect(forum_, &QWebEngineView::loadFinished, this, [this] {
        stop_->setEnabled(false);
        toolbar_.setBusy(false);
        back_->setEnabled(forum_->history()->canGoBack());
        forward_->setEnabled(forum_->history()->canGoForward());
    });
    // Leaving a link reports an empty address, which replaces the shown one with a single space.
    connect(forum_->page(), &QWebEnginePage::linkHovered, this,
            [this](const QString& url) { client_.ui().setStatusText(" " + url.toStdString()); });
    v->addWidget(bar);
    v->addWidget(forum_, 1);
}

// The notification page is opened with the member's password in its address, as the
// service wants it. That address stays out of sight: a profile of its own that keeps
// nothing on disk, no history kept, and no hovered or shown address on the status bar.
void PageTabs::buildEmail(QWidget* page) {
    email_ = new QWebEngineView(page);
    email_->setObjectName("wbWatchlist");
    // Off the record; it outlives the view (the view goes with the tab pages first).
    auto* privateProfile = new QWebEngineProfile(this);
    privateProfile->setHttpCacheType(QWebEngineProfile::NoCache);
    privateProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // The profile is fixed when a page is created, so the view needs this page before anything is
    // loaded.
    email_->setPage(new QWebEnginePage(privateProfile, email_));
    connect(email_, &QWebEngineView::loadStarted, this, [this] { toolbar_.setBusy(true); });
    connect(email_, &QWebEngineView::loadFinished, this, [this] {
        toolbar_.setBusy(false);
        email_->history()->clear();
    });
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(email_);
}

void PageTabs::pageChanged(int index) {
    if (index == kOverview || index == kDetails) {
        // Also reopens a panel that the user collapsed with the arrow.
        if (navigation_.collapsed()) {
            navigation_.expand();
            toolbar_.showBar();
        }
    } else if (index == kForum) {
        if (!forum_) buildForum(pages_.widget(kForum));
        if (client_.profile().settings().CollapseForum) navigation_.collapse();
        // Only the first visit loads the start page; later visits return to the page the reader
        // left.
        if (forum_->url().isEmpty()) forum_->setUrl(QUrl(q(forumHost() + "/")));
    } else if (index == kEmail && !email_) {
        buildEmail(pages_.widget(kEmail));
        // Runs once more now that email_ is set: the new view's address is empty, so this second
        // pass reaches the login branch below.
        pageChanged(kEmail);
    } else if (index == kEmail &&
               (email_->url().isEmpty() || emailUser_ != client_.profile().userName())) {
        // Reached for an empty page or another user; the same user coming back finds the page as
        // it was left.
        const PZR_Connection& login = client_.profile().connection();
        emailUser_ = login.Username;
        // Name and password are encoded because a character such as & in either would otherwise
        // end its parameter early.
        email_->setUrl(
            QUrl(q(serviceHost() + "/watch/index.php?login[name]=" + URLEncode(login.Username) +
                   "&login[pass]=" + URLEncode(login.Password)),
                 QUrl::TolerantMode));
    }
}

void PageTabs::profileChanged() {
    // Nothing to undo when the tab was never built, no login was loaded or the user is the same.
    if (!email_ || emailUser_.empty() || emailUser_ == client_.profile().userName()) return;
    // This is what makes the next visit log in again: about:blank is not an empty address, so only
    // the differing name triggers the load. With an empty new user name the page stays blank.
    emailUser_.clear();
    // Ends the previous member's session. The e-mail page has its own profile, so the forum's
    // cookies are untouched.
    email_->page()->profile()->cookieStore()->deleteAllCookies();
    email_->setUrl(QUrl("about:blank"));
    // No tab change is signalled when the e-mail tab is already in front, so the reload is started
    // here.
    if (pages_.currentIndex() == kEmail) pageChanged(kEmail);
}

}  // namespace pzr
