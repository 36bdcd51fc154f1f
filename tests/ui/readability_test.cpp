// Every text shown whole at every allowed window size: the display's number
// with its sign, error messages, the expression line, history lines with
// their results, the history buttons' captions; and a first window that fits
// the screen.
#include "fitwidgets.h"
#include "historylistview.h"
#include "historymodel.h"
#include "settings.h"
#include "testutil.h"
#include "window.h"

#include <QAbstractItemDelegate>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The window is opened by each test rather than in SetUp, because the starting size is part of
// what is tested. Form is null until Open has run. The comma and full-stop format adds grouping
// marks, which makes the texts longer and harder to fit.
class Readability : public ::testing::Test {
protected:
    // The default is the smallest size the window is tested at. Waiting for exposure matters
    // because the tests measure widths that the layout must have settled first.
    void Open(QSize size = QSize(440, 380)) {
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TfrmCalc>(nullptr, Dir.filePath(QStringLiteral("calc.ini")));
        Form->resize(size);
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }

    void Type(const char* keys) { TypeKeys(Form.get(), QString::fromLatin1(keys)); }

    // Gives null if the display is not a TDisplayEdit, so a test should check it before measuring.
    TDisplayEdit* Display() const { return qobject_cast<TDisplayEdit*>(DisplayField(Form.get())); }

    // Room for text inside the display box.
    static qreal Room(const QLineEdit* edit) { return edit->contentsRect().width() - 4 - 1; }

    ScopedNumberFormat Format{QStringLiteral(","), QStringLiteral(".")};
    QTemporaryDir Dir;
    std::unique_ptr<TfrmCalc> Form;
};

TEST_F(Readability, TheDisplayShrinksItsFontUntilTheWholeTextFitsAtTheMinimumSize) {
    struct Case {
        const char* Keys;
        const char* Shown;
    };
    // The leading "0-" produces a negative result, since the sign takes room too. The first text
    // is 20 characters long: a sign, 15 digits and 4 grouping marks. The last product is
    // 999999999999998000000000000001, which has too many digits to show and so appears with an
    // exponent.
    const Case cases[] = {
        {"0-123456789012345=", "-123.456.789.012.345"},
        {"0-1/81000=", "-0,0000123456790123457"},
        {"5/0=", "Error: división entre 0"},
        {"0-999999999999999*999999999999999=", "-9,99999999999998E29"},
    };
    Open();
    TDisplayEdit* display = Display();
    ASSERT_NE(display, nullptr);
    // If the window had been given a larger size than requested, the texts might fit without
    // shrinking and the checks below would mean little.
    ASSERT_EQ(Form->size(), QSize(440, 380));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys);
        // Clears the previous case, including the division error, before the next keys are typed.
        QTest::keyClick(Form.get(), Qt::Key_Escape);
        Type(c.Keys);
        ASSERT_EQ(display->text(), QString::fromUtf8(c.Shown));
        // Below 30 shows that the font did shrink, and the floor keeps it legible. The checks
        // after it make sure the reported size is the one really set on the widget and that the
        // text measured in it fits.
        EXPECT_LT(display->FittedPointSize(), 30);
        EXPECT_GE(display->FittedPointSize(), TDisplayEdit::FloorPointSize);
        EXPECT_EQ(display->font().pointSizeF(), display->FittedPointSize());
        EXPECT_LE(QFontMetricsF(display->font()).horizontalAdvance(display->text()), Room(display));
        // Nothing scrolled out on the left.
        EXPECT_EQ(display->cursorPosition(), 0);
    }
}

TEST_F(Readability, TheDisplayKeepsSize30WhereTheTextFitsAndGrowsBackWithTheWindow) {
    Open();
    TDisplayEdit* display = Display();
    Type("12345");
    EXPECT_EQ(display->FittedPointSize(), 30);
    // Adds ten digits to the five already there, giving 123.456.789.012.345, which no longer fits
    // at size 30.
    Type("6789012345");
    const qreal small = display->FittedPointSize();
    EXPECT_LT(small, 30);
    Form->resize(1200, 480);
    // Lets the layout pass the new width on to the display before its font is read.
    QApplication::processEvents();
    EXPECT_GT(display->FittedPointSize(), small);
    EXPECT_LE(QFontMetricsF(display->font()).horizontalAdvance(display->text()), Room(display));
    // Shortening the text must restore the full size just as widening the window does.
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    EXPECT_EQ(display->FittedPointSize(), 30);
}

