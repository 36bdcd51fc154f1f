/*
 * Checks the way from the command line to a calculator window, and from the window back to the
 * result file and the exit code. The first tests cover the two parameter helpers alone; the later
 * ones pass a whole argument list to StartCalculator and inspect the TCalculatorRun it returns,
 * whose Window and Session belong to the same run. Tests that return a result show the window, set
 * up a ModalDriver with the answers to the failure box, and only then confirm, since the box comes
 * up during that call. The last part differs by platform, because a folder in use is held in
 * different ways. Settings files and results live in temporary folders.
 */
#include "calcbutton.h"
#include "cmdline.h"
#include "run.h"
#include "testutil.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Puts a program name in front, because both helpers skip parameter 0. Text is taken as UTF-8,
// which lets the cases hold blanks and apostrophes outside ASCII.
QStringList Args(std::initializer_list<const char*> params) {
    QStringList args{QStringLiteral("calculadora")};
    for (const char* p : params)
        args << QString::fromUtf8(p);
    return args;
}

TEST(CommandLine, HasParamComparesWholeParametersIgnoringAsciiCaseOnly) {
    EXPECT_TRUE(HasParam(Args({"x", "--PiCk"}), "--pick"));
    // None of these is the whole parameter: one has a value attached, one a single dash, one is
    // cut short and one starts with a blank.
    EXPECT_FALSE(HasParam(Args({"--pick=1", "-pick", "--pic", " --pick"}), "--pick"));
    // Parameter 0 is the program itself.
    EXPECT_FALSE(HasParam(QStringList{"--pick"}, "--pick"));
    // U+212A KELVIN SIGN folds to "k" in Unicode, not in ASCII.
    EXPECT_FALSE(HasParam(Args({"--pic\u212A"}), "--pick"));
}

TEST(CommandLine, GetParamValueTakesTheRestOfTheFirstMatch) {
    // Starts with old text to show that the call replaces it, both on a match with nothing after
    // the prefix and, further down, on no match at all.
    QString v = QStringLiteral("stale");
    EXPECT_TRUE(GetParamValue(Args({"--out=", "--out=b"}), "--out=", v));
    EXPECT_EQ(v, QString()) << "an empty first one still wins";
    EXPECT_TRUE(GetParamValue(Args({"--out=a b=c", "--out=b"}), "--out=", v));
    EXPECT_EQ(v, QStringLiteral("a b=c"));

    v = QStringLiteral("stale");
    // Unlike HasParam, the prefix is compared with its case, so "--Out=" is no match; nor is
    // "--out" without the equals sign.
    EXPECT_FALSE(GetParamValue(Args({"--Out=a", "--out", "-out=a"}), "--out=", v));
    // QString's == takes null and empty as equal, so this asks only that the old text is gone.
    EXPECT_EQ(v, QString());
    EXPECT_FALSE(GetParamValue(QStringList{"--out=a"}, "--out=", v));
}

// One command line and what the window must show for it. Decimal and Thousands are the separators
// in force during the start; Pick, OutFile and Display are the expected outcome.
struct StartCase {
    const char* Decimal;
    std::vector<const char*> Params;
    bool Pick;
    const char* OutFile;
    const char* Display;
    // Null: "," beside a "." decimal separator, "." beside ",".
    const char* Thousands = nullptr;
};

class Start : public ::testing::TestWithParam<StartCase> {};

