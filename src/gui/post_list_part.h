#pragma once
#include <QWidget>
#include <functional>

#include "browse/browse_view.h"
#include "gui/window_state.h"

class QLabel;
class QTreeView;

namespace pzr {

class Client;
class PostListModel;
class WatchlistPart;

// The "Overzicht" page: the list header bar and the post list `PZRList` with its
// sorting, menus, clicks and the column layout of each list kind.
class PostListPart : public QWidget, public PostListView {
    Q_OBJECT
public:
    PostListPart(Client& client, const QString& programDir, QWidget* parent);

    // PostListView
    void prepareList(ListKind kind) override;
    void showHeader(const std::string& header, uint32_t colour) override;
    int sortColumn() override;
    void showRows(const std::vector<ListRow>& rows, bool enabled) override;
    void showOverviewPage(uint32_t headerColour) override;
    void showWatchlistFolders(const std::array<int, 5>& counts, int current) override;
    void watchlistMarksChanged() override;
    void showSortMode(int mode, bool reversed) override;

    PostListModel& model() { return *model_; }
    WatchlistPart& watchlistBar() { return *watchlistBar_; }
    QTreeView* view() const { return PZRList_; }

    // Called by the list when it wants its page shown / the details page shown (a right
    // click on an ordinary list); the latter returns false when that tab is hidden.
    std::function<void()> showOverview;
    std::function<bool()> showDetails;
    // True while the overview page is the one shown (AutoFocus).
    std::function<bool()> overviewShown;

    // Column captions from the language file.
    void setCaptions(const std::array<QString, 14>& captions);
    // Column visibility from the settings, fonts and sizes from the base font size `f`,
    // the stored layout of the kind shown, then the date column from `f`.
    void applySettings(const FontSizes& f);
    // Keeps the layout of the kind shown and shows that of `kind` with its columns.
    void switchListKind(ListKind kind);
    // What saveRunningValues stores for the list: the layout of the kind shown.
    void writeState(IniFile& ini) const;
    // "Kopieer PZR nummer / bestandsnaam naar klembord" for the focused row.
    void copyFocused(bool number);
    void setBrowsingEnabled(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildView();
    void headerMenu(const QPoint& at);
    void listPopup(const QPoint& at);
    void onClicked(const QModelIndex& index, bool doubleClick);
    void sortBy(int column);
    ColumnLayout currentLayout() const;
    void applyLayout(const ColumnLayout& layout);

    Client& client_;
    QString programDir_;
    QWidget* TopPanelLeft_ = nullptr;
    QLabel* ListHeader_ = nullptr;
    WatchlistPart* watchlistBar_ = nullptr;
    QTreeView* PZRList_ = nullptr;
    PostListModel* model_ = nullptr;
    ListKind shownKind_ = kOrdinaryList;
    int dateColumnWidth_ = 125;  // the date column's minimum, from the font size
};

}  // namespace pzr
