// History lines in a panel too narrow for them: what is dropped, what stays
// whole, and that the painted text keeps clear of the list's edge.
#include "decimaltext.h"
#include "historylistview.h"
#include "historymodel.h"
#include "testutil.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

QFont FontOf(qreal points) {
    QFont font;
    font.setPointSizeF(points);
    return font;
}

qreal Advance(const QString& text, qreal points) {
    return QFontMetricsF(FontOf(points)).horizontalAdvance(text);
}

// Lines as the window writes them, grouped under es_ES and en_US.
struct TLine {
    bool Comma; // es_ES: "," decimal, "." grouping; else en_US
    TCalcStep Step;
    const char* Text;
};
const TLine Lines[] = {
    {true, OpStep("20", opSubtract, "13.45", "6.55"), "20 - 13,45 = 6,55"},
    {true, OpStep("1234.5", opAdd, "678", "1912.5"), "1.234,5 + 678 = 1.912,5"},
    {false, OpStep("1234567", opMultiply, "1000", "1234567000"),
     "1,234,567 * 1,000 = 1,234,567,000"},
    {false, OpStep("123456789", opMultiply, "987654321", "1.21932631112635E17"),
     "123,456,789 * 987,654,321 = 1.21932631112635E17"},
    {true, OpStep("-2.53579458925576E188", opMultiply, "3", "-7.60738376776728E188"),
     "-2,53579458925576E188 * 3 = -7,60738376776728E188"},
    {true,
     {skSquare, opNone, {}, D("1.59241784380098E94"), D("2.53579458925576E188")},
     "sqr(1,59241784380098E94) = 2,53579458925576E188"},
    {false, OpStep("-5", opSubtract, "-3", "-2"), "-5 - -3 = -2"},
    {false, {skPercent, opNone, {}, D("50"), D("25")}, "50 % = 25"},
    {true, {skMemoryAdd, opNone, {}, D("1234.5"), D("1234.5")}, "M+ 1.234,5 (memoria 1.234,5)"},
};

THistoryPieces PiecesOf(const TLine& line) {
    ScopedNumberFormat format(line.Comma ? "," : ".", line.Comma ? "." : ",");
    return HistoryPieces(line.Step);
}

} // namespace

// The cut falls only in front of an operator, so the text after "…" is never
// part of a number and never a number of its own; the result stays whole.
TEST(FitHistoryLine, DropsWholeLeadingPartsAndNeverCutsTheResult) {
    for (const TLine& l : Lines) {
        const THistoryPieces pieces = PiecesOf(l);
        const QString line = QString::fromUtf8(l.Text);
        ASSERT_EQ(HistoryText(pieces), line);
        // A line without " = " (a memory key) is all result.
        const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
        const QString tail = eq < 0 ? line : line.mid(eq);
        for (qreal points : {6.0, 10.0, 24.0, 48.0}) {
            const qreal full = Advance(line, points);
            for (qreal width = full + 1; width >= 40; width -= 3) {
                SCOPED_TRACE(QStringLiteral("%1 at %2 pt in %3 px")
                                 .arg(line)
                                 .arg(points)
                                 .arg(width)
                                 .toStdString());
                const THistoryLineShown shown = FitHistoryLine(pieces, FontOf(points), width);
                EXPECT_LE(Advance(shown.Text, shown.PointSize), width);
                if (shown.Text == line) {
                    if (eq >= 0 || full <= width) {
                        EXPECT_EQ(shown.PointSize, points);
                        EXPECT_LE(full, width);
                    }
                    continue;
                }
                ASSERT_TRUE(shown.Text.startsWith(Ellipsis + QLatin1Char(' ')));
                const QString kept = shown.Text.mid(2);
                EXPECT_TRUE(line.endsWith(QLatin1Char(' ') + kept))
                    << "not a whole tail of the line";
                EXPECT_TRUE(kept.endsWith(tail));
                const bool number = kept.at(0).isDigit() ||
                                    (kept.at(0) == QLatin1Char('-') && kept.at(1).isDigit());
                EXPECT_FALSE(number) << "a number right after the ellipsis";
                // Smaller only where not even "… = result" fits.
                if (shown.PointSize < points)
                    EXPECT_EQ(kept, tail);
                else
                    EXPECT_EQ(shown.PointSize, points);
            }
        }
    }
}