TEST_P(Start, CarriesTheCommandLineIntoTheWindow) {
    const StartCase& c = GetParam();
    const bool pointDecimal = QString::fromUtf8(c.Decimal) == QStringLiteral(".");
    // Set before StartCalculator, because both the reading of "--value=" and the display text
    // depend on the separators. It stays in force until the end of the test, as DisplayText is
    // compared under the same settings.
    ScopedNumberFormat format(QString::fromUtf8(c.Decimal), c.Thousands
                                                                ? QString::fromUtf8(c.Thousands)
                                                            : pointDecimal ? QStringLiteral(",")
                                                                           : QStringLiteral("."));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList args{QStringLiteral("calculadora")};
    for (const char* p : c.Params)
        args << QString::fromUtf8(p);

    const std::unique_ptr<TCalculatorRun> run = StartCalculator(args, dir.filePath("calc.ini"));
    TfrmCalc* f = run->Window.get();
    // Compared whether or not pick mode is on: "--out=r.txt" alone still names the file, although
    // the window opens as a plain calculator.
    EXPECT_EQ(run->Session.OutFile().toStdString(), c.OutFile);
    EXPECT_EQ(DisplayText(f).toStdString(), c.Display);
    EXPECT_EQ(f->windowTitle(), c.Pick ? QStringLiteral("Calculadora - seleccionar valor")
                                       : QStringLiteral("Calculadora"));
    // The window has not been shown, so isVisible() would be false for every child. isVisibleTo
    // asks whether the button would show along with the window.
    EXPECT_EQ(!AcceptButton(f)->isVisibleTo(f), !c.Pick);
    EXPECT_EQ(MenuItem(f, QStringLiteral("&Devolver resultado"))->isEnabled(), c.Pick);
}

// The caller decides when to show the window, so the title and the value must already be in place
// before that and not arrive on show.
TEST(StartCalculator, BuildsTheWindowHiddenInItsFinalMode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::unique_ptr<TCalculatorRun> run =
        StartCalculator(Args({"-p", "--value=3"}), dir.filePath("calc.ini"));
    const std::unique_ptr<TfrmCalc>& window = run->Window;
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calculadora - seleccionar valor"));
    EXPECT_EQ(window->findChild<QLineEdit*>()->text(), QStringLiteral("3"));
}

// The display shows 0 when a value is refused. Where "." groups, "1.500" may mean 1500 and is
// refused, while "0.500" cannot be a grouped number and gives 0,5, and "-1234.50" gives -1.234,5.
// With U+202F as the grouping character the same "1.500" is plain and gives 1,5. Text that is
// itself grouped, such as "1.000,5", is refused. Of two "--value=" the first counts.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Start,
    ::testing::Values(
        StartCase{".", {}, false, "", "0"},
        StartCase{".", {"--pick", "--out=r.txt", "--value=12.5"}, true, "r.txt", "12.5"},
        StartCase{".", {"-p"}, true, "", "0"}, StartCase{".", {"--PICK"}, true, "", "0"},
        StartCase{".", {"-P"}, true, "", "0"},
        StartCase{".", {"--pick=1", "-pick"}, false, "", "0"},
        StartCase{".", {"--Out=C:\\x.txt", "-p"}, true, "", "0"},
        StartCase{".", {"--out=C:\\x.txt", "--out=D:\\y.txt", "-p"}, true, "C:\\x.txt", "0"},
        StartCase{".", {"--out=r.txt"}, false, "r.txt", "0"},
        StartCase{".", {"--value=1234.5", "--value=7"}, false, "", "1,234.5"},
        StartCase{".", {"--VALUE=7"}, false, "", "0"},
        StartCase{".", {"--value=abc"}, false, "", "0"},
        StartCase{".", {"--value=1e15"}, false, "", "1E15"},
        StartCase{",", {"-p", "--value=12,5"}, true, "", "12,5"},
        StartCase{",", {"--value=1.000,5"}, false, "", "0"},
        // The result file's form is taken too, unless it may be a grouped
        // number where "." groups.
        StartCase{",", {"-p", "--value=12.5"}, true, "", "12,5"},
        StartCase{",", {"--value=-1234.50"}, false, "", "-1.234,5"},
        StartCase{",", {"--value=1.5E15"}, false, "", "1,5E15"},
        StartCase{",", {"--value=0.500"}, false, "", "0,5"},
        StartCase{",", {"--value=1.500"}, false, "", "0"},
        StartCase{",", {"--value=-1.500"}, false, "", "0"},
        StartCase{",", {"--value=1.000"}, false, "", "0"},
        StartCase{".", {"--value=1.500"}, false, "", "1.5"},
        StartCase{".", {"--value=1,500"}, false, "", "0"},
        StartCase{",", {"--value=1.500"}, false, "", "1,5", "\u202F"},
        StartCase{",", {"--value=1\u202F500"}, false, "", "0", "\u202F"},
        StartCase{".", {"--value=1.500"}, false, "", "1.5", "\u2019"},
        StartCase{".", {"--value=1\u2019500"}, false, "", "0", "\u2019"}));

