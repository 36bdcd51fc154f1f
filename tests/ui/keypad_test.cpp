// The keypad as the user meets it: the keys, their captions and hints, the
// bottom row with its optional keys, the pressed look and the commands sent.
#include "calcbutton.h"
#include "commandcodes.h"
#include "testutil.h"
#include "themes.h"
#include "window.h"

#include <QAccessible>
#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Direct children come back in the order they were added to the row, not sorted by position. Tests
// that index into this list depend on that order matching left to right, which
// KeysOfARowLineUpLeftToRightWithEqualWidths checks.
QList<TCalcButton*> RowKeys(QWidget* row) {
    return row->findChildren<TCalcButton*>(Qt::FindDirectChildrenOnly);
}

// Without the direct-children limit the keys, which are widgets inside the rows, would be listed
// as rows too. The tests take entries 0 to 4 as the upper rows and look up the bottom one by its
// own name.
QList<QWidget*> Rows(TfrmCalc& w) {
    QList<QWidget*> rows;
    for (QWidget* child :
         Part(&w, QStringLiteral("keypad"))->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        rows << child;
    return rows;
}

// Fetches the keys afresh on each call, so a caller that has just rebuilt the bottom row does not
// work with pointers to its earlier keys.
QList<TCalcButton*> AllKeys(TfrmCalc& w) {
    QList<TCalcButton*> keys;
    for (QWidget* row : Rows(w))
        keys << RowKeys(row);
    return keys;
}

// The caption has to match exactly, so "0" does not find "00". An unknown caption gives null, and
// callers assert on that before they use the key.
TCalcButton* KeyByCaption(TfrmCalc& w, const QString& caption) {
    for (TCalcButton* key : AllKeys(w))
        if (key->Caption() == caption)
            return key;
    return nullptr;
}

QStringList Captions(const QList<TCalcButton*>& keys) {
    QStringList out;
    for (TCalcButton* key : keys)
        out << key->Caption();
    return out;
}

// The keys as the user reads them: line by line from the top, each line from
// the left, by where they stand on the screen.
QList<QList<TCalcButton*>> LinesOnScreen(TfrmCalc& w) {
    QWidget* keypad = Part(&w, QStringLiteral("keypad"));
    // QMap keeps its keys sorted, so walking the outer map goes down the screen and walking an
    // inner one goes from left to right. Tops must agree to the pixel: a key standing one pixel
    // lower would start a line of its own.
    QMap<int, QMap<int, TCalcButton*>> byTopAndLeft;
    for (TCalcButton* key : AllKeys(w)) {
        // A key's own position is relative to its row, where y is 0 in the bottom row for
        // instance. Mapping to the keypad gives all keys one common origin, without which the rows
        // would fall together.
        const QPoint at = key->mapTo(keypad, QPoint(0, 0));
        // Two keys at the very same spot would overwrite each other here. The key table test
        // notices that through its captions and its count.
        byTopAndLeft[at.y()][at.x()] = key;
    }
    QList<QList<TCalcButton*>> lines;
    for (const QMap<int, TCalcButton*>& line : byTopAndLeft)
        lines << line.values();
    return lines;
}

// Lays out whatever a rebuild left pending.
void Settle(QWidget* w) {
    // Posted events go first because adding and removing keys posts layout requests. The layout is
    // then activated directly, so positions and widths are final when the caller measures them.
    QCoreApplication::sendPostedEvents();
    if (w->layout())
        w->layout()->activate();
    QCoreApplication::processEvents();
}

// Gives each test a shown window with a settings file path in an empty temporary directory, so
// ticks start from the defaults and nothing carries over. The window is made in SetUp, after the
// members, so the number format below is already in force when the first bottom row is built.
class KeypadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TfrmCalc>(nullptr, Dir.filePath(QStringLiteral("calc.ini")));
        Form->show();
        // Waiting for exposure means the layout has run and the geometry checks read real sizes.
        // ASSERT ends the set-up at once and keeps the test body from running on a half-made
        // fixture.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        ASSERT_NE(LastRow(), nullptr);
    }
    // Closes down the window while the temporary directory and the number format still exist.
    void TearDown() override { Form.reset(); }

    // Through the View menu's ticks; a row whose options stay is rebuilt all the same.
    void Rebuild(bool show00, bool show000) {
        // Records whether a menu item did the rebuilding. From both options off, Rebuild(true,
        // false) triggers one item, Rebuild(true, true) triggers two, and Rebuild(false, false)
        // triggers none.
        bool toggled = false;
        for (auto [caption, on] :
             {std::pair{"Mostrar botón &00", show00}, std::pair{"&Mostrar botón 000", show000}}) {
            QAction* item = MenuItem(Form.get(), QString::fromUtf8(caption));
            // trigger() flips the tick, so it may run only where the present state differs from
            // the wanted one. Otherwise it would switch the option the wrong way.
            if (item->isChecked() != on) {
                item->trigger();
                toggled = true;
            }
        }
        // With no tick to change the menu would leave the old row standing, and a test that needs
        // fresh keys under a new number format would look at stale ones.
        if (!toggled)
            Form->RebuildLastRow();
        // The new keys have no final geometry until their row is laid out, so this comes last,
        // after whichever path did the rebuild.
        Settle(LastRow());
    }

    std::string Display() const { return DisplayText(Form.get()).toStdString(); }
    QWidget* LastRow() const { return Part(Form.get(), QStringLiteral("lastRow")); }

    // A point for decimals and a comma for thousands, whatever the machine's region. Expected
    // texts such as "1,234,567,890" and "0.25" rest on it.
    ScopedNumberFormat Format{QStringLiteral("."), QStringLiteral(",")};
    QTemporaryDir Dir;
    std::unique_ptr<TfrmCalc> Form;
};

