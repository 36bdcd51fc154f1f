/*
 * Shows one-line rows of equal height by arithmetic on row number, row height and scroll value, in
 * place of QListView's own layout. RowHeight measures the first row and keeps the answer until a
 * layout, font change or style change clears it; verticalOffset turns the scroll value into
 * pixels, and painting, hit tests and selection build on both. The scroll range depends on the row
 * count, so updateGeometries has to run after rows come or go. paintEvent hands each exposed row
 * to the delegate, whose initStyleOption shortens the line, and if need be its font, to the room
 * left.
 */
#include "historylistview.h"
#include "fitwidgets.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

// Small enough for any result in any panel the window allows.
constexpr qreal SmallestPointSize = 1;

// The text of FitHistoryLine, in the font's own size: " = result" whole,
// even when it alone is too wide.
QString ElideHistoryLine(const THistoryPieces& pieces, const QFontMetricsF& metrics, qreal width) {
    const QString line = HistoryText(pieces);
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    // Searched from the end, so that the last equals piece begins the result. With no such piece,
    // or no pieces at all, eq ends at -1.
    qsizetype eq = pieces.size() - 1;
    while (eq >= 0 && pieces.at(eq).Part != spEquals)
        --eq;
    // A line without " = " is all result.
    if (eq < 0)
        return line;
    // The equals piece and all after it; this part is in every shortened form.
    const QString tail = HistoryText(pieces.mid(eq));
    // A shortened line starts only at an operator, so that what follows "…"
    // never reads as a number.
    for (qsizetype start = 1; start < eq; ++start) {
        // Starts are tried from the left, so the first that fits drops the least. Pieces "12", " +
        // ", "30", " × ", "2", " = ", "84" give "… + 30 × 2 = 84", then "… × 2 = 84". An operator
        // at position 0 is not tried: it would drop nothing from a line already too wide.
        if (pieces.at(start).Part != spOperator)
            continue;
        // A copy without its leading spaces: the one space put after the ellipsis is then the only
        // one there, however the piece was spaced.
        QString op = pieces.at(start).Text;
        while (op.startsWith(QLatin1Char(' ')))
            op.remove(0, 1);
        const QString shown = Ellipsis + QLatin1Char(' ') + op +
                              HistoryText(pieces.mid(start + 1, eq - start - 1)) + tail;
        if (metrics.horizontalAdvance(shown) <= width)
            return shown;
    }
    // May still be wider than the room; FitHistoryLine then shrinks the font.
    return Ellipsis + tail;
}

} // namespace

// Shortens first and shrinks second: the font gets smaller only when the text left by
// ElideHistoryLine is still too wide. At 10 points, a text 160 wide in a room of 100 gives 6.25,
// rounded down to 6, and FitPointSize measures from there. A font set in pixels reports a point
// size of -1 and is left as it is, so callers must test PointSize before using it.
THistoryLineShown FitHistoryLine(const THistoryPieces& line, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    THistoryLineShown shown{ElideHistoryLine(line, metrics, width), font.pointSizeF()};
    if (shown.PointSize > 0 && metrics.horizontalAdvance(shown.Text) > width)
        shown.PointSize = FitPointSize(font, shown.Text, width, shown.PointSize, SmallestPointSize);
    return shown;
}

THistoryListView::THistoryListView(QWidget* parent) : QListView(parent) {
    // Every row is one line in the same font: measured once, not row by row.
    setUniformItemSizes(true);
    // The view does not take ownership of a delegate set on it; having the view as parent is what
    // deletes it.
    setItemDelegate(new THistoryDelegate(this));
}

void THistoryListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDoubleClick)
        OnDoubleClick();
}

// Gives 0 without a model, which lets callers test the count before they touch model().
int THistoryListView::RowCount() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Measured on demand and cached. A list that has had no row to measure gives no positive height,
// so callers check for that before dividing; once measured, the height is at least 1.
int THistoryListView::RowHeight() const {
    if (FRowHeight <= 0 && RowCount() > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex first = model()->index(0, 0, rootIndex());
        FRowHeight = std::max(1, itemDelegateForIndex(first)->sizeHint(option, first).height());
    }
    return FRowHeight;
}