// The exit code tells the caller whether a confirmed value reached the file.
TEST(StartCalculator, TheExitCodeIsTwoOnlyWhenAConfirmedValueWasNotWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A code of 2 needs both a confirmation and a failed write. The missing folder is therefore
    // listed twice: closing the window gives 0, confirming gives 2.
    const struct {
        const char* What;
        QString Out; // null: no "--out="
        bool Confirm;
        int Code;
    } cases[] = {
        {"written", dir.filePath("r.txt"), true, 0},
        {"no file named", QString(), true, 0},
        {"closed without confirming", dir.filePath("no/such/r.txt"), false, 0},
        {"a missing folder", dir.filePath("no/such/r.txt"), true, 2},
        {"a folder in the way", dir.path(), true, 2},
    };
    for (const auto& c : cases) {
        QStringList args = Args({"--pick"});
        // Null, not empty, marks the case without the parameter, so that no "--out=" is added to
        // the command line at all.
        if (!c.Out.isNull())
            args << QStringLiteral("--out=") + c.Out;
        const std::unique_ptr<TCalculatorRun> run = StartCalculator(args, dir.filePath("calc.ini"));
        run->Window->show();
        // A value not written is offered again; the user gives up.
        QString told;
        // One answer is prepared for every case, but the box should come up only when the write
        // fails. Done() tells whether the answer was used, so the check below also catches a box
        // that appears without cause.
        ModalDriver driver{AnswerResultBox(false, &told)};
        if (c.Confirm)
            run->Window->ReturnResult();
        else
            run->Window->close();
        EXPECT_EQ(driver.Done(), c.Code == 2) << c.What;
        // The window closes in every case, also after a failed write once the user has given up.
        EXPECT_FALSE(run->Window->isVisible()) << c.What;
        EXPECT_EQ(run->Session.ExitCode(), c.Code) << c.What;
        if (c.Code == 2) {
            // The message names the file in the platform's own form, with backslashes on Windows,
            // and goes on with a reason after the colon, which is left unchecked because its
            // wording varies.
            EXPECT_TRUE(told.startsWith(QStringLiteral("No se pudo devolver el resultado a ") +
                                        QDir::toNativeSeparators(c.Out) + QStringLiteral(": ")))
                << told.toStdString();
        }
    }
}

// Reintentar writes once the cause is gone, and the run then ends with 0.
TEST(StartCalculator, TryingAgainAfterAFailureEndsWithZero) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("r.txt");
    // A folder under the file's own name makes the first write fail. The callback given to
    // AnswerResultBox removes it before the retry, so the second write finds the name free.
    ASSERT_TRUE(QDir().mkdir(out));
    const std::unique_ptr<TCalculatorRun> run =
        StartCalculator(Args({"--pick", "--value=7"}) << QStringLiteral("--out=") + out,
                        dir.filePath("calc.ini"));
    run->Window->show();
    ModalDriver driver{AnswerResultBox(true, nullptr, [&] { ASSERT_TRUE(QDir().rmdir(out)); })};
    run->Window->ReturnResult();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(run->Session.ExitCode(), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds the number and a CR LF on every platform, so it is read without text mode,
    // which could change the line end.
    EXPECT_EQ(f.readAll(), QByteArray("7\r\n"));
}