// The display shows -123.456.789.012.345, but the clipboard must get the number without its
// grouping marks.
TEST_F(Readability, CopyGivesThePlainNumberWhateverTheFont) {
    Open();
    Type("0-123456789012345=");
    DisplayField(Form.get())->setFocus();
    QTest::keyClick(DisplayField(Form.get()), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("-123456789012345"));
}

TEST_F(Readability, TheDisplayHasNoContextMenuAndNothingCanBeSelected) {
    Open(QSize(660, 480));
    Type("1234567");
    QLineEdit* display = DisplayField(Form.get());
    EXPECT_EQ(display->contextMenuPolicy(), Qt::PreventContextMenu);

    // Tries the usual ways to select text in turn: a drag from right to left across the number, a
    // double click and Ctrl+A. The final text check makes sure none of them altered the display.
    const QPoint from(display->width() - 5, display->height() / 2);
    const QPoint to(5, display->height() / 2);
    QTest::mousePress(display, Qt::LeftButton, {}, from);
    QTest::mouseMove(display, to);
    QTest::mouseRelease(display, Qt::LeftButton, {}, to);
    QTest::mouseDClick(display, Qt::LeftButton, {}, from);
    EXPECT_FALSE(display->hasSelectedText());
    QTest::keyClick(display, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(display->hasSelectedText());
    EXPECT_EQ(display->text(), QStringLiteral("1.234.567"));
}

TEST_F(Readability, TheExpressionLineElidesOnTheLeftKeepingTheOperator) {
    Open();
    Type("0-123456789012345*");
    auto* expr = qobject_cast<TElidingLabel*>(Part(Form.get(), QStringLiteral("expression")));
    ASSERT_NE(expr, nullptr);
    // Forces the label far narrower than its text. text() must still give the whole expression,
    // while ShownText() gives what is drawn: an ellipsis, then the end with the operator.
    Part(Form.get(), QStringLiteral("expression"))->setFixedWidth(60);
    QApplication::processEvents();
    EXPECT_EQ(expr->text(), QStringLiteral("-123.456.789.012.345 *"));
    const QString shown = expr->ShownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("\u2026"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" *"))) << shown.toStdString();
}

TEST_F(Readability, HistoryLinesAreDrawnWithTheirResultAndKeepTheFullTextElsewhere) {
    Open();
    Type("1234567,5+1000=");
    const QString line = QStringLiteral("1.234.567,5 + 1.000 = 1.235.567,5");
    ASSERT_EQ(Form->HistoryLines(), QStringList{line});

    QListView* list = HistoryList(Form.get());
    const QModelIndex index = HistoryList(Form.get())->model()->index(0, 0);
    // The option is filled in by hand with the list's font and the row's rectangle, so the
    // delegate prepares the text under the same conditions as when the view paints it.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualRect(index);
    option.widget = list;
    option.font = list->font();
    auto* delegate = dynamic_cast<THistoryDelegate*>(list->itemDelegateForIndex(index));
    ASSERT_NE(delegate, nullptr);
    struct Probe : THistoryDelegate {
        using THistoryDelegate::initStyleOption;
    };
    static_cast<Probe*>(delegate)->initStyleOption(&option, index);
    // A line that fitted whole would also end in its result, and the check after this one would
    // pass without any shortening.
    ASSERT_LT(list->viewport()->width(), QFontMetricsF(list->font()).horizontalAdvance(line))
        << "the line must be too long for the panel at the minimum size";
    EXPECT_TRUE(option.text.endsWith(QStringLiteral(" = 1.235.567,5")))
        << option.text.toStdString();
    // The model keeps the unshortened line, so the tooltip can show what the row had to leave out.
    EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), line);
}

TEST_F(Readability, ChangingTheHistoryFontKeepsTheSelectedLineInView) {
    Open(QSize(660, 480));
    // Sixty short sums give more lines than the panel can show, so row 30 needs scrolling at each
    // font size tried. The temporary byte array lives until Type returns, which keeps its pointer
    // valid.
    for (int i = 1; i <= 60; ++i)
        Type(QByteArray::number(i).append("+1=").constData());
    QListView* list = HistoryList(Form.get());
    const QModelIndex selected = HistoryList(Form.get())->model()->index(30, 0);
    list->setCurrentIndex(selected);
    list->scrollTo(selected);
    // Goes up to 24, down to 8 and back between them, so row heights both grow and shrink around
    // the selected line.
    for (int size : {24, 8, 16}) {
        SCOPED_TRACE(size);
        QAction* item = MenuItem(Form.get(), QString::number(size) + QStringLiteral(" pt"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(selected)));
        // A view thrown back to the top would have the value 0.
        EXPECT_GT(list->verticalScrollBar()->value(), 0);
    }
}

