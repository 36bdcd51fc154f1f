// Keyboard-only use: the display holds the focus, every keypad function has a
// key, the history line is recalled without the mouse; and what a screen
// reader is told.
#include "calcbutton.h"
#include "commandcodes.h"
#include "historymodel.h"
#include "keys.h"
#include "testutil.h"
#include "window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so each one gets its own window and its own
// settings path in a fresh temporary folder, and no setting or memory carries over from the test
// before.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TfrmCalc>(nullptr, Dir.filePath(QStringLiteral("calc.ini")));
        Form->show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // tests that send keys to the focused widget need the window activated and waited for
        // here.
        QApplication::setActiveWindow(Form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    // Without a target the keys go to the window itself. A test about focus passes the focused
    // widget instead, so that the key takes the same route as a real key press.
    void Type(const char* keys, QWidget* target = nullptr) {
        TypeKeys(target ? target : Form.get(), QString::fromLatin1(keys));
    }

    QString Display() const { return DisplayText(Form.get()); }

    // Members are destroyed in reverse order: the window goes first, then its folder, and the
    // number format last, so the window lives its whole life under "." decimals and "," grouping.
    ScopedNumberFormat Format{QStringLiteral("."), QStringLiteral(",")};
    QTemporaryDir Dir;
    std::unique_ptr<TfrmCalc> Form;
};

TEST_F(KeyboardTest, TheDisplayHasTheFocusAtStartAndAfterEveryCommand) {
    EXPECT_EQ(QApplication::focusWidget(), DisplayField(Form.get()));
    // Space at start presses no history button.
    Type("2+3=");
    // Sent to whichever widget holds the focus, not to the window: if a button had it, Space would
    // click that button. The single line from 2+3= must still be there afterwards.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(Form->HistoryLines().size(), 1);

    // Tab leaves the display for the history list, a command brings it back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), DisplayField(Form.get()));
    // The digit is typed into the widget that Tab reached, so this checks both that the key still
    // gets to the calculator and that running it moves the focus back.
    Type("7", QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget(), DisplayField(Form.get()));
    // Only the Tab bit is tested; the display may still take the focus by click or from code.
    EXPECT_EQ(DisplayField(Form.get())->focusPolicy() & Qt::TabFocus, 0) << "not a tab stop";
}