// One row of the expected key table. Texts are UTF-8 and pass through fromUtf8 before comparison.
// The tooltip puts the meaning and the key on two lines, the spoken hint joins them with ". ", and
// a plain digit's tooltip names just its key.
struct ExpectedKey {
    const char* Caption;
    int Kind;
    int Command;
    const char* Tooltip;
    const char* SpokenName;
    const char* SpokenHint;
};

// The keypad with "00" and "000", top-left to bottom-right.
const ExpectedKey FullKeypad[] = {
    {"MC", bkMemory, cmdMemClear, "Borrar memoria\nTecla: Ctrl+L", "Borrar memoria",
     "Borrar memoria. Tecla: Ctrl+L"},
    {"MR", bkMemory, cmdMemRecall, "Recuperar memoria\nTecla: Ctrl+R", "Recuperar memoria",
     "Recuperar memoria. Tecla: Ctrl+R"},
    {"MS", bkMemory, cmdMemStore, "Guardar en memoria\nTecla: Ctrl+M", "Guardar en memoria",
     "Guardar en memoria. Tecla: Ctrl+M"},
    {"M+", bkMemory, cmdMemAdd, "Sumar a memoria\nTecla: Ctrl+J", "Sumar a memoria",
     "Sumar a memoria. Tecla: Ctrl+J"},
    {"M-", bkMemory, cmdMemSubtract, "Restar de memoria\nTecla: Ctrl+K", "Restar de memoria",
     "Restar de memoria. Tecla: Ctrl+K"},
    {"C", bkClear, cmdClear, "Borrar el cálculo actual\nTecla: Esc", "Borrar cálculo",
     "Borrar el cálculo actual. Tecla: Esc"},
    {"CT", bkClear, cmdClearAll, "Borrar todo (incluida la memoria)\nTecla: Mayús+Esc",
     "Borrar todo", "Borrar todo (incluida la memoria). Tecla: Mayús+Esc"},
    {"CE", bkClear, cmdClearEntry, "Borrar la entrada actual\nTecla: Supr", "Borrar entrada",
     "Borrar la entrada actual. Tecla: Supr"},
    {"\u232B", bkClear, cmdBackspace, "Retroceso (borrar carácter)\nTecla: Retroceso", "Retroceso",
     "Retroceso (borrar carácter). Tecla: Retroceso"},
    {"\u00F7", bkOperator, cmdDivide, "Dividir\nTecla: /", "Dividir", "Dividir. Tecla: /"},
    {"7", bkDigit, cmdDigit0 + 7, "Tecla: 7", "Siete", "Tecla: 7"},
    {"8", bkDigit, cmdDigit0 + 8, "Tecla: 8", "Ocho", "Tecla: 8"},
    {"9", bkDigit, cmdDigit9, "Tecla: 9", "Nueve", "Tecla: 9"},
    {"\u00D7", bkOperator, cmdMultiply, "Multiplicar\nTecla: *", "Multiplicar",
     "Multiplicar. Tecla: *"},
    {"\u221A", bkFunction, cmdSqrt, "Raíz cuadrada\nTecla: @", "Raíz cuadrada",
     "Raíz cuadrada. Tecla: @"},
    {"4", bkDigit, cmdDigit0 + 4, "Tecla: 4", "Cuatro", "Tecla: 4"},
    {"5", bkDigit, cmdDigit0 + 5, "Tecla: 5", "Cinco", "Tecla: 5"},
    {"6", bkDigit, cmdDigit0 + 6, "Tecla: 6", "Seis", "Tecla: 6"},
    {"\u2212", bkOperator, cmdSubtract, "Restar\nTecla: -", "Restar", "Restar. Tecla: -"},
    {"%", bkFunction, cmdPercent, "Porcentaje\nTecla: %", "Porcentaje", "Porcentaje. Tecla: %"},
    {"1", bkDigit, cmdDigit0 + 1, "Tecla: 1", "Uno", "Tecla: 1"},
    {"2", bkDigit, cmdDigit0 + 2, "Tecla: 2", "Dos", "Tecla: 2"},
    {"3", bkDigit, cmdDigit0 + 3, "Tecla: 3", "Tres", "Tecla: 3"},
    {"+", bkOperator, cmdAdd, "Sumar\nTecla: +", "Sumar", "Sumar. Tecla: +"},
    {"x\u00B2", bkFunction, cmdSquare, "Elevar al cuadrado\nTecla: Q", "Elevar al cuadrado",
     "Elevar al cuadrado. Tecla: Q"},
    {"\u00B1", bkFunction, cmdSign, "Cambiar signo\nTecla: F9", "Cambiar signo",
     "Cambiar signo. Tecla: F9"},
    {"0", bkDigit, cmdDigit0, "Tecla: 0", "Cero", "Tecla: 0"},
    {"00", bkDigit, cmdDoubleZero, "Insertar 00\nTecla: 0 0", "Doble cero",
     "Insertar 00. Tecla: 0 0"},
    {"000", bkDigit, cmdTripleZero, "Insertar 000\nTecla: 0 0 0", "Triple cero",
     "Insertar 000. Tecla: 0 0 0"},
    {".", bkDigit, cmdDecimal, "Separador decimal\nTecla: . o ,", "Separador decimal",
     "Separador decimal. Tecla: . o ,"},
    {"=", bkEquals, cmdEquals, "Calcular resultado\nTecla: Intro o =", "Igual",
     "Calcular resultado. Tecla: Intro o ="},
    {"1/x", bkFunction, cmdReciprocal, "Inverso\nTecla: R", "Inverso", "Inverso. Tecla: R"},
};

