#pragma once
#include <QObject>
#include <string>

class QAction;
class QTabWidget;
class QWebEngineView;

namespace pzr {

class Client;
class MainToolbar;
class NavigationPanel;

// The tab row's behaviour and its two web tabs: "PZR Forum" (the forum site with its own
// toolbar) and "Email Notificatie" (the service's notification page, opened with the
// member's login). Changing tabs collapses or expands the side panel as the tab needs.
class PageTabs : public QObject {
    Q_OBJECT
public:
    static constexpr int kOverview = 0, kDetails = 1, kForum = 2, kEmail = 3;

    // Fills the placeholder pages at kForum and kEmail of `pages` when first shown.
    PageTabs(Client& client, QTabWidget& pages, NavigationPanel& navigation, MainToolbar& toolbar);

    QWebEngineView* forumView() const { return forum_; }
    // The settings were read again: a notification page of another member goes, with
    // whatever its site left in the view.
    void profileChanged();
    QWebEngineView* emailView() const { return email_; }

private:
    void buildForum(QWidget* page);
    void buildEmail(QWidget* page);
    void pageChanged(int index);

    Client& client_;
    QTabWidget& pages_;
    NavigationPanel& navigation_;
    MainToolbar& toolbar_;
    QWebEngineView* forum_ = nullptr;
    QWebEngineView* email_ = nullptr;
    std::string emailUser_;  // whose notification page the view holds
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* stop_ = nullptr;
};

}  // namespace pzr
