/*
 * Supplies the rows of the post list to a Qt view and paints its cells. The model keeps the row
 * records together with the sort state and re-sorts them inside a model reset, taking cell text
 * and hints from shared cell functions. The delegate holds a reference to that same model, so it
 * reads the whole record by row number instead of going through item roles, and takes the
 * watchlist test, rating setting and font switches from the model's public fields. Writing those
 * fields raises no signal, so new values show at the next sort or repaint.
 */
#include "gui/post_list.h"

#include <QPainter>

#include "art_manifest.h"
#include "gui/qt_helpers.h"

namespace pzr {

using namespace art;

// A disabled list keeps its rows in the order given, whatever the current sort column is, so
// enabled_ must be set before the sort is decided. Sorting inside the reset keeps a view from
// reading half-moved rows.
void PostListModel::setRows(std::vector<ListRow> rows, bool enabled) {
    beginResetModel();
    rows_ = std::move(rows);
    enabled_ = enabled;
    if (enabled_) sortRows(rows_, sort_.column, sort_.descending, sortMode, context);
    endResetModel();
}

// Negative numbers are refused before the cast to size_t, so the -1 of an invalid index gives
// null. The pointer goes into rows_: setRows invalidates it, and after a sort it may stand for
// another post.
const ListRow* PostListModel::row(int r) const {
    return r >= 0 && size_t(r) < rows_.size() ? &rows_[size_t(r)] : nullptr;
}

void PostListModel::sortByColumn(int column) {
    beginResetModel();
    // The new state is kept even when the list is disabled; the next setRows with enabled set
    // sorts by it.
    sort_ = pzr::sortAfterHeaderClick(sort_, column);
    if (enabled_) resortRows(rows_, sort_, sortMode, context);
    endResetModel();
}

void PostListModel::setCaptions(const std::array<QString, kListColumns>& captions) {
    captions_ = captions;
    emit headerDataChanged(Qt::Horizontal, 0, kListColumns - 1);
}

void PostListModel::watchlistChanged() {
    // Without the check an empty list would ask for a last row of -1.
    if (!rows_.empty()) emit dataChanged(index(0, kColWL), index(int(rows_.size()) - 1, kColWL));
}

int PostListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int PostListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumns;
}

QVariant PostListModel::data(const QModelIndex& index, int role) const {
    const ListRow* r = row(index.row());
    if (!r) return {};
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(cellText(*r, index.column(), false, context));
        case kHintRole:
        case Qt::ToolTipRole: {
            // Lines within a hint are separated by '\r'. The plain role turns these into '\n'; the
            // tooltip escapes the text first and only then inserts its break tags, which would
            // otherwise be escaped too.
            const std::string hint = cellHint(*r, index.column(), context);
            if (hint.empty()) return {};
            QString h = QString::fromStdString(hint);
            if (role == kHintRole) return h.replace('\r', '\n');
            // Titles and names come from other members: a tooltip never reads them as
            // markup.
            h = h.toHtmlEscaped().replace('\r', "<br>");
            return QString("<p style='white-space:pre'>%1</p>").arg(h);
        }
        default:
            return {};
    }
}

QVariant PostListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kListColumns)
        return captions_[size_t(section)];
    return {};
}

Qt::ItemFlags PostListModel::flags(const QModelIndex& index) const {
    if (!enabled_) return Qt::NoItemFlags;
    const ListRow* r = row(index.row());
    if (r && r->ID == 0) return Qt::ItemIsEnabled;  // header and spacer rows
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

PostListDelegate::PostListDelegate(const QString& programDir, const PostListModel& model,
                                   QObject* parent)
    : QStyledItemDelegate(parent),
      model_(model),
      status_(programDir, kStatus),
      rating_(programDir, kRating),
      gui_(programDir, kGui),
      watch_(programDir, kWatchlist) {
    // Strip i belongs to category i, which lets paint() index the array with Cat directly.
    for (size_t i = 0; i < icons_.size(); ++i) icons_[i] = ArtStrip(programDir, kCategoryIcons[i]);
}

QSize PostListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    return {s.width(), std::max(s.height(), 18)};
}

// Later steps paint over earlier ones: background, band, grid lines, picture, text. The base class
// paint is not called, so a cell's text and pictures come from here alone.
void PostListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const ListRow* r = model_.row(index.row());
    if (!r) return;
    const int col = index.column();
    const bool selected = option.state & QStyle::State_Selected;
    const QRect cell = option.rect;
    p->save();

    // A negative result means no fill; the 64-bit type leaves room for that beside a full 32-bit
    // colour.
    const int64_t back = cellBackground(*r, col, selected, index.row());
    if (back >= 0) p->fillRect(cell, colourRef(uint32_t(back)));
    // An out-of-range category still gets a band: Cat 7 draws kGuiBand + 3, Cat -1 draws kGuiBand.
    if (isCategoryHeader(*r)) gui_.drawStretched(*p, cell, kGuiBand + std::clamp(r->Cat, 0, 3));
    p->setPen(QColor(0xEE, 0xEE, 0xEE));
    p->drawLine(cell.bottomLeft(), cell.bottomRight());
    p->drawLine(cell.topRight(), cell.bottomRight());

    const QPoint at = cell.topLeft();
    if (r->ID != 0) {
        switch (col) {
            case kColS:
                status_.draw(*p, at + QPoint(5, 4),
                             r->Status == "-2" ? kStatusDeleted : kStatusSpot);
                break;
            case kColCat:
                // Unlike the band above, a category outside 0 to 3 draws nothing here, as there
                // are only four strips to index.
                if (r->Cat >= 0 && r->Cat < 4)
                    icons_[size_t(r->Cat)].draw(*p, at + QPoint(0, 2), r->SCat);
                break;
            case kColRtg:
                rating_.draw(*p, at + QPoint(2, 1),
                             ratingPicture(r->Rating, model_.context.ratingSetting));
                break;
            case kColTitel:
                if (selected) gui_.draw(*p, at, kGuiCatMark + std::clamp(r->Cat, 0, 3));
                break;
            case kColL:
                if (!r->Link.empty())
                    gui_.draw(*p, at + (selected ? QPoint(1, 0) : QPoint(2, 1)),
                              selected ? kGuiLinkSelected : kGuiLink);
                break;
            case kColWL: {
                // The callback may be unset, and calling an empty std::function throws; without
                // one the post counts as not watched.
                const bool in = model_.context.inWatchlist && model_.context.inWatchlist(r->ID);
                watch_.draw(*p, at + (in ? QPoint(10, 1) : QPoint(2, 1)),
                            in ? kWatchOn : kWatchOff);
                break;
            }
            default:
                break;
        }
    }

    const QString text = QString::fromStdString(cellText(*r, col, selected, model_.context));
    if (!text.isEmpty()) {
        const CellFont cf = cellFont(*r, col, selected, model_.newBold, model_.ownPostsView);
        QFont f = option.font;
        f.setBold(cf.bold);
        // Zero or less keeps the size of the view's font.
        if (cf.pointSize > 0) f.setPointSize(cf.pointSize);
        p->setFont(f);
        p->setPen(cf.colour >= 0 ? colourRef(uint32_t(cf.colour))
                                 : option.palette.color(QPalette::Text));
        // A cell 100 pixels wide leaves 94 for the text. The text is shortened with the metrics of
        // the font just built, since bold text needs more room than the view's own font suggests.
        const QRect textRect = cell.adjusted(4, 0, -2, 0);
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                    QFontMetrics(f).elidedText(text, Qt::ElideRight, textRect.width()));
    }
    p->restore();
}

}  // namespace pzr