// Whole rows only: a viewport of 105 pixels with rows of 20 gives 5. At least 1, so that a page
// step moves even when the viewport is lower than one row.
int THistoryListView::RowsPerPage() const {
    const int height = RowHeight();
    return height > 0 ? std::max(1, viewport()->height() / height) : 1;
}

// In viewport coordinates, and possibly outside the viewport: with rows of 20 and an offset of
// 100, row 7 starts at 40 and row 2 at -60. An index that is invalid or not of this list gives a
// null rectangle, for which an update paints nothing.
QRect THistoryListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        index.column() != 0)
        return {};
    const int height = RowHeight();
    return {0, index.row() * height - verticalOffset(), viewport()->width(), height};
}

QModelIndex THistoryListView::indexAt(const QPoint& point) const {
    const int height = RowHeight();
    if (height <= 0 || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    // The reverse of visualRect. A negative y is refused before the division, which rounds toward
    // zero and would take -5 / 20 for row 0.
    const int y = point.y() + verticalOffset();
    if (y < 0 || y / height >= RowCount())
        return {};
    return model()->index(y / height, 0, rootIndex());
}

int THistoryListView::horizontalOffset() const {
    return 0;
}

// The scroll bar counts rows or pixels according to PerItem; callers of this get pixels either
// way.
int THistoryListView::verticalOffset() const {
    const int value = verticalScrollBar()->value();
    return PerItem() ? value * RowHeight() : value;
}

void THistoryListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // After a font change, in the new rows' height and scroll range.
    executeDelayedItemsLayout();
    const int height = RowHeight();
    if (!index.isValid() || index.parent() != rootIndex() || height <= 0)
        return;
    // The top of the viewport, in rows or in pixels as the scroll bar counts.
    const int row = index.row();
    const int page = PerItem() ? RowsPerPage() : viewport()->height();
    const int top = PerItem() ? row : row * height;
    // The scroll value that puts the row last in view. By rows, row 9 with a page of 5 gives 5,
    // showing rows 5 to 9; by pixels, with rows of 20 and a page of 105, it gives 10 * 20 - 105 =
    // 95. For early rows it is negative, and the scroll bar clamps it to its range.
    const int bottom = PerItem() ? row - page + 1 : (row + 1) * height - page;
    QScrollBar* bar = verticalScrollBar();
    switch (hint) {
    case PositionAtTop:
        bar->setValue(top);
        break;
    case PositionAtBottom:
        bar->setValue(bottom);
        break;
    case PositionAtCenter:
        bar->setValue((top + bottom) / 2);
        break;
    // Between bottom and top the row is wholly in view and the bar stays put; otherwise it moves
    // the shorter way.
    case EnsureVisible:
        if (top < bar->value())
            bar->setValue(top);
        else if (bottom > bar->value())
            bar->setValue(bottom);
        break;
    }
}

void THistoryListView::doItemsLayout() {
    // No layout of its own to make: the rows' height may have changed.
    FRowHeight = 0;
    // QListView's version is passed over, since it would lay out the items itself. The base one
    // calls updateGeometries, which measures the height again.
    QAbstractItemView::doItemsLayout();
}

void THistoryListView::setModel(QAbstractItemModel* model) {
    // The view has a virtual call before rows are removed but none after, and the range can be set
    // only once the count has dropped: hence this connection. The old model's is cut first, or its
    // removals would still arrive here.
    disconnect(FRemoved);
    QListView::setModel(model);
    if (model)
        FRemoved = connect(model, &QAbstractItemModel::rowsRemoved, this,
                           [this](const QModelIndex& parent) { RowsRemoved(parent); });
}

void THistoryListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles) {
    // Rows keep their height whatever their text: no layout, only a repaint.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void THistoryListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    // The range grows first, so that a scroll to the new row is not clamped to the old maximum.
    updateGeometries();
    // Only what moved or came: an appended line below the others is painted
    // alone, and scrolling it into view moves the pixels already there.
    const int top = std::max(0, visualRect(model()->index(start, 0, rootIndex())).top());
    if (top < viewport()->height())
        viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
}

void THistoryListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    const int height = RowHeight();
    if (parent != rootIndex() || height <= 0)
        return;
    // The oldest lines going while the newest are in view: the scroll bar
    // follows, so that the lines on screen neither move nor are painted again.
    if ((end + 1) * height <= verticalOffset()) {
        // With rows of 20 and an offset of 100, removing rows 0 and 1 takes 40 off a pixel value,
        // or 2 off a row value. Old row 7 becomes row 5 and is still drawn at 40. FKeepPixels
        // keeps scrollContentsBy from shifting the picture while the value changes.
        const int removed = end - start + 1;
        FKeepPixels = true;
        verticalScrollBar()->setValue(verticalScrollBar()->value() -
                                      (PerItem() ? removed : removed * height));
        FKeepPixels = false;
    } else {
        // The update is only queued here, so the painting sees the list after the removal.
        viewport()->update();
    }
}

void THistoryListView::RowsRemoved(const QModelIndex& parent) {
    if (parent == rootIndex())
        updateGeometries();
}

// The maximum is the value that shows the last row at the bottom: 12 rows with a page of 5 give 7,
// or, in pixels of 20 a row and a page of 105, 240 - 105 = 135. When everything fits, it is 0. The
// call at the end goes to QAbstractItemView because QListView would set the ranges from its own
// layout.
void THistoryListView::updateGeometries() {
    const int height = RowHeight();
    const int rows = RowCount();
    QScrollBar* bar = verticalScrollBar();
    if (PerItem()) {
        const int page = RowsPerPage();
        bar->setRange(0, std::max(0, rows - page));
        bar->setPageStep(page);
        bar->setSingleStep(1);
    } else {
        const int page = viewport()->height();
        bar->setRange(0, std::max(0, rows * height - page));
        bar->setPageStep(page);
        bar->setSingleStep(std::max(1, height));
    }
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

// dy comes in the scroll bar's units, so a row count becomes pixels first.
void THistoryListView::scrollContentsBy(int dx, int dy) {
    Q_UNUSED(dx);
    if (!FKeepPixels)
        viewport()->scroll(0, PerItem() ? dy * RowHeight() : dy);
}

void THistoryListView::paintEvent(QPaintEvent* event) {
    const int height = RowHeight();
    const int rows = RowCount();
    if (height <= 0 || rows == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // One option serves all the rows; each starts again from this state, or the selection and
    // focus of one row would carry over to the next.
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel* selection = selectionModel();
    const QRect area = event->rect();
    const int offset = verticalOffset();
    // Only rows touching the exposed area are visited: an area from 40 to 59 at offset 100, with
    // rows of 20, gives 140 / 20 and 159 / 20, row 7 alone.
    const int first = std::max(0, (area.top() + offset) / height);
    const int last = std::min(rows - 1, (area.bottom() + offset) / height);
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        option.state = state;
        if (selection && selection->isSelected(index))
            option.state |= QStyle::State_Selected;
        // In a disabled view the option already carries the disabled look, which a row's own flags
        // must not undo.
        if (enabled) {
            const bool on = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, on);
            option.palette.setCurrentColorGroup(on ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_MouseOver, index == FHover);
        option.features.setFlag(QStyleOptionViewItem::Alternate,
                                alternatingRowColors() && row % 2 == 1);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

bool THistoryListView::viewportEvent(QEvent* event) {
    // Which line is under the mouse, for painting it as the style does.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const QModelIndex hover = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        if (hover != FHover) {
            // Both the line left and the line entered are painted again; an invalid index on
            // either side adds nothing.
            viewport()->update(visualRect(FHover));
            FHover = hover;
            viewport()->update(visualRect(FHover));
        }
        break;
    }
    case QEvent::HoverLeave:
    case QEvent::Leave:
        viewport()->update(visualRect(FHover));
        FHover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

// Without a current line, whatever the key, the first line is the answer. Moves past an end stop
// there: of 12 rows, a page of 5 down from row 9 gives 14, clamped to 11.
QModelIndex THistoryListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    Q_UNUSED(modifiers);
    const int rows = RowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    int row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= RowsPerPage();
        break;
    case MovePageDown:
        row += RowsPerPage();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        // One column: nothing to the side.
        return current;
    }
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

void THistoryListView::setSelection(const QRect& rect,
                                    QItemSelectionModel::SelectionFlags command) {
    QItemSelection selection;
    const int height = RowHeight();
    const QRect lines = rect.normalized().intersected(viewport()->rect());
    if (height > 0 && !lines.isEmpty()) {
        const int offset = verticalOffset();
        // Only last is limited to the rows there are. With 3 rows of 20, a click at 100 gives
        // first 5 and last 2, and nothing is selected.
        const int first = (lines.top() + offset) / height;
        const int last = std::min(RowCount() - 1, (lines.bottom() + offset) / height);
        // A click selects the one line under it, as in a list box.
        if (first <= last)
            selection.select(model()->index(rect.height() <= 1 ? last : first, 0, rootIndex()),
                             model()->index(last, 0, rootIndex()));
    }
    // Applied even when empty, so that a click below the last line still clears the selection if
    // the command says so.
    selectionModel()->select(selection, command);
}

QRegion THistoryListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int height = RowHeight();
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex() || range.left() > 0)
            continue;
        // A run of rows becomes one rectangle: rows 5 to 7 of 20 pixels are 60 high, then clipped
        // to what is in view.
        region += QRect(0, range.top() * height - verticalOffset(), viewport()->width(),
                        (range.bottom() - range.top() + 1) * height)
                      .intersected(viewport()->rect());
    }
    return region;
}