TEST_F(KeypadTest, KeysStandLineByLineAsInTheKeyTable) {
    Rebuild(true, true);
    // The lines are worked out from screen positions, so this test catches a key that was created
    // in the right order but placed wrongly.
    const QList<QList<TCalcButton*>> lines = LinesOnScreen(*Form);
    QStringList shown;
    for (const QList<TCalcButton*>& line : lines)
        shown << Captions(line).join(QLatin1Char(' '));
    EXPECT_EQ(shown.join(QLatin1Char('\n')), QStringLiteral("MC MR MS M+ M-\n"
                                                            "C CT CE \u232B \u00F7\n"
                                                            "7 8 9 \u00D7 \u221A\n"
                                                            "4 5 6 \u2212 %\n"
                                                            "1 2 3 + x\u00B2\n"
                                                            "\u00B1 0 00 000 . = 1/x"));

    // Flattens the lines into reading order, which is the order of FullKeypad: five lines of 5
    // keys and a last one of 7 make 32.
    QList<TCalcButton*> keys;
    for (const QList<TCalcButton*>& line : lines)
        keys << line;
    // Has to stop the test on a mismatch, because the loop uses the same index in both lists.
    ASSERT_EQ(keys.size(), int(std::size(FullKeypad)));
    for (int i = 0; i < keys.size(); ++i) {
        const ExpectedKey& want = FullKeypad[i];
        TCalcButton* key = keys[i];
        SCOPED_TRACE(want.Caption);
        EXPECT_EQ(key->Caption(), QString::fromUtf8(want.Caption));
        EXPECT_EQ(key->FKind, want.Kind);
        EXPECT_EQ(key->FCommand, want.Command);
        EXPECT_EQ(key->toolTip(), QString::fromUtf8(want.Tooltip));
        // What a screen reader says: the meaning, and the hint with its accents.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(key);
        // Fatal because the two checks that follow read through this pointer.
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromUtf8(want.SpokenName));
        EXPECT_EQ(spoken->text(QAccessible::Description), QString::fromUtf8(want.SpokenHint));
        EXPECT_EQ(key->font().pointSize(), 13);
        EXPECT_TRUE(key->font().bold());
        EXPECT_EQ(key->cursor().shape(), Qt::PointingHandCursor);
        // A key that took the focus on a click would draw keyboard input away from where it was.
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(key->frameShadow(), QFrame::Raised);
        EXPECT_EQ(key->lineWidth(), 1);
    }
}

