// The history lines behind the list view: append-only rows, cleared at once.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>
#include <functional>

class THistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit THistoryModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(FLines.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid() || index.row() >= FLines.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return FLines.at(index.row());
        return {};
    }

    void Append(const QString& line) {
        const int row = int(FLines.size());
        beginInsertRows(QModelIndex(), row, row);
        FLines.append(line);
        endInsertRows();
    }
    void Clear() {
        if (FLines.isEmpty())
            return;
        beginResetModel();
        FLines.clear();
        endResetModel();
    }
    const QStringList& Lines() const { return FLines; }

private:
    QStringList FLines;
};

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
