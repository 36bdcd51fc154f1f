// The history's own list view, apart from the window.
#include "historylistview.h"
#include "historymodel.h"

#include <QApplication>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

// The list view whose cost per line does not grow with the list: it must still
// behave as a list box for the user.
TEST(HistoryListView, ScrollsSelectsAndNavigatesLikeAListBox) {
    THistoryModel model;
    THistoryListView view;
    view.setModel(&model);
    view.resize(200, 300);
    view.show();
    for (int i = 0; i < 1000; ++i) {
        model.Append(QString("%1 + 1 = %2").arg(i).arg(i + 1));
        const QModelIndex last = model.index(i);
        view.setCurrentIndex(last);
        view.scrollTo(last, QAbstractItemView::PositionAtBottom);
    }
    QApplication::processEvents();
    const QModelIndex last = model.index(999);
    const QRect lastRect = view.visualRect(last);
    EXPECT_TRUE(view.viewport()->rect().contains(lastRect));
    EXPECT_EQ(lastRect.bottom(), view.viewport()->rect().bottom());
    EXPECT_EQ(view.indexAt(lastRect.center()), last);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());

    // A click selects the row under the mouse; keys move from there.
    const QModelIndex above = model.index(995);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(above).center());
    EXPECT_EQ(view.selectionModel()->selectedIndexes(), QModelIndexList{above});
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentIndex(), model.index(996));
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.currentIndex(), model.index(0));
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_EQ(view.visualRect(model.index(0)).top(), 0);
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(view.currentIndex(), last);

    // Rows follow the font; the text is painted.
    const int small = view.visualRect(last).height();
    QFont font = view.font();
    font.setPointSize(24);
    view.setFont(font);
    EXPECT_GT(view.visualRect(last).height(), small);
    const QImage shot = view.viewport()->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 2);

    model.Clear();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(view.indexAt(QPoint(5, 5)).isValid());
}
