/*
 * Holds the calculator window to fixed pixel values as it is built, laid out, resized and dragged,
 * and checks the bounds and history width that reach its settings file. A test writes that file
 * first if it needs one, then Open builds and shows a window on it, and Saved reads back what the
 * window stored. A second Open in the same test acts as the next run of the program on the same
 * file. Many layout changes arrive through the event loop, so tests process events or wait for a
 * size before measuring.
 */
#include "calcbutton.h"
#include "calcprobe.h"
#include "decimaltext.h"
#include "fitwidgets.h"
#include "historymodel.h"
#include "testutil.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WindowTest : public ::testing::Test {
protected:
    // Opening the window is left to the tests, since the settings file has to be written before
    // the window is built.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    QString IniPath() const { return Dir.filePath(QStringLiteral("calc.ini")); }

    // Replaces the whole content. The file is closed on return, so a window opened next reads all
    // of it.
    void WriteIni(const QByteArray& text) {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // What the settings file holds now.
    TCalcOptions Saved() const {
        TCalcOptions saved;
        // Goes through the same reading as a start of the program, so the values are those a new
        // window would take. They can differ from the text in the file: a stored Ancho of 900 is
        // read as 800.
        ReadSettings(IniPath(), saved);
        return saved;
    }
    static QRect Bounds(const TCalcOptions& o) {
        return QRect(o.FWinLeft, o.FWinTop, o.FWinWidth, o.FWinHeight);
    }

    // The new window is built before the one in Form is destroyed, and a reference from an earlier
    // call is dead afterwards. The wait uses EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    TfrmCalcProbe& Open() {
        Form = std::make_unique<TfrmCalcProbe>(nullptr, IniPath());
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }

    // Members are destroyed in reverse order, so the window goes before its folder and the number
    // format without needing a TearDown.
    ScopedNumberFormat Format{QStringLiteral("."), QStringLiteral(",")};
    QTemporaryDir Dir;
    std::unique_ptr<TfrmCalcProbe> Form;
};

TEST_F(WindowTest, FirstStartIsCentredAtItsDefaultSizeAndRemembersThoseBounds) {
    // Construction alone, before anything is shown.
    TfrmCalcProbe form(nullptr, IniPath());
    EXPECT_TRUE(form.FReady);
    // isVisible would be false for every part of a window not yet shown. isVisibleTo asks whether
    // the part would appear if the window did.
    EXPECT_FALSE(AcceptButton(&form)->isVisibleTo(&form)) << "not in pick mode";
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Calculadora"));
    EXPECT_EQ(form.geometry().size(), QSize(660, 480));
    EXPECT_EQ(form.minimumSize(), QSize(440, 380));

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form.geometry().center(), screen.center());

    EXPECT_FALSE(QFile::exists(IniPath())) << "building the window writes no settings";

    // Maximized before it was ever moved, it still remembers those bounds.
    const QRect first = form.geometry();
    // The bounds were taken before this, so a save that stored the maximized size would not match
    // them.
    form.showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.isMaximized());
    form.close();
    EXPECT_TRUE(QFile::exists(IniPath())) << "closing writes the settings given";
    EXPECT_EQ(Bounds(Saved()), first);
    EXPECT_TRUE(Saved().FWinMaximized);
}

