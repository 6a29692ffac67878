#pragma once
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QLabel;
class QMenu;

namespace pzr {

class Client;
struct FontSizes;

// The watchlist's part of the window: the folder bar `ListHeaderPnl` above the post list,
// one label per folder with its count, and the items of the watchlist view's menu.
class WatchlistPart : public QWidget {
    Q_OBJECT
public:
    WatchlistPart(Client& client, QWidget* parent);

    // The watchlist view is shown: the labels count again, the current one stands out.
    void showFolders(const std::array<int, 5>& counts, int current);
    // Another list: the bar takes the header colour and no height.
    void hideBar(uint32_t headerColour);
    void applySettings(const FontSizes& f);
    // Adds the watchlist's own items to the view's menu: moving and removing `selected`
    // (post numbers), the copy on the service, and emptying the list.
    void addMenuItems(QMenu& menu, const std::vector<int32_t>& selected, bool canMove);

    // The view was shown (the toolbar button stops flashing).
    std::function<void()> viewShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Client& client_;
    std::array<QLabel*, 5> labels_{};
    int height_ = 18;
};

}  // namespace pzr
