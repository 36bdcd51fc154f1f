/*
 * Drives a calculator window through its pick mode, in which confirming writes the displayed
 * number to a result file and closes the window. The shared fixture builds a new window in a
 * temporary folder for each test, sets the result path and turns pick mode on before showing it.
 * Tests then type keys, confirm through a direct call, the button or Ctrl+Enter, and read the file
 * back byte for byte. Two parameterised suites cover the values that are returned and the states
 * in which the confirm is refused. The rest cover notices, memory, start values, failed writes and
 * ways of closing that must leave the file alone.
 */
#include "calcbutton.h"
#include "decimaltext.h"
#include "testutil.h"
#include "window.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Opened without text mode, so the "\r\n" of a result reaches the comparison unchanged on every
// platform. A file that cannot be opened gives "<missing>", which keeps it distinct from an empty
// file.
std::string ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>";
}

// The ASSERT ends only this helper, not the test that called it. The bytes are flushed when the
// QFile closes at the end of the scope, so the calculator sees them complete.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class PickMode : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Out = Dir.filePath(QStringLiteral("r.txt"));
        Form = std::make_unique<TfrmCalc>(nullptr, Dir.filePath(QStringLiteral("calc.ini")));
        SendResultsTo(Form.get(), Out);
        Form->SetPickMode(true);
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }

    // Latin-1 maps each byte to one character, so control bytes such as "\x1b" and "\x7f" reach
    // TypeKeys as they are.
    void Keys(const char* keys) { TypeKeys(Form.get(), QString::fromLatin1(keys)); }

    // Members are destroyed in reverse order: the window goes first, then the folder it uses, and
    // the number format last. Keep Format at the top and Form at the bottom.
    ScopedNumberFormat Format{QStringLiteral("."), QStringLiteral(",")};
    QTemporaryDir Dir;
    QString Out;
    std::unique_ptr<TfrmCalc> Form;
};

TEST_F(PickMode, ShowsTheAcceptStripEnablesTheMenuItemAndSaysSoInTheCaption) {
    EXPECT_TRUE(AcceptButton(Form.get())->isVisible());
    EXPECT_TRUE(MenuItem(Form.get(), QStringLiteral("&Devolver resultado"))->isEnabled());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Calculadora - seleccionar valor"));

    // Leaving pick mode has to undo all three signs on a window that is already shown.
    Form->SetPickMode(false);
    EXPECT_FALSE(AcceptButton(Form.get())->isVisible());
    EXPECT_FALSE(MenuItem(Form.get(), QStringLiteral("&Devolver resultado"))->isEnabled());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Calculadora"));
}

struct ReturnCase {
    const char* Keys;
    const char* Bytes;
    const char* HistoryLine; // the line the confirm adds; empty: none
};

// SetUp is inherited from PickMode, so each parameter gets its own window, folder and empty
// history.
class Returned : public PickMode, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(Returned, IsTheNumberOnTheDisplayAfterCompletingThePendingOperation) {
    Keys(GetParam().Keys);
    // Counted after typing, so a line added by a typed "=" is not credited to the confirm. "7*6="
    // therefore expects no new line, while "7*6" expects one.
    const qsizetype linesBefore = Form->HistoryLines().size();
    Form->ReturnResult();
    EXPECT_EQ(ReadFile(Out), GetParam().Bytes);
    EXPECT_FALSE(Form->isVisible());
    const QStringList added = Form->HistoryLines().mid(linesBefore);
    // The first character of an empty C string is its terminating zero, which selects the empty
    // list.
    EXPECT_EQ(added, *GetParam().HistoryLine ? QStringList{GetParam().HistoryLine} : QStringList{});
}

// Values are written with at most 15 significant digits and without trailing zeros: the root of 2
// rounds to 1.41421356237310 and is returned as 1.4142135623731. In "49.90-20%" the percent
// becomes 9.98, a fifth of 49.90, and the confirm then subtracts it to give 39.92. In "10+9@" the
// root applies to the second operand alone, so 10 + 3 is left to complete.
INSTANTIATE_TEST_SUITE_P(
    Keys, Returned,
    ::testing::Values(ReturnCase{"12.", "12\r\n", ""}, ReturnCase{"", "0\r\n", ""},
                      ReturnCase{"7*6", "42\r\n", "7 * 6 = 42"},
                      ReturnCase{"7*6=", "42\r\n", ""}, ReturnCase{"5+3", "8\r\n", "5 + 3 = 8"},
                      // A discount: the percent is the operand, then "=" is applied.
                      ReturnCase{"49.90-20%", "39.92\r\n", "49.9 - 9.98 = 39.92"},
                      ReturnCase{"0.5-0.75=", "-0.25\r\n", ""},
                      ReturnCase{"1/3=", "0.333333333333333\r\n", ""},
                      ReturnCase{"100/3=*3=", "100\r\n", ""},
                      ReturnCase{"10.2-10=", "0.2\r\n", ""},
                      ReturnCase{"2@", "1.4142135623731\r\n", ""},
                      ReturnCase{"10+9@", "13\r\n", "10 + 3 = 13"}));