TEST(FitHistoryLine, KeepsAsManyWholePartsAsFit) {
    struct Case {
        THistoryPieces Line;
        const char* Fits;  // the text at exactly its own width
        const char* Fewer; // one pixel narrower
    };
    auto number = [](const char* text) { return THistoryPiece{spNumber, QString::fromUtf8(text)}; };
    auto op = [](const char* text) { return THistoryPiece{spOperator, QString::fromUtf8(text)}; };
    const THistoryPiece equals{spEquals, " = "};
    const Case cases[] = {
        {PiecesOf(Lines[0]), "… - 13,45 = 6,55", "… = 6,55"},
        {PiecesOf(Lines[1]), "… + 678 = 1.912,5", "… = 1.912,5"},
        {PiecesOf(Lines[2]), "… * 1,000 = 1,234,567,000", "… = 1,234,567,000"},
        {{number("1000"), op(" + "), number("2"), op(" - "), number("3"), equals, number("999")},
         "… + 2 - 3 = 999",
         "… - 3 = 999"},
        {PiecesOf(Lines[7]), "… % = 25", "… = 25"},
        {PiecesOf({true, {skSquareRoot, opNone, {}, D("2.25"), D("1.5")}, ""}), "raíz(2,25) = 1,5",
         "… = 1,5"},
    };
    const QFont font = FontOf(24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fits);
        const QString fits = QString::fromUtf8(c.Fits);
        const qreal width = Advance(fits, 24);
        EXPECT_EQ(FitHistoryLine(c.Line, font, width).Text, fits);
        EXPECT_EQ(FitHistoryLine(c.Line, font, width - 1).Text, QString::fromUtf8(c.Fewer));
    }
}

// The list as the user sees it, at every preset font size, before and after
// its scroll bar appears: the ink of every line ends inside the viewport, with
// the style's margin to spare, whatever the line's length.
TEST(HistoryListView, EveryLineIsPaintedInsideTheViewport) {
    if (RunningUnderWine())
        GTEST_SKIP()
            << "Wine's stand-in font is wider than the system's and drawn apart from its measure";
    THistoryModel model;
    THistoryListView view;
    view.setModel(&model);
    // The history panel's width at the minimum window size.
    view.resize(135, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QRgb base = view.palette().color(QPalette::Base).rgb();
    for (int points : {8, 10, 14, 24, 48}) {
        view.setFont(FontOf(points));
        model.Clear();
        for (int round = 0; round < 2; ++round) {
            // The first round leaves no scroll bar, the second needs one.
            for (const TLine& line : Lines)
                model.Append(line.Step);
            if (round == 0 && view.verticalScrollBar()->isVisible())
                continue;
            view.scrollToBottom();
            QApplication::processEvents();
            SCOPED_TRACE(QStringLiteral("%1 pt, scroll bar %2")
                             .arg(points)
                             .arg(view.verticalScrollBar()->isVisible())
                             .toStdString());
            const QImage shot = view.viewport()->grab().toImage();
            const int width = shot.width();
            ASSERT_EQ(width, view.viewport()->width());
            int painted = 0;
            for (int row = 0; row < model.rowCount(); ++row) {
                const QRect r = view.visualRect(model.index(row)).intersected(shot.rect());
                if (r.height() < view.visualRect(model.index(row)).height())
                    continue; // only whole rows
                int right = -1;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = 0; x < width; ++x)
                        if (shot.pixel(x, y) != base)
                            right = std::max(right, x);
                EXPECT_GE(right, 0) << "row " << row << " is not painted";
                EXPECT_LE(right, width - 3) << "row " << row << " runs to the edge";
                ++painted;
            }
            EXPECT_GT(painted, 0);
        }
    }
}