TEST_F(WindowTest, ComponentTreeHasTheFixedSizesTextsAndHints) {
    TfrmCalcProbe& f = Open();

    EXPECT_EQ(f.centralWidget(), Splitter(&f));
    ASSERT_EQ(Splitter(&f)->count(), 2);
    EXPECT_EQ(Splitter(&f)->widget(0), Part(&f, QStringLiteral("mainPanel")));
    EXPECT_EQ(Splitter(&f)->widget(1), Part(&f, QStringLiteral("historyPanel")));
    EXPECT_EQ(Splitter(&f)->handleWidth(), 5);
    // Handle 1 lies between widgets 0 and 1; handle 0 exists in a QSplitter but is not shown.
    EXPECT_EQ(Splitter(&f)->handle(1)->toolTip(),
              QStringLiteral("Arrastre para cambiar el ancho del historial"));

    EXPECT_EQ(Part(&f, QStringLiteral("historyPanel"))->width(), 230);
    EXPECT_EQ(Part(&f, QStringLiteral("historyTitlePanel"))->height(), 28);
    EXPECT_EQ(Part<QLabel>(&f, QStringLiteral("historyTitle"))->text(),
              QStringLiteral("Historial"));
    EXPECT_TRUE(Part<QLabel>(&f, QStringLiteral("historyTitle"))->font().bold());
    EXPECT_EQ(Part<QLabel>(&f, QStringLiteral("historyTitle"))->alignment(), Qt::AlignCenter);
    EXPECT_EQ(Part(&f, QStringLiteral("historyButtonsPanel"))->height(), 36);
    EXPECT_EQ(Part(&f, QStringLiteral("historyButtonsPanel"))->y() + 36,
              Part(&f, QStringLiteral("historyPanel"))->height())
        << "at the bottom";
    EXPECT_EQ(HistoryList(&f)->toolTip(), QStringLiteral("Doble clic: recupera el resultado"));
    EXPECT_EQ(HistoryList(&f)->y(), 28);
    // QRect's bottom and right are the last pixel inside, so 1 is added wherever this test
    // compares an edge with a neighbour's start or a panel's size.
    EXPECT_EQ(HistoryList(&f)->geometry().bottom() + 1,
              Part(&f, QStringLiteral("historyButtonsPanel"))->y());

    // Three buttons of equal width between 3 px margins, 4 px from the top.
    const auto buttons =
        Part(&f, QStringLiteral("historyButtonsPanel"))->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 3);
    QStringList captions;
    for (QPushButton* b : buttons)
        captions << b->text();
    // Also fixes the order of the list, on which the index checks below rest: 0 is the leftmost
    // button and 2 the rightmost.
    EXPECT_EQ(captions, QStringList({"Limpiar", "Guardar", "Imprimir"}));
    EXPECT_EQ(buttons[0]->x(), 3);
    EXPECT_EQ(buttons[0]->y(), 4);
    EXPECT_EQ(buttons[2]->geometry().right() + 1,
              Part(&f, QStringLiteral("historyButtonsPanel"))->width() - 3);
    // The panel's 230 px less two margins and two gaps of 3 px leave 218, which three buttons
    // cannot share evenly: some get 73 px and some 72.
    EXPECT_LE(qAbs(buttons[0]->width() - buttons[1]->width()), 1);
    EXPECT_LE(qAbs(buttons[1]->width() - buttons[2]->width()), 1);
    EXPECT_EQ(buttons[1]->x() - buttons[0]->geometry().right() - 1, 3);

    EXPECT_EQ(Part(&f, QStringLiteral("displayPanel"))->geometry(),
              QRect(0, 0, Part(&f, QStringLiteral("mainPanel"))->width(), 100));
    EXPECT_EQ(Part(&f, QStringLiteral("infoPanel"))->geometry(),
              QRect(0, 0, Part(&f, QStringLiteral("mainPanel"))->width(), 22));
    EXPECT_EQ(MemoryIndicator(&f)->geometry(), QRect(10, 0, 40, 22));
    EXPECT_TRUE(MemoryIndicator(&f)->font().bold());
    EXPECT_EQ(Part(&f, QStringLiteral("expression"))->geometry().right() + 1,
              Part(&f, QStringLiteral("infoPanel"))->width() - 12);
    EXPECT_EQ(Part<QLabel>(&f, QStringLiteral("expression"))->alignment(),
              Qt::AlignRight | Qt::AlignVCenter);
    // The 22 px info strip and this 78 px field add up to the display panel's 100.
    EXPECT_EQ(DisplayField(&f)->geometry(),
              QRect(0, 22, Part(&f, QStringLiteral("mainPanel"))->width(), 78));

    QLineEdit* d = DisplayField(&f);
    EXPECT_TRUE(d->isReadOnly());
    EXPECT_FALSE(d->hasFrame());
    EXPECT_EQ(d->focusPolicy() & Qt::TabFocus, 0) << "not a tab stop";
    // Tests the one flag, because the alignment may carry a vertical part as well.
    EXPECT_TRUE(d->alignment() & Qt::AlignRight);
    EXPECT_EQ(d->font().pointSize(), 30);
    EXPECT_FALSE(d->font().bold());
    EXPECT_EQ(d->text(), QStringLiteral("0"));
    // The value is part of the accessible name, so a screen reader can announce the result along
    // with what it is.
    EXPECT_EQ(d->accessibleName(), QStringLiteral("Resultado: 0"));

    // The keypad fills the rest below the display; its keys keep 5 px from
    // its edges, and its lines 5 px from one another.
    QWidget* keypad = Part(&f, QStringLiteral("keypad"));
    EXPECT_EQ(keypad->y(), 100);
    EXPECT_EQ(keypad->geometry().bottom() + 1, Part(&f, QStringLiteral("mainPanel"))->height());
    QRect keys;
    QMap<int, int> lines; // top to bottom, in keypad pixels
    for (TCalcButton* key : KeypadKeys(&f)) {
        // Keys may sit in containers inside the keypad, so their positions are mapped to the
        // keypad before being compared.
        const QRect onKeypad(key->mapTo(keypad, QPoint(0, 0)), key->size());
        keys |= onKeypad;
        // Keys of one line share their top and so fall into one entry, and the map keeps the lines
        // sorted from top to bottom.
        lines[onKeypad.top()] = onKeypad.bottom();
    }
    EXPECT_EQ(keys, keypad->rect().adjusted(5, 5, -5, -5));
    // Starts at the second line, as each is measured against the one above: a line that ends at 54
    // with the next starting at 60 leaves 60 - 54 - 1 = 5.
    for (auto line = std::next(lines.cbegin()); line != lines.cend(); ++line)
        EXPECT_EQ(line.key() - std::prev(line).value() - 1, 5)
            << "above the line at " << line.key();

    // isHidden tells that the panel itself was hidden, not merely that some parent is not shown.
    EXPECT_TRUE(Part(&f, QStringLiteral("acceptPanel"))->isHidden());
    EXPECT_EQ(AcceptButton(&f)->Caption(), QStringLiteral("Aceptar y devolver resultado"));
    EXPECT_EQ(AcceptButton(&f)->FKind, bkEquals);
    EXPECT_EQ(AcceptButton(&f)->FCommand, -1);
    EXPECT_TRUE(AcceptButton(&f)->font().bold());
    EXPECT_EQ(AcceptButton(&f)->cursor().shape(), Qt::PointingHandCursor);

    // The list shows the window's history.
    f.AddHistory(OpStep("1", opAdd, "1", "2"));
    EXPECT_EQ(HistoryLines(&f), QStringList{QStringLiteral("1 + 1 = 2")});
    EXPECT_EQ(HistoryLines(&f), f.HistoryLines());
}

