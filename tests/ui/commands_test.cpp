#include "commandcodes.h"
#include "historymodel.h"
#include "testutil.h"
#include "window.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The window under the given regional separators (they must be in place
// before the window, whose engine takes the decimal separator at birth).
class CommandsTest : public ::testing::Test {
protected:
    void Open(const QString& decimal = QStringLiteral("."),
              const QString& thousands = QStringLiteral(",")) {
        ASSERT_TRUE(Dir.isValid());
        Format = std::make_unique<ScopedNumberFormat>(decimal, thousands);
        Form = std::make_unique<TfrmCalc>(nullptr, Dir.filePath(QStringLiteral("calc.ini")));
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    void TearDown() override {
        Form.reset();
        Format.reset();
    }

    // Keys go to the window itself unless a target is given.
    void Type(const QString& keys, QWidget* target = nullptr) {
        TypeKeys(target ? target : Form.get(), keys);
    }

    std::string Display() const { return DisplayText(Form.get()).toStdString(); }
    std::string Expr() const { return ExpressionText(Form.get()).toStdString(); }
    std::string Memory() const { return MemoryIndicator(Form.get())->text().toStdString(); }
    QStringList History() const { return HistoryLines(Form.get()); }

    QTemporaryDir Dir;
    std::unique_ptr<ScopedNumberFormat> Format;
    std::unique_ptr<TfrmCalc> Form;
};

// A recalled memory is a fresh operand: the next operator applies it.
TEST_F(CommandsTest, MemoryRecallEntersTheStoredNumber) {
    Open();
    PressKeys(Form.get(), {"Siete", "Guardar en memoria", "Borrar cálculo", "Dos", "Sumar",
                           "Recuperar memoria", "Sumar", "Uno", "Igual"});
    EXPECT_EQ(DisplayText(Form.get()), "10");
}

TEST_F(CommandsTest, EnterCompletesTheSumAndRecordsItInTheHistory) {
    Open();
    Type("12+3");
    EXPECT_EQ(Display(), "3");
    EXPECT_EQ(Expr(), "12 +");
    EXPECT_TRUE(History().isEmpty()) << "digits and operators add no line";
    Type("\n");
    EXPECT_EQ(Display(), "15");
    EXPECT_EQ(Expr(), "");
    EXPECT_EQ(History(), QStringList{"12 + 3 = 15"});
    EXPECT_EQ(HistoryList(Form.get())->currentIndex().row(), 0);
}

struct GroupingCase {
    const char* Decimal;
    const char* Thousands;
    const char* Keys;
    const char* Display;
    const char* Expr;
    const char* LastHistory; // empty: no line
};

class Grouping : public CommandsTest, public ::testing::WithParamInterface<GroupingCase> {};

TEST_P(Grouping, DisplayExpressionAndHistoryAreGroupedRegionally) {
    const GroupingCase& c = GetParam();
    Open(QString::fromUtf8(c.Decimal), QString::fromUtf8(c.Thousands));
    Type(QString::fromUtf8(c.Keys));
    EXPECT_EQ(Display(), c.Display);
    EXPECT_EQ(Expr(), c.Expr);
    EXPECT_EQ(History().isEmpty() ? std::string() : History().last().toStdString(), c.LastHistory);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Grouping,
    ::testing::Values(GroupingCase{".", ",", "1234567", "1,234,567", "", ""},
                      GroupingCase{",", ".", "1234567", "1.234.567", "", ""},
                      GroupingCase{".", ",", "1234+", "1,234", "1,234 +", ""},
                      GroupingCase{".", ",", "1234.5*", "1,234.5", "1,234.5 *", ""},
                      GroupingCase{",", ".", "1234,5-", "1.234,5", "1.234,5 -", ""},
                      GroupingCase{".", ",", "1234+5678=", "6,912", "", "1,234 + 5,678 = 6,912"},
                      GroupingCase{",", ".", "1234+5678\n", "6.912", "", "1.234 + 5.678 = 6.912"},
                      // Both keys type the regional separator.
                      GroupingCase{".", ",", "1,5+2.5\n", "4", "", "1.5 + 2.5 = 4"},
                      GroupingCase{",", ".", "1.5+2,5\n", "4", "", "1,5 + 2,5 = 4"},
                      GroupingCase{".", ",", "5/0\n", "Error: división entre 0", "", ""},
                      GroupingCase{".", ",", "200+10%", "20", "200 +", "10 % = 20"},
                      GroupingCase{".", ",", "123\b\b", "1", "", ""},
                      GroupingCase{".", ",", "abc7xyz", "7", "", ""}));

TEST_F(CommandsTest, EscapeClearsTheCalculationDeleteOnlyTheEntry) {
    Open();
    Form->ExecuteCommand(cmdDigit9);
    Form->ExecuteCommand(cmdMemStore);
    Type("\x1b");
    Type("2+3");
    Type("\x7f");
    EXPECT_EQ(Display(), "0");
    EXPECT_EQ(Expr(), "2 +");
    Type("4\n");
    EXPECT_EQ(Display(), "6");

    Type("2+3\x1b");
    EXPECT_EQ(Display(), "0");
    EXPECT_EQ(Expr(), "");
    EXPECT_EQ(Memory(), "M") << "Escape keeps the memory";
}

TEST_F(CommandsTest, NumericKeypadKeysWork) {
    Open();
    QTest::keyClick(Form.get(), Qt::Key_7, Qt::KeypadModifier);
    QTest::keyClick(Form.get(), Qt::Key_Asterisk, Qt::KeypadModifier);
    QTest::keyClick(Form.get(), Qt::Key_6, Qt::KeypadModifier);
    QTest::keyClick(Form.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Display(), "42");
    EXPECT_EQ(History(), QStringList{"7 * 6 = 42"});
}

TEST_F(CommandsTest, ModifiedKeysAreLeftAloneButShiftedCharactersCount) {
    Open();
    Type("12");
    QTest::keyClick(Form.get(), Qt::Key_Backspace, Qt::ShiftModifier);
    QTest::keyClick(Form.get(), Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(Form.get(), Qt::Key_Escape, Qt::AltModifier);
    QTest::keyClick(Form.get(), Qt::Key_Return, Qt::ControlModifier); // not in pick mode
    QTest::keyClick(Form.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(Display(), "12");
    EXPECT_TRUE(Form->isVisible());

    QTest::keyClick(Form.get(), '+', Qt::ShiftModifier);
    EXPECT_EQ(Expr(), "12 +");
}

TEST_F(CommandsTest, KeysReachTheCalculatorWhateverHasTheFocus) {
    Open();
    Type("2+3\n");
    HistoryList(Form.get())->setFocus();
    Type("9*9\n", HistoryList(Form.get()));
    EXPECT_EQ(Display(), "81");
    EXPECT_EQ(History(), QStringList({"2 + 3 = 5", "9 * 9 = 81"}));
}

TEST_F(CommandsTest, KeysOfOtherWindowsAndUnderAModalDialogAreNotTaken) {
    Open();
    QLineEdit other;
    other.show();
    Type("5\n", &other);
    EXPECT_EQ(other.text().toStdString(), "5");
    EXPECT_EQ(Display(), "0");

    QDialog modal(Form.get());
    modal.setModal(true);
    modal.show();
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    Type("7");
    EXPECT_EQ(Display(), "0");
    modal.hide();
    Type("7");
    EXPECT_EQ(Display(), "7");

    // Keys of the menu bar while it is worked with the keyboard.
    Type("\x1b", Form->menuBar());
    EXPECT_EQ(Display(), "7");
}

TEST_F(CommandsTest, CompletedOperationsAreNotRecordedWhileTheHistoryIsHidden) {
    Open();
    if (QAction* show = MenuItem(Form.get(), QStringLiteral("Mostrar &historial"));
        show->isChecked())
        show->trigger();
    Type("2+3\n");
    Form->ExecuteCommand(cmdSqrt);
    EXPECT_EQ(Display(), "2.23606797749979");
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(CommandsTest, UnknownCodesOnlyRefreshTheDisplay) {
    Open();
    Type("12");
    for (int code : {-1, 10, 99, 117, 119, 125})
        Form->ExecuteCommand(code);
    EXPECT_EQ(Display(), "12");
    Form->ExecuteCommand(cmdTripleZero);
    Form->ExecuteCommand(cmdDoubleZero);
    EXPECT_EQ(Display(), "1,200,000");
}

TEST_F(CommandsTest, CopyPutsTheUngroupedEngineText) {
    Open(QStringLiteral(","), QStringLiteral("."));
    QClipboard* clip = QGuiApplication::clipboard();
    Type("1234567");
    Form->CopyClick();
    EXPECT_EQ(clip->text().toStdString(), "1234567");
    Type(",");
    Form->CopyClick();
    EXPECT_EQ(clip->text().toStdString(), "1234567,");
    Type("/0\n");
    Form->CopyClick();
    EXPECT_EQ(clip->text().toStdString(), "Error: división entre 0");
    EXPECT_EQ(Display(), "Error: división entre 0") << "copy changes nothing";
}

TEST_F(CommandsTest, PasteLoadsANumberAndIgnoresOtherText) {
    Open();
    QClipboard* clip = QGuiApplication::clipboard();

    clip->setText(QStringLiteral("  1,234.50 \t"));
    Form->PasteClick();
    EXPECT_EQ(Display(), "1,234.5");
    // Copy hands out the number itself, without the grouping.
    Form->CopyClick();
    EXPECT_EQ(clip->text(), "1234.5");

    clip->setText(QStringLiteral("abc"));
    Form->PasteClick();
    EXPECT_EQ(Display(), "1,234.5");
    // The refusal is shown and spoken, and goes with the next key.
    const QString refused = QStringLiteral("El portapapeles no contiene un número");
    EXPECT_EQ(ExpressionText(Form.get()), refused);
    EXPECT_EQ(DisplayField(Form.get())->accessibleName(),
              QStringLiteral("Resultado: 1,234.5. ") + refused);
    Type("+");
    EXPECT_EQ(ExpressionText(Form.get()), QStringLiteral("1,234.5 +"));
    Type("\x1b");
    clip->setText(QStringLiteral("1234.5"));
    Form->PasteClick();

    // A pasted number is the right operand of a pending operator.
    Type("\x1b"
         "5+");
    clip->setText(QStringLiteral("3"));
    Form->PasteClick();
    EXPECT_EQ(Expr(), "5 +");
    Type("\n");
    EXPECT_EQ(Display(), "8");
    EXPECT_EQ(History(), QStringList{"5 + 3 = 8"}) << "paste itself adds no line";

    // And it ends the error state.
    Type("1/0\n");
    clip->setText(QStringLiteral("-7"));
    Form->PasteClick();
    EXPECT_EQ(Display(), "-7");
    Form->CopyClick();
    EXPECT_EQ(clip->text(), "-7") << "no error left behind";
}

// A pasted number keeps every digit it has (up to 34), not only the 15 shown.
TEST_F(CommandsTest, PasteKeepsEveryDigitOfTheNumber) {
    Open(QStringLiteral(","), QStringLiteral("."));
    QGuiApplication::clipboard()->setText(QStringLiteral("33,33333333333333333333333333333333"));
    Form->PasteClick();
    EXPECT_EQ(Display(), "33,3333333333333");
    Type("*3\n");
    EXPECT_EQ(Display(), "100");
    EXPECT_EQ(History(), QStringList{"33,3333333333333 * 3 = 100"});
}

TEST_F(CommandsTest, NativeDigitsAndTheRegionalDecimalSignAreTyped) {
    Open(QStringLiteral("\u066B"), QStringLiteral("\u066C"));
    // Persian and Arabic-Indic digits, the locale's own sign, and "." too,
    // as a keyboard layout delivers them: a character without a Qt key code.
    for (const QChar c : QStringLiteral("\u06F1\u0662\u066B\u06F5+1.5=")) {
        QTest::sendKeyEvent(QTest::Press, Form.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, Form.get(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    }
    QGuiApplication::clipboard()->clear();
    Form->CopyClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "14");
    EXPECT_EQ(History(), QStringList{QStringLiteral("12\u066B5 + 1\u066B5 = 14")});
}

TEST_F(CommandsTest, PasteOfATextLongerThanAnyNumberIsIgnored) {
    Open();
    QClipboard* clip = QGuiApplication::clipboard();
    Type("5");
    // Blanks around a number are fine, up to a length no number needs.
    clip->setText(QString(500, QLatin1Char(' ')) + "42" + QString(498, QLatin1Char(' ')));
    Form->PasteClick();
    EXPECT_EQ(Display(), "42");
    clip->setText(QString(500, QLatin1Char(' ')) + "43" + QString(499, QLatin1Char(' ')));
    Form->PasteClick();
    EXPECT_EQ(Display(), "42");
}

} // namespace

// Where the platform's shortcut matching drops the keypad flag (X11), Ctrl
// with a keypad key reaches the window as a plain key press.
TEST_F(CommandsTest, KeypadShortcutsMissedByThePlatformStillReachTheirItems) {
    Open();
    auto press = [&](Qt::Key key) {
        // Handed straight to the window's key handling, as after the
        // platform's matching without the keypad flag found no shortcut: a
        // sent event would go through Qt's own matching, which finds it.
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier | Qt::KeypadModifier);
        QObject* window = Form.get();
        return window->eventFilter(HistoryList(Form.get()), &event);
    };
    press(Qt::Key_Plus);
    EXPECT_EQ(HistoryFontSize(Form.get()), 11);
    press(Qt::Key_Minus);
    press(Qt::Key_Minus);
    EXPECT_EQ(HistoryFontSize(Form.get()), 9);

    // The return item is disabled outside pick mode: nothing happens.
    Type(QStringLiteral("7"));
    press(Qt::Key_Enter);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Display(), "7");
}