TEST_F(Readability, HistoryButtonCaptionsFitAtEveryWidth) {
    if (RunningUnderWine())
        GTEST_SKIP() << "Wine's stand-in font is wider than the system's and drawn apart from its measure";
    Open();
    const QList<QPushButton*> buttons =
        Part(Form.get(), QStringLiteral("historyButtonsPanel"))->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 3);
    for (int width : {440, 660, 1000}) {
        SCOPED_TRACE(width);
        Form->resize(width, 380);
        // The narrowest history panel the handle allows.
        Splitter(Form.get())->setSizes({width, 1});
        // The splitter sizes and button widths read below are current only after the pending
        // layout events have run.
        QApplication::processEvents();
        // QRect::right() is the last column inside the rectangle, so a panel ending exactly at the
        // edge gives width() - 1.
        EXPECT_LE(Part(Form.get(), QStringLiteral("historyPanel"))->geometry().right(),
                  Splitter(Form.get())->width() - 1)
            << "the history panel runs past the window's edge";
        for (QPushButton* b : buttons) {
            auto* fit = qobject_cast<TFitButton*>(b);
            ASSERT_NE(fit, nullptr);
            // The button's own font keeps its nominal size, and the reduced size is reported
            // separately. The caption is therefore measured with a copy of the font set to that
            // size.
            QFont f = fit->font();
            f.setPointSizeF(fit->CaptionPointSize());
            EXPECT_LE(QFontMetricsF(f).horizontalAdvance(fit->text()), fit->width() - 4)
                << fit->text().toStdString() << " at " << fit->width() << " px";
            EXPECT_GE(fit->CaptionPointSize(), TFitButton::FloorPointSize);
        }
    }
    // With a history panel this wide, the captions need no reduction, so the size used must equal
    // the font's own. This catches a button that shrinks and never grows back.
    Form->resize(1000, 380);
    Splitter(Form.get())->setSizes({600, 395});
    QApplication::processEvents();
    for (QPushButton* b : buttons)
        EXPECT_EQ(qobject_cast<TFitButton*>(b)->CaptionPointSize(), b->font().pointSizeF())
            << "a wide button keeps its font";
}

// FirstPlacement works on plain rectangles, so screens of different sizes and scales can be tried
// without opening a window.
TEST(FirstPlacement, TheBuiltInSizeFitsTheAvailableScreen) {
    const QSize size(660, 480);
    const QSize minimum(440, 380);
    struct Case {
        QRect Available;
        QRect Expected;
    };
    // Each side is cut to the available space but not below the minimum, then centred. First case:
    // (1280 - 660) / 2 = 310 and (1024 - 480) / 2 = 272. In the third, the height of 480 is cut to
    // 376 and raised to the minimum of 380; centring would put the top 2 pixels above the
    // available area, so it stays at 24.
    const Case cases[] = {
        // Room enough: centred at the built-in size.
        {{0, 0, 1280, 1024}, {310, 272, 660, 480}},
        // Scale 2 on 1280 x 1024: 640 x 512 logical pixels.
        {{0, 0, 640, 512}, {0, 16, 640, 480}},
        // Scale 1.5 on 800 x 600, a panel at the top.
        {{0, 24, 533, 376}, {0, 24, 533, 380}},
        // A second screen's coordinates.
        {{1920, 0, 600, 500}, {1920, 10, 600, 480}},
    };
    for (const Case& c : cases) {
        const QRect r = FirstPlacement(size, minimum, c.Available);
        EXPECT_EQ(r, c.Expected) << c.Available.width() << "x" << c.Available.height();
        // Only the left and top edges are checked, because a window held at its minimum may run
        // past the bottom: in the third case it ends 4 pixels below the available area.
        EXPECT_GE(r.left(), c.Available.left());
        EXPECT_GE(r.top(), c.Available.top());
    }
}

} // namespace