// Tab from the display reaches the list before the buttons, so Tab then
// Space recalls a line instead of emptying the history.
TEST_F(WindowTest, TabReachesTheHistoryListBeforeItsButtons) {
    TfrmCalcProbe& f = Open();
    // Keyboard focus exists only in the active window; without it focusWidget could be null and
    // the key clicks would have no target.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.AddHistory(OpStep("1", opAdd, "1", "2"));
    f.AddHistory(OpStep("2", opAdd, "2", "4"));
    DisplayField(&f)->setFocus();
    QStringList reached;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        auto* button = qobject_cast<QPushButton*>(now);
        // The list is named by hand and buttons by their caption. Anything else gives its class
        // name, so a failure shows where the focus went.
        reached << (now == HistoryList(&f) ? QStringLiteral("lista")
                    : button               ? button->text()
                                           : now->metaObject()->className());
    }
    EXPECT_EQ(reached, QStringList({"lista", "Limpiar", "Guardar", "Imprimir"}));

    DisplayField(&f)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Both lines survive, so Space did not press "Limpiar". The two results differ, so the 4 below
    // can only come from the second line.
    EXPECT_EQ(HistoryLines(&f), QStringList({"1 + 1 = 2", "2 + 2 = 4"}));
    EXPECT_EQ(DisplayField(&f)->text(), QStringLiteral("4")) << "the selected line recalled";
}