struct RefusedCase {
    const char* Keys;
    const char* Notice;
};

class Refused : public PickMode, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, WritesNothingKeepsTheWindowAndSaysWhy) {
    // An earlier result is put in place first, so the test can tell an untouched file from one
    // that was emptied or removed.
    WriteFile(Out, "41\r\n");
    Keys(GetParam().Keys);
    Form->ReturnResult();
    EXPECT_EQ(ReadFile(Out), "41\r\n");
    EXPECT_TRUE(Form->isVisible());
    const QString notice = QString::fromUtf8(GetParam().Notice);
    EXPECT_EQ(ExpressionText(Form.get()), notice);
    // Spoken as results are: the display's name changes.
    EXPECT_EQ(DisplayField(Form.get())->accessibleName(),
              QStringLiteral("Resultado: ") + DisplayText(Form.get()) + QStringLiteral(". ") +
                  notice);
}

// "5/0=" is already in error when the confirm comes, whereas "1/0" fails only as the confirm
// completes the division; both give the same notice. The last two cases type an 8 and delete it
// again, which must count as having no second operand rather than as 50 - 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, Refused,
    ::testing::Values(
        RefusedCase{"5/0=", "Corrija el error antes de devolver el resultado"},
        RefusedCase{"1/0", "Corrija el error antes de devolver el resultado"},
        RefusedCase{"50-", "Complete la operación antes de devolver el resultado"},
        RefusedCase{"50-8\x7f", "Complete la operación antes de devolver el resultado"},
        RefusedCase{"50-8\b", "Complete la operación antes de devolver el resultado"}));

// A refusal leaves the pending operation intact. After the notice, the 8 becomes the second
// operand of "50 -", and the next confirm returns 50 - 8 = 42.
TEST_F(PickMode, TheNextKeyTakesTheNoticeAwayAndDoesItsOwnWork) {
    Keys("50-");
    Form->ReturnResult();
    ASSERT_TRUE(Form->isVisible());
    Keys("8");
    EXPECT_EQ(ExpressionText(Form.get()), QStringLiteral("50 -"));
    EXPECT_EQ(DisplayText(Form.get()), QStringLiteral("8"));
    EXPECT_EQ(DisplayField(Form.get())->accessibleName(), QStringLiteral("Resultado: 8"));
    Form->ReturnResult();
    EXPECT_EQ(ReadFile(Out), "42\r\n");
}

TEST_F(PickMode, AnOperandFromMemoryCompletesTheOperation) {
    Keys("4");
    QTest::keyClick(Form.get(), Qt::Key_M, Qt::ControlModifier); // MS
    // The literal is split because a hex escape takes in all hex digits that follow it: "\x1b10+"
    // would be read as one escape, not as Escape and "10+".
    Keys("\x1b" "10+");
    QTest::keyClick(Form.get(), Qt::Key_R, Qt::ControlModifier); // MR
    Form->ReturnResult();
    EXPECT_EQ(ReadFile(Out), "14\r\n");
}

TEST_F(PickMode, StartValueUnderCommaSettingsStillReturnsAFullStop) {
    // The fixture's window was built under the full-stop format, so it is replaced by one built
    // while the comma format is in force. The display then follows the setting, but the file does
    // not.
    Form.reset();
    ScopedNumberFormat comma(QStringLiteral(","), QStringLiteral("."));
    Form = std::make_unique<TfrmCalc>(nullptr, Dir.filePath(QStringLiteral("calc.ini")));
    SendResultsTo(Form.get(), Out);
    Form->SetPickMode(true);
    Form->SetInitialValue(D("12.5"));
    EXPECT_EQ(DisplayText(Form.get()), QStringLiteral("12,5"));
    Form->ReturnResult();
    EXPECT_EQ(ReadFile(Out), "12.5\r\n");
}

TEST_F(PickMode, StartValueActsAsAFreshOperand) {
    Form->SetInitialValue(D("12.5"));
    EXPECT_EQ(DisplayText(Form.get()), QStringLiteral("12.5"));
    Keys("*2=");
    EXPECT_EQ(DisplayText(Form.get()), QStringLiteral("25"));
}

// Multiplying the 15 digits shown would give 99.9999999999999. A result of 100 is possible only if
// the start value's further digits were kept for the calculation.
TEST_F(PickMode, StartValueKeepsAllItsDigits) {
    Form->SetInitialValue(D("33.33333333333333333333333333333333"));
    EXPECT_EQ(DisplayText(Form.get()), QStringLiteral("33.3333333333333"));
    Keys("*3=");
    Form->ReturnResult();
    // 99.99999999999999999999999999999999, shown with 15 digits.
    EXPECT_EQ(ReadFile(Out), "100\r\n");
}