TEST_F(KeypadTest, KeysOfARowLineUpLeftToRightWithEqualWidths) {
    for (QWidget* row : Rows(*Form)) {
        const QList<TCalcButton*> keys = RowKeys(row);
        for (int i = 1; i < keys.size(); ++i) {
            // QRect::right() is the last pixel inside the key, so 1 more is the first pixel
            // outside and 5 more is the gap. A key at x 0 that is 60 wide ends at 59, and its
            // neighbour starts at 65.
            EXPECT_EQ(keys[i]->x(), keys[i - 1]->geometry().right() + 1 + 5);
            // The row's width seldom divides evenly among its keys, so the spare pixels make some
            // keys one pixel wider than others.
            EXPECT_NEAR(keys[i]->width(), keys[0]->width(), 1);
            EXPECT_EQ(keys[i]->height(), keys[0]->height());
        }
        EXPECT_EQ(keys.first()->x(), 0);
        // Together with the check on the first key this shows that the row is filled from edge to
        // edge with no margins.
        EXPECT_EQ(keys.last()->geometry().right(), row->width() - 1);
    }
}

TEST_F(KeypadTest, BottomRowFollowsTheZeroKeyOptions) {
    // Rows and upper keys are remembered as pointers. Comparing them later shows that a rebuild
    // kept the same objects, not merely ones that look alike.
    const QList<QWidget*> rowsBefore = Rows(*Form);
    QList<TCalcButton*> upperKeys;
    for (int i = 0; i < 5; ++i)
        upperKeys << RowKeys(rowsBefore[i]);
    QWidget* lastRow = LastRow();

    struct Case {
        bool Show00, Show000;
        QStringList Captions;
    };
    // The order matters, since each case starts from the state the previous one left. From both
    // options off, every step changes at least one tick, so all four rebuilds here go through the
    // menu items.
    const Case cases[] = {
        {true, false, {"\u00B1", "0", "00", ".", "=", "1/x"}},
        {false, true, {"\u00B1", "0", "000", ".", "=", "1/x"}},
        {true, true, {"\u00B1", "0", "00", "000", ".", "=", "1/x"}},
        {false, false, {"\u00B1", "0", ".", "=", "1/x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Captions.join(' ').toStdString());
        Rebuild(c.Show00, c.Show000);
        const QList<TCalcButton*> keys = RowKeys(LastRow());
        EXPECT_EQ(Captions(keys), c.Captions);

        // One line of equal keys sharing the row's width, 5 px apart.
        const int n = keys.size();
        // The gaps are taken off before dividing. In a row 320 wide, 5 keys get (320 - 20) / 5 =
        // 60 each and 7 keys get (320 - 30) / 7 = 41, the rest being covered by the tolerance of
        // 1.
        const int share = (LastRow()->width() - 5 * (n - 1)) / n;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(keys[i]->y(), 0);
            EXPECT_NEAR(keys[i]->width(), share, 1);
            if (i > 0) {
                EXPECT_EQ(keys[i]->x(), keys[i - 1]->geometry().right() + 1 + 5);
            }
        }

        // The rest of the keypad is left alone.
        EXPECT_EQ(LastRow(), lastRow);
        // QList compares element by element, so this needs the same row widgets in the same order.
        EXPECT_EQ(Rows(*Form), rowsBefore);
        QList<TCalcButton*> upperNow;
        for (int i = 0; i < 5; ++i)
            upperNow << RowKeys(Rows(*Form)[i]);
        EXPECT_EQ(upperNow, upperKeys);
    }
}

TEST_F(KeypadTest, DecimalKeyShowsTheRegionalSeparatorWhenTheRowIsBuilt) {
    {
        // The scope overrides the fixture's format for the length of this block. The separator has
        // to be in place before Rebuild, as the caption is taken while the row is being built.
        ScopedNumberFormat comma(QStringLiteral(","), QStringLiteral("."));
        Rebuild(false, false);
        // With both zero options off the row reads sign, 0, decimal, so the decimal key has index
        // 2. With one more zero key it would move to 3.
        TCalcButton* key = RowKeys(LastRow()).at(2);
        EXPECT_EQ(key->Caption(), QStringLiteral(","));
        // The caption changes with the region but the command does not, so the key works the same
        // under either separator.
        EXPECT_EQ(key->FCommand, cmdDecimal);
    }
    ScopedNumberFormat point(QStringLiteral("."), QStringLiteral(","));
    Rebuild(false, false);
    // Looks the key up again, because the pointer from the block above belongs to the row before
    // this rebuild.
    EXPECT_EQ(RowKeys(LastRow()).at(2)->Caption(), QStringLiteral("."));
}

// Colour at the middle of the key's left edge, inside the bevel, clear of the caption.
QColor FaceOnScreen(TCalcButton* key) {
    const QImage img = key->grab().toImage();
    return img.pixelColor(4, img.height() / 2);
}

// Looks for an exact match anywhere in the widget. Smoothed glyph edges are blends of text and
// face, so a hit needs at least one fully covered pixel, and the result says something about the
// caption only if its colour differs from the face.
bool ShowsColour(QWidget* w, const QColor& c) {
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c)
                return true;
    return false;
}

