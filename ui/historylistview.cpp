// The history list view: every position is arithmetic on one row height.
#include "historylistview.h"

#include <QAbstractItemDelegate>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <climits>

void THistoryListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDoubleClick)
        OnDoubleClick();
}

THistoryListView::THistoryListView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int THistoryListView::RowCount() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex THistoryListView::Row(int row) const {
    return model()->index(row, modelColumn(), rootIndex());
}

int THistoryListView::RowHeight() const {
    if (FRowHeight > 0)
        return FRowHeight;
    if (RowCount() == 0)
        return std::max(1, fontMetrics().height());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex first = Row(0);
    FRowHeight = std::max(1, itemDelegateForIndex(first)->sizeHint(option, first).height());
    return FRowHeight;
}

int THistoryListView::verticalOffset() const {
    return verticalScrollBar()->value();
}

QRect THistoryListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
        return {};
    const int h = RowHeight();
    return QRect(0, int(qint64(index.row()) * h - verticalOffset()), viewport()->width(), h);
}

QModelIndex THistoryListView::indexAt(const QPoint& point) const {
    if (!model() || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const qint64 y = qint64(point.y()) + verticalOffset();
    if (y < 0)
        return {};
    const qint64 row = y / RowHeight();
    return row < RowCount() ? Row(int(row)) : QModelIndex();
}

void THistoryListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.parent() != rootIndex())
        return;
    const int h = RowHeight();
    const int top = index.row() * h;
    const int height = viewport()->height();
    const int now = verticalOffset();
    int value = now;
    switch (hint) {
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = top + h - height;
        break;
    case PositionAtCenter:
        value = top - (height - h) / 2;
        break;
    case EnsureVisible:
        if (top < now)
            value = top;
        else if (top + h > now + height)
            value = top + h - height;
        break;
    }
    verticalScrollBar()->setValue(value);
}

void THistoryListView::doItemsLayout() {
    // Nothing to lay out: every position is computed when asked for.
    QAbstractItemView::doItemsLayout();
}

void THistoryListView::reset() {
    QListView::reset();
    updateGeometries();
}

void THistoryListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    viewport()->update();
}

void THistoryListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    viewport()->update();
}

void THistoryListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles) {
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void THistoryListView::updateGeometries() {
    QAbstractItemView::updateGeometries();
    const int rows = RowCount();
    // An empty list scrolls nowhere: measuring a row would load the font at
    // its size before anything is drawn with it. Inserted rows come back here.
    const int h = rows > 0 ? RowHeight() : 1;
    const qint64 total = qint64(rows) * h;
    const int height = viewport()->height();
    verticalScrollBar()->setSingleStep(h);
    verticalScrollBar()->setPageStep(height);
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(total - height, 0, INT_MAX)));
    horizontalScrollBar()->setRange(0, 0);
}

void THistoryListView::paintEvent(QPaintEvent* event) {
    const int rows = RowCount();
    if (rows == 0)
        return;
    QPainter painter(viewport());
    const int h = RowHeight();
    const QRect area = event->rect();
    const qint64 offset = verticalOffset();
    const int first = int(std::clamp<qint64>((area.top() + offset) / h, 0, rows - 1));
    const int last = int(std::clamp<qint64>((area.bottom() + offset) / h, 0, rows - 1));

    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const bool active = isActiveWindow();
    if (active)
        base.state |= QStyle::State_Active;
    else
        base.state &= ~QStyle::State_Active;
    base.palette.setCurrentColorGroup(!isEnabled() ? QPalette::Disabled
                                      : active     ? QPalette::Active
                                                   : QPalette::Inactive);
    const QModelIndex current = currentIndex();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = Row(row);
        QStyleOptionViewItem option = base;
        option.rect = visualRect(index);
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (index == current && hasFocus())
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void THistoryListView::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy);
}

void THistoryListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        FRowHeight = 0;
        updateGeometries();
        viewport()->update();
    }
    QListView::changeEvent(event);
}

QModelIndex THistoryListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int rows = RowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return Row(0);
    const int page = std::max(1, viewport()->height() / RowHeight());
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return Row(std::clamp(row, 0, rows - 1));
}

void THistoryListView::setSelection(const QRect& rect,
                                    QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel())
        return;
    const int rows = RowCount();
    const QRect r = rect.normalized();
    const qint64 offset = verticalOffset();
    const qint64 top = (r.top() + offset) / RowHeight();
    const qint64 bottom = (r.bottom() + offset) / RowHeight();
    if (rows == 0 || bottom < 0 || top >= rows) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    const QItemSelection selection(Row(int(std::max<qint64>(top, 0))),
                                   Row(int(std::min<qint64>(bottom, rows - 1))));
    selectionModel()->select(selection, command);
}

QRegion THistoryListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int h = RowHeight();
    const QRect view = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn() ||
            range.right() < modelColumn())
            continue;
        const QRect rect(0, int(qint64(range.top()) * h - verticalOffset()), view.width(),
                         (range.bottom() - range.top() + 1) * h);
        region += rect.intersected(view);
    }
    return region;
}
