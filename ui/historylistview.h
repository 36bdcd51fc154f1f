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

class THistoryListView : public QListView {
public:
    explicit THistoryListView(QWidget* parent = nullptr);

    // Any left double click on the list, on a line or in the space below the
    // last one: the selected line is what counts, as in a list box.
    std::function<void()> OnDoubleClick;

protected:
    // QListView::doubleClicked fires only on a line.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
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
