// The history panel's list view.
#pragma once

#include <QListView>
#include <functional>

// A list view for a list that only grows at the end, with rows of one height.
// QListView lays out every row again after each insertion, which makes one
// more line cost time in proportion to the whole list; here every position is
// arithmetic, so adding, scrolling and painting do not depend on the length.
// Lines are not wrapped and there is no horizontal scrolling.
class THistoryListView : public QListView {
public:
    explicit THistoryListView(QWidget* parent = nullptr);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;
    void reset() override;

    // Any left double click on the list, on a line or in the space below the
    // last one: the selected line is what counts, as in a plain list box.
    std::function<void()> OnDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

private:
    int RowCount() const;
    int RowHeight() const;
    QModelIndex Row(int row) const;

    mutable int FRowHeight = 0; // 0: measure again
};
