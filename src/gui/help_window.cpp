/*
 * Shows the help page in a fixed-size browser view and sorts the links followed in it. HulpPage
 * asks helpLinkFor() about a navigation, and the answer loads it in the view, hands it to the
 * desktop's browser or drops it.
 */
#include "gui/help_window.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "community/live_notice.h"

namespace pzr {
namespace {

// Cross-document navigations pass here; the "open" links of the help page are of that
// kind, since they point at other pages.
class HulpPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        switch (helpLinkFor(url)) {
            case HelpLink::Stay:
                return true;
            case HelpLink::OpenInBrowser:
                QDesktopServices::openUrl(url);
                return false;
            case HelpLink::Refuse:
                return false;
        }
        // Reached only by a value outside the three cases, which is blocked.
        return false;
    }
};

}  // namespace

// The fragment is decoded first, so "%6Fpen" reaches helpLink() as "open".
HelpLink helpLinkFor(const QUrl& url) {
    return helpLink(url.scheme().toStdString(), url.fragment(QUrl::FullyDecoded).toStdString());
}

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      view_(new QWebEngineView(this)) {
    setObjectName("frmHulp");
    setWindowTitle("Hulp");
    // Must come before setUrl(), or the address would load in the view's default page. The view
    // owns the page as its parent.
    view_->setPage(new HulpPage(view_));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFixedSize(760, 560);
    // Needs the fixed size set above: rect().center() is then (379, 279).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    view_->setUrl(QUrl(QString::fromStdString(helpPage())));
}

}  // namespace pzr