// QListView tells assistive technologies of the current and selected line by
// its own layout; a line's place here is its row.
void THistoryListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(current.row());
        QAccessible::updateAccessibility(&focus);
    }
#endif
    // Not QListView's version, which would announce the line again by its own layout.
    QAbstractItemView::currentChanged(current, previous);
}

void THistoryListView::selectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected) {
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        // Only the first index of a change is announced; value(0) gives an invalid index when
        // there is none.
        const QModelIndex added = selected.indexes().value(0);
        if (added.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(added.row());
            QAccessible::updateAccessibility(&event);
        }
        const QModelIndex removed = deselected.indexes().value(0);
        if (removed.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(removed.row());
            QAccessible::updateAccessibility(&event);
        }
    }
#endif
    QAbstractItemView::selectionChanged(selected, deselected);
}

// Tall enough for all the rows; no width is asked for, since lines are fitted to whatever they
// get.
QSize THistoryListView::viewportSizeHint() const {
    return {0, RowCount() * RowHeight()};
}

void THistoryListView::changeEvent(QEvent* event) {
    // Cleared before the base class reacts, so that anything it measures uses the new font or
    // style.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FRowHeight = 0;
    QListView::changeEvent(event);
}

QSize THistoryDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // The height of the whole line in the list's font.
    QStyleOptionViewItem whole = option;
    // An empty rectangle makes initStyleOption return before fitting. Otherwise a line with a
    // shrunken font would report a lower row, and that height would be used for the whole list.
    whole.rect = QRect();
    return QSize(0, QStyledItemDelegate::sizeHint(whole, index).height());
}

void THistoryDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Without a rectangle (measuring): the whole line, the list's font.
    if (option->rect.width() <= 0 || option->text.isEmpty())
        return;
    const QWidget* widget = option->widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style draws the text in this rectangle less a margin at each side;
    // one pixel more for rounding.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // A text rectangle of 200 with a style margin of 2 leaves 200 - 2 * 3 - 1 = 193.
    const qreal room =
        style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() - 2 * margin - 1;
    // Rows of another kind of model keep the base class's text and elision.
    const auto* model = qobject_cast<const THistoryModel*>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    // Built again from the step, because shortening needs to know which pieces are operators and
    // which is the equals sign; the plain text no longer tells.
    const THistoryLineShown shown =
        FitHistoryLine(HistoryPieces(model->Step(index.row())), option->font, room);
    option->text = shown.Text;
    if (shown.PointSize > 0)
        option->font.setPointSizeF(shown.PointSize);
    // The text is already fitted; elision by the style could still cut the end of the result over
    // a rounding difference.
    option->textElideMode = Qt::ElideNone;
}