TEST_F(KeypadTest, RebuiltKeysTakeTheThemeInForce) {
    // The theme is chosen before the rebuild on purpose: the keys made afterwards were not there
    // when it was applied and have to pick up its colours while being built.
    ChooseTheme(Form.get(), 2);
    const TCalcTheme theme = GetTheme(2);

    Rebuild(true, true);
    for (const char* caption : {"0", "00", "000", "="}) {
        SCOPED_TRACE(caption);
        TCalcButton* key = KeyByCaption(*Form, QString::fromUtf8(caption));
        ASSERT_NE(key, nullptr);
        const bool equals = key->FKind == bkEquals;
        const QColor face = ToQColor(equals ? theme.EqualsBg : theme.DigitBg);
        const QColor text = ToQColor(equals ? theme.EqualsText : theme.DigitText);
        EXPECT_EQ(FaceOnScreen(key), face);
        EXPECT_TRUE(ShowsColour(key, text));
    }
    const QImage row = LastRow()->grab().toImage();
    // The gap after the first key covers right() + 1 to right() + 5, so + 3 is its middle pixel,
    // where the row's own background shows through.
    EXPECT_EQ(row.pixelColor(RowKeys(LastRow())[0]->geometry().right() + 3, row.height() / 2),
              ToQColor(theme.FormBg));
}

TEST_F(KeypadTest, PressedLookFollowsAnyButtonButOnlyALeftClickRunsTheCommand) {
    TCalcButton* seven = KeyByCaption(*Form, QStringLiteral("7"));
    ASSERT_NE(seven, nullptr);
    // The corner pixel lies on the frame, whose shading differs between raised and lowered. It
    // serves as the reference for both the pressed and the released look.
    const QColor raisedTopLeft = seven->grab().toImage().pixelColor(0, 0);

    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(seven, button);
        EXPECT_TRUE(seven->Lowered());
        EXPECT_NE(seven->grab().toImage().pixelColor(0, 0), raisedTopLeft);
        QTest::mouseRelease(seven, button);
        EXPECT_FALSE(seven->Lowered());
        EXPECT_EQ(seven->grab().toImage().pixelColor(0, 0), raisedTopLeft);
    }
    // Checked after the right and middle button have each gone down and up, so neither has entered
    // a digit.
    EXPECT_EQ(Display(), "0");

    // Left press, release off the key: no click.
    QTest::mousePress(seven, Qt::LeftButton);
    // The point is relative to the key, so -10, -10 lies outside its top-left corner. The key must
    // still spring back although the release happens elsewhere.
    QTest::mouseRelease(seven, Qt::LeftButton, {}, QPoint(-10, -10));
    EXPECT_FALSE(seven->Lowered());
    EXPECT_EQ(Display(), "0");

    QTest::mouseClick(seven, Qt::LeftButton);
    EXPECT_EQ(Display(), "7");
    EXPECT_FALSE(seven->Lowered());

    // Both clicks of a double click count, as the platform delivers them.
    QTest::mouseDClick(Form->windowHandle(), Qt::LeftButton, {},
                       seven->mapTo(Form.get(), seven->rect().center()));
    // The single click above left "7" and the double click adds two more digits. The events go to
    // the window rather than the key, so Qt itself finds the key under the pointer and recognises
    // the double click.
    EXPECT_EQ(Display(), "777");
    EXPECT_FALSE(seven->Lowered());
}

