#pragma once
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <array>
#include <vector>

#include "art_strip.h"
#include "browse/list_cells.h"

namespace pzr {

// The post list `PZRList` as a model over its row records.
class PostListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PostListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // A cell's hint as plain text (the tooltip shows it escaped).
    static constexpr int kHintRole = Qt::UserRole + 10;

    CellContext context;
    int sortMode = 0;
    bool newBold = false;
    bool ownPostsView = false;

    // New rows in query order; sorted here by the current column and direction.
    void setRows(std::vector<ListRow> rows, bool enabled);
    const std::vector<ListRow>& rows() const { return rows_; }
    const ListRow* row(int r) const;
    bool enabled() const { return enabled_; }

    const SortState& sortState() const { return sort_; }
    void setSortState(const SortState& s) { sort_ = s; }
    // A left click on the header of `column` (also the sort menu's items).
    void sortByColumn(int column);
    void setCaptions(const std::array<QString, kListColumns>& captions);
    // The watchlist changed: the WL cells and hints follow.
    void watchlistChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<ListRow> rows_;
    bool enabled_ = true;
    SortState sort_;
    std::array<QString, kListColumns> captions_{
        "S",  "Datum",        "Cat",           "Rtg",   "Titel",   "L",       "Aanmelder",
        "WL", "Bestandsnaam", "Nieuwsgroepen", "Kudos", "Reposts", "Verzoek", "Berichten"};
};

// Draws the cells: backgrounds, fonts and pictures of the list.
class PostListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PostListDelegate(const QString& programDir, const PostListModel& model, QObject* parent);
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const PostListModel& model_;
    art::ArtStrip status_, rating_, gui_, watch_;
    std::array<art::ArtStrip, 4> icons_;
};

}  // namespace pzr