TEST_F(WindowTest, AcceptStripSitsAtTheBottomOfTheCalculatorArea) {
    TfrmCalcProbe& f = Open();
    f.SetPickMode(true);
    QCoreApplication::processEvents();
    // Makes the layout apply the new strip at once instead of waiting for a posted layout request.
    Part(&f, QStringLiteral("mainPanel"))->layout()->activate();
    EXPECT_EQ(Part(&f, QStringLiteral("acceptPanel"))->height(), 46);
    EXPECT_EQ(Part(&f, QStringLiteral("acceptPanel"))->geometry().bottom() + 1,
              Part(&f, QStringLiteral("mainPanel"))->height());
    EXPECT_EQ(Part(&f, QStringLiteral("keypad"))->geometry().bottom() + 1,
              Part(&f, QStringLiteral("acceptPanel"))->y());
    // The 46 px strip less 5 px above and below leaves a button 36 px high.
    EXPECT_EQ(AcceptButton(&f)->geometry(),
              Part(&f, QStringLiteral("acceptPanel"))->rect().adjusted(5, 5, -5, -5));
}

TEST_F(WindowTest, HiddenHistoryLeavesTheWholeAreaToTheCalculator) {
    WriteIni("[Opciones]\r\nHistorial=0\r\n");
    TfrmCalcProbe& f = Open();
    EXPECT_FALSE(MenuItem(&f, QStringLiteral("Mostrar &historial"))->isChecked());
    EXPECT_FALSE(Part(&f, QStringLiteral("historyPanel"))->isVisible());
    // The 5 px handle must go too, or the calculator would be that much narrower than the
    // splitter.
    EXPECT_FALSE(Splitter(&f)->handle(1)->isVisible());
    EXPECT_EQ(Part(&f, QStringLiteral("mainPanel"))->width(), Splitter(&f)->width());
    EXPECT_NE(HistoryList(&f), nullptr);
}