namespace {

// What is on screen: the window's backing store, not a fresh paint.
QImage OnScreen(QAbstractItemView& view) {
    const QPoint at = view.viewport()->mapTo(view.window(), QPoint(0, 0));
    return view.screen()
        ->grabWindow(view.window()->winId(), at.x(), at.y(), view.viewport()->width(),
                     view.viewport()->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage Painted(QAbstractItemView& view) {
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Lines appended one by one as the window does (selected, scrolled to the
// bottom), the oldest removed once a cap is reached: the list scrolls and
// paints only what moved, so what is on screen must stay what a full paint
// gives, the newest line selected at the bottom and every row where indexAt
// finds it.
TEST(HistoryListView, ScreenFollowsLinesAddedAndRemoved) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "reads the offscreen platform's backing store";
    struct Case {
        int Cap; // 0: no cap
        QAbstractItemView::ScrollMode Mode;
    };
    for (const Case c :
         {Case{0, QAbstractItemView::ScrollPerItem}, Case{20, QAbstractItemView::ScrollPerItem},
          Case{0, QAbstractItemView::ScrollPerPixel}, Case{20, QAbstractItemView::ScrollPerPixel},
          Case{1, QAbstractItemView::ScrollPerItem}}) {
        SCOPED_TRACE(testing::Message() << "cap " << c.Cap << ", mode " << c.Mode);
        QStringListModel model;
        // Inside a window, as in the history panel: Qt then scrolls the
        // pixels already painted instead of painting the list again.
        QWidget window;
        window.resize(180, 223);
        THistoryListView view(&window);
        view.setVerticalScrollMode(c.Mode);
        view.setModel(&model);
        view.setGeometry(10, 10, 160, 203);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (int i = 1; i <= 40; ++i) {
            if (c.Cap > 0 && model.rowCount() == c.Cap)
                model.removeRows(0, 1);
            const int row = model.rowCount();
            model.insertRows(row, 1);
            model.setData(model.index(row), QStringLiteral("%1 + 1 = %2").arg(i).arg(i + 1));
            view.setCurrentIndex(model.index(row));
            view.scrollTo(model.index(row), QAbstractItemView::PositionAtBottom);
            SCOPED_TRACE(testing::Message() << "line " << i);
            // The window is painted on the platform's next update.
            EXPECT_TRUE(QTest::qWaitFor([&] { return OnScreen(view) == Painted(view); }, 2000))
                << "stale pixels on screen";
            const QModelIndex newest = model.index(model.rowCount() - 1);
            ASSERT_EQ(view.selectionModel()->selectedIndexes(), QModelIndexList{newest});
            const QRect last = view.visualRect(newest);
            EXPECT_TRUE(view.viewport()->rect().contains(last));
            // Scrolled as far as the list goes.
            EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
            for (int r = 0; r < model.rowCount(); ++r) {
                const QRect rect = view.visualRect(model.index(r));
                if (rect.intersects(view.viewport()->rect())) {
                    EXPECT_EQ(view.indexAt(rect.center()).row(), r);
                }
            }
            EXPECT_FALSE(view.indexAt(QPoint(5, last.bottom() + 1)).isValid());
        }
    }
}

// The keys of a list box, from the line in the middle of a long list.
TEST(HistoryListView, KeysMoveByLinesAndPages) {
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("line %1").arg(i);
    QStringListModel model(lines);
    THistoryListView view;
    view.setModel(&model);
    view.resize(160, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const int perPage = view.viewport()->height() / view.visualRect(model.index(0)).height();
    ASSERT_GT(perPage, 2);
    struct Case {
        Qt::Key Key;
        int Row;
    };
    for (const Case c :
         {Case{Qt::Key_Down, 51}, Case{Qt::Key_Up, 49}, Case{Qt::Key_Home, 0},
          Case{Qt::Key_End, 99}, Case{Qt::Key_PageDown, 50 + perPage},
          Case{Qt::Key_PageUp, 50 - perPage}, Case{Qt::Key_Right, 50}, Case{Qt::Key_Left, 50}}) {
        SCOPED_TRACE(c.Key);
        view.setCurrentIndex(model.index(50));
        QTest::keyClick(&view, c.Key);
        EXPECT_EQ(view.currentIndex().row(), c.Row);
        EXPECT_EQ(view.selectionModel()->selectedIndexes(), QModelIndexList{view.currentIndex()});
        EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(view.currentIndex())));
    }
    view.setCurrentIndex(model.index(99));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentIndex().row(), 99);
    view.setCurrentIndex(model.index(0));
    QTest::keyClick(&view, Qt::Key_PageUp);
    EXPECT_EQ(view.currentIndex().row(), 0);
}
