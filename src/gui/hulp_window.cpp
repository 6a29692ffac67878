/*
 * Puts the help page in a dialog around a web view and decides where its links lead. hulpLinkFor()
 * reduces a URL to its scheme and fragment, hulpLink() judges those, and HulpPage acts on the
 * verdict.
 */
#include "gui/hulp_window.h"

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
        switch (hulpLinkFor(url)) {
            case HulpLink::Stay:
                return true;
            // The URL goes to the desktop's browser, and false keeps the view on the page it
            // shows.
            case HulpLink::OpenInBrowser:
                QDesktopServices::openUrl(url);
                return false;
            case HulpLink::Refuse:
                return false;
        }
        return false;
    }
};

}  // namespace

// Host and path play no part in the decision; percent-encoding in the fragment is undone before
// the comparison.
HulpLink hulpLinkFor(const QUrl& url) {
    return hulpLink(url.scheme().toStdString(), url.fragment(QUrl::FullyDecoded).toStdString());
}

TfrmHulp::TfrmHulp(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      view_(new QWebEngineView(this)) {
    setObjectName("frmHulp");
    setWindowTitle("Hulp");
    // Replaces the default page before the first load, so that navigations go through HulpPage.
    // Being its parent, the view deletes it.
    view_->setPage(new HulpPage(view_));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFixedSize(760, 560);
    // Without a primary screen the position is left to the window system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    view_->setUrl(QUrl(QString::fromStdString(hulpPage())));
}

}  // namespace pzr
