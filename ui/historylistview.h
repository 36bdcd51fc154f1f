// The history panel's list: Qt's list view over THistoryModel, and what of a
// line shows when the panel is too narrow for it.
#pragma once

#include "historymodel.h"

#include <QListView>
#include <QStyledItemDelegate>
#include <functional>

// A history line as painted in width pixels: the whole line when it fits;
// otherwise whole leading parts give way to "…", from the left, never part of
// a number and never leaving a number right after the "…": "… - 13,45 = 6,55",
// then "… = 6,55". " = result" is always kept whole: when even "… = result"
// is too wide, the font is made as much smaller as it takes (as the display
// does), so that no result is ever cut.
struct THistoryLineShown {
    QString Text;
    qreal PointSize = 0;
};
THistoryLineShown FitHistoryLine(const THistoryPieces& line, const QFont& font, qreal width);

// Every row is one line of the same height, so the view places rows by
// arithmetic: QListView lays the whole list out again after each insertion or
// removal, which at a hundred thousand lines costs more than the line itself.
// It stays a QListView for the accessibility bridge, selection and keys; what
// reads QListView's own layout is answered here instead.
class THistoryListView : public QListView {
public:
    explicit THistoryListView(QWidget* parent = nullptr);

    // Any left double click on the list, on a line or in the space below the
    // last one: the selected line is what counts, as in a list box.
    std::function<void()> OnDoubleClick;

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void setModel(QAbstractItemModel* model) override;

protected:
    // QListView::doubleClicked fires only on a line.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    QSize viewportSizeHint() const override;
    void changeEvent(QEvent* event) override;

private:
    int RowCount() const;
    // The height of every row, measured on the first one when the font or
    // style changes (0 while the list is empty).
    int RowHeight() const;
    // Whole rows the viewport shows, at least one.
    int RowsPerPage() const;
    bool PerItem() const { return verticalScrollMode() == ScrollPerItem; }
    void RowsRemoved(const QModelIndex& parent);

    // Set while the scroll bar follows rows removed above the view: the
    // lines on screen stay where they are.
    bool FKeepPixels = false;
    QMetaObject::Connection FRemoved;

    mutable int FRowHeight = 0;
    QPersistentModelIndex FHover;
};

// Paints history lines as FitHistoryLine gives them, in the room the style
// leaves for text; the model keeps the whole line for the tooltip, saving and
// printing.
class THistoryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A line is as wide as the list, so the text's room is the viewport's
    // (scroll bar and frame taken off) and the list never scrolls sideways.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Where the shown text and its font are chosen, for painting.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