TEST_F(KeyboardTest, MenuShortcutsWorkWhileTheDisplayHasTheFocus) {
    ASSERT_EQ(QApplication::focusWidget(), DisplayField(Form.get()));
    // The key goes to the display itself, so a display that kept Ctrl+H for its own editing would
    // fail here. The first press hides the history list, the second shows it again.
    QTest::keyClick(DisplayField(Form.get()), Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(HistoryList(Form.get())->isVisible());
    QTest::keyClick(DisplayField(Form.get()), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(HistoryList(Form.get())->isVisible());
}

TEST_F(KeyboardTest, EveryKeypadFunctionHasAKey) {
    struct Press {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    };
    constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
    struct Case {
        const char* Before; // typed first, after Shift+Escape
        std::vector<Press> Keys;
        const char* Shown;
        const char* Memory;
    };
    // Each row gives the display and the memory mark after its keys. In the row for Ctrl+J, 5 is
    // stored, Delete clears the entry, 3 is typed and added to the memory, and Ctrl+R recalls 5 +
    // 3 = 8; with Ctrl+K the same route gives 5 - 1 = 4. Adding to or subtracting from an empty
    // memory also lights the mark and leaves the 7 on display.
    const Case cases[] = {
        {"12", {{Qt::Key_F9}}, "-12", ""},
        {"81", {{Qt::Key_At, Qt::ShiftModifier}}, "9", ""},
        {"12", {{Qt::Key_Q}}, "144", ""},
        {"12", {{Qt::Key_Q, Qt::ShiftModifier}}, "144", ""},
        {"4", {{Qt::Key_R}}, "0.25", ""},
        {"4", {{Qt::Key_R, Qt::ShiftModifier}}, "0.25", ""},
        // MS, MR, M+, M-, MC; Escape (C) keeps the memory, Shift+Escape (CT) does not.
        {"7", {{Qt::Key_M, Ctrl}}, "7", "M"},
        {"7", {{Qt::Key_M, Ctrl}, {Qt::Key_Escape}, {Qt::Key_R, Ctrl}}, "7", "M"},
        {"5",
         {{Qt::Key_M, Ctrl}, {Qt::Key_Delete}, {Qt::Key_3}, {Qt::Key_J, Ctrl}, {Qt::Key_R, Ctrl}},
         "8",
         "M"},
        {"5",
         {{Qt::Key_M, Ctrl}, {Qt::Key_Delete}, {Qt::Key_1}, {Qt::Key_K, Ctrl}, {Qt::Key_R, Ctrl}},
         "4",
         "M"},
        {"7", {{Qt::Key_J, Ctrl}}, "7", "M"},
        {"7", {{Qt::Key_K, Ctrl}}, "7", "M"},
        {"7", {{Qt::Key_M, Ctrl}, {Qt::Key_L, Ctrl}}, "7", ""},
        {"7", {{Qt::Key_M, Ctrl}, {Qt::Key_Escape, Qt::ShiftModifier}}, "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Before);
        // The typed text alone does not tell the rows apart: "12" is followed by F9 in one and by
        // Q in another.
        SCOPED_TRACE(c.Keys.front().Key);
        // Plain Escape would leave the memory of the previous row in place, so the reset needs
        // Shift. The two checks below confirm the starting point before the row is typed.
        QTest::keyClick(Form.get(), Qt::Key_Escape, Qt::ShiftModifier); // CT
        EXPECT_EQ(Display(), "0");
        EXPECT_EQ(MemoryIndicator(Form.get())->text(), "");
        Type(c.Before);
        for (const Press& p : c.Keys)
            QTest::keyClick(Form.get(), p.Key, p.Modifiers);
        EXPECT_EQ(Display(), QString::fromLatin1(c.Shown));
        EXPECT_EQ(MemoryIndicator(Form.get())->text(), QString::fromLatin1(c.Memory));
    }
}

TEST(KeyboardKeys, LeaveTheOtherKeysAlone) {
    struct Case {
        // Key and Text describe one key press in two ways: the key code goes to PressedKeyCommand,
        // the characters it produces to TypedCharacterCommand.
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Text;
    };
    // With Ctrl held, a letter produces a control character: Q is 0x51, and its low five bits give
    // 0x11. Ctrl+5 still produces a plain "5", so there the modifier alone must keep it from being
    // typed as a digit.
    const Case untouched[] = {
        {Qt::Key_Escape, Qt::ControlModifier, "\x1b"},
        {Qt::Key_Return, Qt::ControlModifier, "\r"}, // the pick-mode return
        {Qt::Key_Q, Qt::ControlModifier, "\x11"},    // Salir
        {Qt::Key_P, Qt::ControlModifier, "\x10"},    // Imprimir
        {Qt::Key_R, Qt::AltModifier, "r"},           // a menu accelerator
        {Qt::Key_5, Qt::ControlModifier, "5"},
        {Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, ""},
        {Qt::Key_F9, Qt::ShiftModifier, ""},
        {Qt::Key_A, Qt::NoModifier, "a"},
        {Qt::Key_Space, Qt::NoModifier, " "},
    };
    for (const Case& c : untouched) {
        // -1 means no command. Both functions must give it, since either one could turn the key
        // press into a command.
        EXPECT_EQ(PressedKeyCommand(c.Key, c.Modifiers), -1) << c.Key << " " << c.Modifiers;
        EXPECT_EQ(TypedCharacterCommand(QString::fromLatin1(c.Text), c.Modifiers), -1)
            << c.Key << " " << c.Modifiers;
    }
    // AltGr (Ctrl+Alt) types "@" on many layouts; the keypad flag is no modifier.
    EXPECT_EQ(TypedCharacterCommand("@", Qt::ControlModifier | Qt::AltModifier), cmdSqrt);
    // Compare Shift+F9 in the table above, which gives -1.
    EXPECT_EQ(PressedKeyCommand(Qt::Key_F9, Qt::KeypadModifier), cmdSign);
}

TEST(KeyboardKeys, TheNumericKeypadTypesDigitsWhateverNumLockSays) {
    constexpr Qt::KeyboardModifiers Pad = Qt::KeypadModifier;
    constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
    struct Case {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        // The digits are their own command numbers, 0 to 9.
        int Command;
    };
    // The keypad flag is what tells these keys from the navigation keys of the main keyboard:
    // Delete is the decimal point with it and clears the entry without it. Shift changes nothing
    // on the keypad, while Ctrl turns the key away even with the flag set.
    const Case cases[] = {
        // What the keypad sends with Num Lock off, with and without Mayús.
        {Qt::Key_Insert, Pad, 0},
        {Qt::Key_End, Pad, 1},
        {Qt::Key_Down, Pad, 2},
        {Qt::Key_PageDown, Pad, 3},
        {Qt::Key_Left, Pad, 4},
        {Qt::Key_Clear, Pad, 5},
        {Qt::Key_Right, Pad, 6},
        {Qt::Key_Home, Pad | Shift, 7},
        {Qt::Key_Up, Pad, 8},
        {Qt::Key_PageUp, Pad | Shift, 9},
        {Qt::Key_Delete, Pad, cmdDecimal},
        {Qt::Key_Delete, Pad | Shift, cmdDecimal},
        // The main keyboard's keys keep their meaning.
        {Qt::Key_Delete, Qt::NoModifier, cmdClearEntry},
        {Qt::Key_Home, Qt::NoModifier, -1},
        {Qt::Key_End, Qt::ControlModifier | Pad, -1},
        // Intro, with a slip of Mayús, is "="; only Ctrl+Intro confirms.
        {Qt::Key_Return, Qt::NoModifier, cmdEquals},
        {Qt::Key_Return, Shift, cmdEquals},
        {Qt::Key_Enter, Pad, cmdEquals},
        {Qt::Key_Enter, Pad | Shift, cmdEquals},
        {Qt::Key_Return, Qt::ControlModifier, -1},
        {Qt::Key_Enter, Qt::ControlModifier | Pad, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PressedKeyCommand(c.Key, c.Modifiers), c.Command) << c.Key << " " << c.Modifiers;
}

TEST_F(KeyboardTest, ACashierTypesAnAmountOnTheKeypadWithNumLockOff) {
    Type("50-");
    // With Num Lock off these keys stand for 3, 7, the decimal point, 8, 5 and "=", so the amount
    // entered is 37.85 and 50 - 37.85 gives 12.15.
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_Home, Qt::Key_Delete, Qt::Key_Up,
                              Qt::Key_Clear, Qt::Key_Enter})
        QTest::keyClick(Form.get(), key, Qt::KeypadModifier);
    EXPECT_EQ(Display(), "12.15");
    // Stops the test on an empty history, where back() on the next line would be undefined.
    ASSERT_FALSE(Form->HistoryLines().isEmpty());
    EXPECT_EQ(Form->HistoryLines().back(), "50 - 37.85 = 12.15");
}

TEST_F(KeyboardTest, SpaceOnTheHistoryListRecallsTheSelectedLine) {
    Type("2+3=4*5=");
    QListView* list = HistoryList(Form.get());
    list->setFocus();
    // The newest line, 4 * 5 = 20, is the selected one, so Up moves to 2 + 3 = 5 and Space puts
    // its result, 5, in place of the 20 on display.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(Display(), "5");
    EXPECT_EQ(Form->HistoryLines().size(), 2) << "recall adds no line";
}

TEST_F(KeyboardTest, TheDisplayAndIndicatorsSpeakTheirState) {
    EXPECT_EQ(DisplayField(Form.get())->accessibleName(), QStringLiteral("Resultado: 0"));
    Type("12+");
    EXPECT_EQ(DisplayField(Form.get())->accessibleDescription(), QStringLiteral("Pendiente: 12 +"));
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    // In Qt a null QString equals an empty one, so this asks only that no pending operation is
    // described any more.
    EXPECT_EQ(DisplayField(Form.get())->accessibleDescription(), QString());
    // The engine's messages with their accents.
    Type("5/0=");
    EXPECT_EQ(DisplayField(Form.get())->accessibleName(),
              QString::fromUtf8("Resultado: Error: división entre 0"));
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    Type("4");
    // F9 turns the 4 into -4, so the square root that "@" asks for has no real result and raises
    // the second error message.
    QTest::keyClick(Form.get(), Qt::Key_F9);
    Type("@");
    EXPECT_EQ(DisplayField(Form.get())->accessibleName(),
              QString::fromUtf8("Resultado: Error: función no válida"));
    // Nothing has been stored up to here, and neither error changed that. The Escape that follows
    // leaves the error before 3 is typed and stored.
    EXPECT_EQ(MemoryIndicator(Form.get())->accessibleName(), QString::fromUtf8("Memoria vacía"));
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    Type("3");
    QTest::keyClick(Form.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(MemoryIndicator(Form.get())->accessibleName(), QStringLiteral("Memoria en uso"));
    EXPECT_EQ(HistoryList(Form.get())->accessibleName(), QStringLiteral("Historial"));
}

} // namespace