TEST_F(KeypadTest, EveryKeySendsItsCommand) {
    Rebuild(true, true);
    // One run of key presses and what the window shows after it. The keys go by their spoken
    // names, so the table does not depend on the symbols in the captions.
    struct Case {
        QStringList Keys; // after "Borrar todo"
        const char* Display;
        const char* Expression;
        const char* Memory;
    };
    const Case cases[] = {
        {{"Uno", "Dos", "Tres", "Cuatro", "Cinco", "Seis", "Siete", "Ocho", "Nueve", "Cero"},
         "1,234,567,890",
         "",
         ""},
        {{"Siete", "Guardar en memoria"}, "7", "", "M"},
        {{"Siete", "Guardar en memoria", "Borrar memoria"}, "7", "", ""},
        {{"Siete", "Guardar en memoria", "Borrar cálculo", "Recuperar memoria"}, "7", "", "M"},
        {{"Siete", "Guardar en memoria", "Borrar entrada", "Tres", "Sumar a memoria",
          "Recuperar memoria"},
         "10",
         "",
         "M"},
        {{"Siete", "Guardar en memoria", "Borrar entrada", "Tres", "Restar de memoria",
          "Recuperar memoria"},
         "4",
         "",
         "M"},
        {{"Siete", "Guardar en memoria", "Sumar", "Tres", "Borrar cálculo"}, "0", "", "M"},
        {{"Siete", "Guardar en memoria", "Sumar", "Tres", "Borrar todo"}, "0", "", ""},
        {{"Dos", "Sumar", "Tres", "Borrar entrada"}, "0", "2 +", ""},
        {{"Uno", "Dos", "Retroceso"}, "1", "", ""},
        {{"Ocho", "Dividir"}, "8", "8 /", ""},
        {{"Ocho", "Multiplicar"}, "8", "8 *", ""},
        {{"Ocho", "Restar"}, "8", "8 -", ""},
        {{"Ocho", "Sumar"}, "8", "8 +", ""},
        {{"Nueve", "Raíz cuadrada"}, "3", "", ""},
        {{"Cinco", "Cero", "Porcentaje"}, "0.5", "", ""},
        {{"Tres", "Elevar al cuadrado"}, "9", "", ""},
        {{"Cinco", "Cambiar signo"}, "-5", "", ""},
        {{"Cinco", "Doble cero"}, "500", "", ""},
        {{"Cinco", "Triple cero"}, "5,000", "", ""},
        {{"Cinco", "Separador decimal"}, "5.", "", ""},
        {{"Dos", "Sumar", "Tres", "Igual"}, "5", "", ""},
        {{"Cuatro", "Inverso"}, "0.25", "", ""},
    };

    QStringList pressed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys.join(QStringLiteral(", ")).toStdString());
        // Clearing everything first also empties the memory, so no case sees the number,
        // expression or "M" of the one before.
        PressKeys(Form.get(), QStringList{QStringLiteral("Borrar todo")} + c.Keys);
        EXPECT_EQ(Display(), c.Display);
        EXPECT_EQ(ExpressionText(Form.get()), QString::fromUtf8(c.Expression));
        EXPECT_EQ(MemoryIndicator(Form.get())->text(), QString::fromUtf8(c.Memory));
        pressed << c.Keys;
    }
    // No key left out of the table above.
    for (TCalcButton* key : AllKeys(*Form))
        EXPECT_TRUE(pressed.contains(key->accessibleName())) << key->Caption().toStdString();
}

} // namespace
