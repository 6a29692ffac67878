/*
 * Draws the watchlist's folder bar and fills the menu of its view. A folder is known by its index
 * throughout: the same number picks the label, the name, the count and the folder made current by
 * a click. showFolders() opens the bar and hideBar() folds it to height 0, while height_ remembers
 * the height for the next opening. Clicks and menu items act on the client's watchlist and do not
 * repaint the bar themselves.
 */
#include "gui/watchlist_part.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "client/client.h"
#include "gui/qt_helpers.h"
#include "gui/window_state.h"

namespace pzr {
namespace {

constexpr uint32_t kBarColour = 0x4388A3;
constexpr uint32_t kChosenColour = 0x91D8EE;

// Changes the palette only. The background shows because the bar and its labels have
// autoFillBackground switched on.
void paint(QWidget* w, uint32_t background, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colourRef(background));
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

}  // namespace

WatchlistPart::WatchlistPart(Client& client, QWidget* parent) : QWidget(parent), client_(client) {
    setObjectName("ListHeaderPnl");
    setAutoFillBackground(true);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(4, 0, 4, 0);
    h->setSpacing(6);
    for (size_t f = 0; f < labels_.size(); ++f) {
        auto* l = new QLabel(this);
        l->setObjectName(QString("wl_sc%1").arg(f + 1));
        l->setAutoFillBackground(true);
        l->setCursor(Qt::PointingHandCursor);
        l->setContentsMargins(4, 0, 4, 0);
        // QLabel has no clicked signal, so the bar watches the mouse events of its labels in
        // eventFilter().
        l->installEventFilter(this);
        h->addWidget(l);
        labels_[f] = l;
    }
    h->addStretch(1);
    hideBar(kWatchlistHeaderColour);
}

void WatchlistPart::showFolders(const std::array<int, 5>& counts, int current) {
    paint(this, kBarColour, Qt::white);
    for (size_t f = 0; f < labels_.size(); ++f) {
        labels_[f]->setText(q(folderLabel(client_.language().Localize(kFolderKeys[f]), counts[f])));
        const bool chosen = int(f) == current;
        paint(labels_[f], chosen ? kChosenColour : kBarColour, chosen ? Qt::black : Qt::white);
    }
    setFixedHeight(height_);
    if (viewShown) viewShown();
}

void WatchlistPart::hideBar(uint32_t headerColour) {
    paint(this, headerColour, Qt::white);
    setFixedHeight(0);
}

void WatchlistPart::applySettings(const FontSizes& f) {
    // Lower limits keep the bar readable with a small base font: Lettergrootte(8) gives a label
    // font of 4, which becomes 6 here.
    height_ = std::max(f.watchlistStripHeight, 12);
    for (QLabel* l : labels_) setFontPoints(l, std::max(f.watchlistLabelFont, 6));
    // setFixedHeight() also sets the maximum height, so a maximum of 0 means the bar is folded. It
    // then stays folded, and the new height_ is used by the next showFolders().
    if (maximumHeight() > 0) setFixedHeight(height_);
}

bool WatchlistPart::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (size_t f = 0; f < labels_.size(); ++f)
            if (watched == labels_[f]) {
                // Choosing a folder rebuilds the view through the watchlist's hook.
                client_.watchlist().setCurrentFolder(int(f));
                // The release is consumed here; other events go on to the base class.
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void WatchlistPart::addMenuItems(QMenu& menu, const std::vector<int32_t>& selected, bool canMove) {
    QString numbers;
    // Builds one string with the post numbers, such as "12|40" for 12 and 40.
    for (int32_t id : selected) numbers += (numbers.isEmpty() ? "" : "|") + QString::number(id);
    Watchlist& watchlist = client_.watchlist();
    // The returned handler holds its own copy of the numbers, because it runs after this function
    // has returned. It therefore works on the selection as it was when the menu was built.
    auto move = [&watchlist, numbers](int folder) {
        return [&watchlist, numbers, folder] { watchlist.moveToFolder(folder, numbers.toStdString()); };
    };
    QMenu* to = menu.addMenu("Verplaats naar ..");
    to->setEnabled(canMove);
    const char* folders[] = {"Ongesorteerd", "Bezig met downloaden", "Belangrijk", "Gedownload"};
    // Targets are folders 1 to 4, so the name is found at f - 1; folder 0 is not offered.
    for (int f = 1; f <= 4; ++f) connect(to->addAction(folders[f - 1]), &QAction::triggered, this, move(f));
    QAction* remove = menu.addAction("Verwijder geselecteerde spot");
    remove->setEnabled(canMove);
    // Removing takes the same route as moving, with kRemoveFromWatchlist in place of a folder
    // number.
    connect(remove, &QAction::triggered, this, move(kRemoveFromWatchlist));
    menu.addSeparator();
    connect(menu.addAction("Upload watchlist naar de server"), &QAction::triggered, this,
            [this] { client_.watchlist().save(client_.requests()); });
    connect(menu.addAction("Download watchlist van de server"), &QAction::triggered, this,
            [this] { client_.watchlist().load(client_.requests()); });
    connect(menu.addAction("Maak gehele watchlist leeg"), &QAction::triggered, this,
            [this] { client_.watchlist().clear(); });
}

}  // namespace pzr