TEST_F(WindowTest, SizeLimitsOfWindowAndPanels) {
    TfrmCalcProbe& f = Open();
    f.resize(200, 200);
    EXPECT_EQ(f.size(), QSize(440, 380));

    // The panels' minimum widths and the 5 px handle add up to the window's own minimum: 300 + 5 +
    // 135 = 440.
    EXPECT_EQ(Part(&f, QStringLiteral("mainPanel"))->minimumWidth(), 300);
    EXPECT_EQ(Part(&f, QStringLiteral("historyPanel"))->minimumWidth(), 135);
    // With collapsing allowed, a long drag would fold a panel to nothing instead of stopping at
    // its minimum.
    EXPECT_FALSE(Splitter(&f)->childrenCollapsible());
    EXPECT_TRUE(Splitter(&f)->opaqueResize());

    f.resize(900, 480);
    QCoreApplication::processEvents();
    EXPECT_EQ(Part(&f, QStringLiteral("historyPanel"))->width(), 230)
        << "the history keeps its width when the window grows";

    // Drag the handle far in each direction.
    QSplitterHandle* handle = Splitter(&f)->handle(1);
    const QPoint grip = handle->rect().center();
    // Each drag is longer than the 900 px window is wide, so the handle is stopped by a panel's
    // minimum and not by the length of the drag.
    for (int dx : {-2000, 2000}) {
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // A move is caused by no button but has the left one held, which is how the handle knows
        // it is being dragged. The points are relative to the handle, so the same grip serves
        // after the first drag has moved it.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(dx, 0)),
                         handle->mapToGlobal(QPointF(grip + QPoint(dx, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(dx, 0));
        QCoreApplication::processEvents();
        if (dx < 0)
            EXPECT_EQ(Part(&f, QStringLiteral("mainPanel"))->width(), 300);
        else
            EXPECT_EQ(Part(&f, QStringLiteral("historyPanel"))->width(), 135);
    }
}

// A window made as small as it goes squeezes the history panel and shrinks
// its buttons' captions; grown again, also in the next run, the panel takes
// back the width the user gave it, and the captions their own size. Saves
// made while it is squeezed (an option changed, the history hidden and shown
// again, the window closed) keep that width.
TEST_F(WindowTest, HistoryPanelGetsItsWidthBackWhenTheWindowGrows) {
    WriteIni("[Historial]\r\nAncho=260\r\n[Ventana]\r\nLeft=20\r\nTop=20\r\nWidth=700\r\n"
             "Height=480\r\n");
    const auto panelOf = [](TfrmCalc& f) { return Part(&f, QStringLiteral("historyPanel")); };
    const auto captionSizes = [](TfrmCalc& f) {
        QList<qreal> sizes;
        // CaptionPointSize is the size the caption is drawn at, which can fall below the button's
        // font when the button is too narrow.
        for (auto* b : Part(&f, QStringLiteral("historyButtonsPanel"))->findChildren<TFitButton*>())
            sizes << b->CaptionPointSize();
        return sizes;
    };

    TfrmCalcProbe& f = Open();
    ASSERT_EQ(panelOf(f)->width(), 260);
    const QList<qreal> normal = captionSizes(f);
    ASSERT_EQ(normal.size(), 3);
    const qreal buttonFont = Part(&f, QStringLiteral("historyButtonsPanel"))
                                 ->findChild<TFitButton*>()
                                 ->font()
                                 .pointSizeF();
    for (qreal size : normal)
        EXPECT_EQ(size, buttonFont) << "room for the whole caption";

    f.resize(440, 380);
    // At the smallest window the calculator keeps its 300 px and the handle 5, which leaves the
    // panel 135, its own minimum.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelOf(f)->width() == 440 - 300 - 5; }))
        << panelOf(f)->width();
    EXPECT_LT(captionSizes(f).last(), normal.last()) << "\"Imprimir\" shrinks in a narrow button";
    f.SaveSettings();
    // The panel is 135 px wide at this moment, so the width saved is the remembered 260 and not
    // the one on the screen.
    EXPECT_EQ(Saved().FHistWidth, 260);
    // Hides the history and shows it again, and both clicks save. Neither may take the squeezed
    // 135 px for a width the user chose.
    f.ShowHistoryClick();
    f.ShowHistoryClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(Saved().FHistWidth, 260);

    // The first size is the one the window was loaded with. The second is larger, and there the
    // extra room goes to the calculator while the panel stays at 260.
    for (const QSize grown : {QSize(700, 480), QSize(1000, 600)}) {
        f.resize(grown);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.size() == grown; }));
        EXPECT_EQ(panelOf(f)->width(), 260);
        EXPECT_EQ(captionSizes(f), normal);
    }
    f.resize(440, 380);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelOf(f)->width() == 440 - 300 - 5; }));
    f.close();
    EXPECT_EQ(Saved().FHistWidth, 260);

    // This destroys the window f refers to. The new one starts from bounds saved at the minimum
    // size, so its panel is squeezed from the beginning and must learn the 260 from the file.
    TfrmCalcProbe& next = Open();
    next.resize(700, 480);
    EXPECT_TRUE(QTest::qWaitFor([&] { return next.size() == QSize(700, 480); }));
    EXPECT_EQ(panelOf(next)->width(), 260);
    EXPECT_EQ(captionSizes(next), normal);
}

TEST_F(WindowTest, BoundsAreCapturedOnlyInTheNormalState) {
    TfrmCalcProbe& f = Open();
    // Saved while maximized or minimized: the bounds of the last move or
    // resize in the normal state.
    f.setGeometry(50, 60, 500, 400);
    QCoreApplication::processEvents();
    f.showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.isMaximized());
    // Called by hand while maximized, as a late bounds event would do; it must leave the
    // remembered normal bounds alone.
    f.FormChangeBounds();
    f.SaveSettings();
    EXPECT_EQ(Bounds(Saved()), QRect(50, 60, 500, 400));

    f.showNormal();
    QCoreApplication::processEvents();
    // Other bounds than before, so the check after minimizing cannot pass on the values saved the
    // first time.
    f.setGeometry(70, 80, 520, 410);
    QCoreApplication::processEvents();
    f.showMinimized();
    QCoreApplication::processEvents();
    f.SaveSettings();
    EXPECT_EQ(Bounds(Saved()), QRect(70, 80, 520, 410));
}

} // namespace