#ifdef Q_OS_WIN
// The result's folder is held from the start: while the window is open it can
// be neither renamed nor removed, so no other folder takes its name.
TEST(StartCalculator, HoldsTheResultFolderWhileTheWindowIsOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString call = dir.filePath(QStringLiteral("call"));
    const QString result = call + QStringLiteral("/r.txt");
    // The folder must exist before StartCalculator, since that is when it is taken hold of.
    ASSERT_TRUE(QDir().mkdir(call));
    {
        // The inner block ends the run, and with it the hold on the folder. It also closes f,
        // which would itself keep Windows from renaming the folder.
        const std::unique_ptr<TCalculatorRun> run =
            StartCalculator(Args({"--pick", "--value=7"}) << QStringLiteral("--out=") + result,
                            dir.filePath("calc.ini"));
        run->Window->show();
        // Both ways of freeing the name must fail while the window is open: moving the folder away
        // and removing it.
        EXPECT_FALSE(QDir(dir.path()).rename("call", "moved"));
        EXPECT_FALSE(QDir().rmdir(call));
        run->Window->ReturnResult();
        QFile f(result);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("7\r\n"));
        EXPECT_EQ(run->Session.ExitCode(), 0);
    }
    // Also prepares the second half: with "call" moved away, the next run starts with no folder at
    // that path.
    EXPECT_TRUE(QDir(dir.path()).rename("call", "moved")) << "let go at the end";

    // Missing at the start: nothing is written, even into one made later.
    const std::unique_ptr<TCalculatorRun> run =
        StartCalculator(Args({"--pick", "--value=7"}) << QStringLiteral("--out=") + result,
                        dir.filePath("calc.ini"));
    run->Window->show();
    // Made only after the start. The write must still fail, and since the one answer gives up, the
    // run ends with 2.
    ASSERT_TRUE(QDir().mkdir(call));
    ModalDriver driver{AnswerResultBox(false)};
    run->Window->ReturnResult();
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(QFile::exists(result));
    EXPECT_EQ(run->Session.ExitCode(), 2);
}
#else
// The result's folder is the one that was there at the start: a folder put in
// its place later (another user who may write the parent) is not written.
TEST(StartCalculator, WritesOnlyIntoTheFolderThereAtTheStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString call = dir.filePath(QStringLiteral("call"));
    const QString result = call + QStringLiteral("/r.txt");
    // Each case starts with or without the folder, changes it while the window is open, and names
    // where the result must end up. A renamed folder is still the same folder, so the result
    // follows it to "moved"; a removed one leaves nowhere to write.
    const struct {
        const char* What;
        bool ThereAtStart;
        std::function<void()> Meanwhile;
        const char* Written; // relative to dir; null: nothing, exit code 2
    } cases[] = {
        {"renamed away", true, [&] { QDir(dir.path()).rename("call", "moved"); }, "moved/r.txt"},
        {"removed", true, [&] { QDir(call).removeRecursively(); }, nullptr},
        {"missing at the start", false, [] {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Every case leaves a "call" behind and the first also a "moved". Both are cleared so that
        // mkdir and rename below start from free names.
        QDir(call).removeRecursively();
        QDir(dir.filePath(QStringLiteral("moved"))).removeRecursively();
        if (c.ThereAtStart) {
            ASSERT_TRUE(QDir().mkdir(call));
        }
        // The order matters: the run starts first, then the folder is changed, then another one
        // takes its name. Only so can a result in the wrong folder show up.
        const std::unique_ptr<TCalculatorRun> run =
            StartCalculator(Args({"--pick", "--value=7"}) << QStringLiteral("--out=") + result,
                            dir.filePath("calc.ini"));
        run->Window->show();
        c.Meanwhile();
        ASSERT_TRUE(QDir().mkdir(call)) << "another folder under the same name";
        // Reintentar still writes only into the folder of the start.
        ModalDriver driver{AnswerResultBox(true), AnswerResultBox(false)};
        run->Window->ReturnResult();
        EXPECT_EQ(driver.Done(), !c.Written);
        // Holds in all three cases, also where the write succeeds: the folder now called "call"
        // never receives the file.
        EXPECT_FALSE(QFile::exists(result));
        if (c.Written) {
            QFile f(dir.filePath(QLatin1String(c.Written)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("7\r\n"));
        }
        EXPECT_EQ(run->Session.ExitCode(), c.Written ? 0 : 2);
    }
}
#endif

} // namespace