TEST_F(PickMode, TheAcceptButtonAndCtrlEnterReturnTheResult) {
    Keys("25");
    QTest::mouseClick(AcceptButton(Form.get()), Qt::LeftButton);
    EXPECT_EQ(ReadFile(Out), "25\r\n");
    EXPECT_FALSE(Form->isVisible());

    Form->show();
    Form->activateWindow();
    // Qt matches shortcuts only in the active window, so being visible again is not enough for
    // Ctrl+Enter.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Keys("\x1b"
         "31");
    QTest::keyClick(Form.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(Out), "31\r\n");
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(PickMode, ACtrlEnterThatNoShortcutMatchedStillConfirms) {
    // As a press comes before Qt has made the window active: a plain key
    // press, with no shortcut override before it.
    Keys("25");
    // sendEvent delivers the press straight to the display, past the shortcut handling that
    // QTest::keyClick goes through. It returns once the event is handled, so a press on the stack
    // is enough.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::sendEvent(DisplayField(Form.get()), &press);
    EXPECT_EQ(ReadFile(Out), "25\r\n");
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(PickMode, AnExistingFileIsReplacedWhole) {
    // The old text is longer than the new one, so overwriting without truncation would leave its
    // tail behind.
    WriteFile(Out, "a much longer earlier result\r\n");
    Keys("3");
    Form->ReturnResult();
    EXPECT_EQ(ReadFile(Out), "3\r\n");
}

TEST_F(PickMode, AnUnwritableTargetOffersToTryAgainThenClosesWhenTheUserGivesUp) {
    const QString missing = Dir.filePath(QStringLiteral("no/such/folder/r.txt"));
    const QString folder = Dir.filePath(QStringLiteral("a-folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Two different causes of failure: a parent folder that doesn't exist, and a folder standing
    // at the target path itself.
    for (const QString& target : {missing, folder}) {
        SCOPED_TRACE(target.toStdString());
        // The previous round ended with the window closed, so it is shown again.
        Form->show();
        SendResultsTo(Form.get(), target);
        Keys("9");
        QString first, second;
        // The answers must be in place before ReturnResult, which does not return while a message
        // box is open. The first answer tries again and the second gives up.
        ModalDriver driver{AnswerResultBox(true, &first), AnswerResultBox(false, &second)};
        Form->ReturnResult();
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.Unexpected, 0);
        EXPECT_TRUE(first.startsWith(QStringLiteral("No se pudo devolver el resultado a ")))
            << first.toStdString();
        EXPECT_TRUE(first.contains(QDir::toNativeSeparators(target))) << first.toStdString();
        EXPECT_TRUE(first.endsWith(QLatin1Char('.')));
        EXPECT_FALSE(first.endsWith(QStringLiteral("..")));
        EXPECT_EQ(second, first);
        EXPECT_FALSE(Form->isVisible());
    }
    // Failed attempts must not create the missing parents, replace the folder or put anything in
    // it.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QDir(Dir.filePath(QStringLiteral("no"))).exists());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{}) << "no stray temporary";
}

TEST_F(PickMode, TryingAgainWritesOnceTheCauseIsGone) {
    // A folder stands where the result file goes; the user moves it away.
    ASSERT_TRUE(QDir().mkpath(Out));
    Keys("12.5");
    QString text;
    // The lambda removes the folder while the box is being answered, before the second attempt
    // starts. Without that step, the retry would meet the same obstacle.
    ModalDriver driver{
        AnswerResultBox(true, &text, [this] { ASSERT_TRUE(QDir().rmdir(Out)); })};
    Form->ReturnResult();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(ReadFile(Out), "12.5\r\n");
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(PickMode, WithoutAResultFileTheConfirmOnlyCloses) {
    SendResultsTo(Form.get(), QString());
    Keys("9");
    // Given no answers, the driver expects no box, so one that appears shows up in Unexpected.
    ModalDriver driver;
    Form->ReturnResult();
    EXPECT_EQ(driver.Unexpected, 0);
    EXPECT_FALSE(Form->isVisible());
}

// Only a confirm may write the result: closing with 42 on the display must leave the 41 from
// before, and must not create calc.ini either.
TEST_F(PickMode, ClosingAnyOtherWayLeavesAnEarlierResultAndTheSettingsUntouched) {
    WriteFile(Out, "41\r\n");
    Keys("42");
    Form->close();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(ReadFile(Out), "41\r\n");
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("calc.ini"))));
}

TEST_F(PickMode, OutsidePickModeCtrlEnterDoesNothing) {
    Form->SetPickMode(false);
    Form->activateWindow();
    // Without an active window the shortcut could not match at all, and the test would pass
    // without proving anything about pick mode.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Keys("8");
    QTest::keyClick(Form.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(QFile::exists(Out));
    EXPECT_EQ(DisplayText(Form.get()), QStringLiteral("8"));
}

} // namespace
