#include "calcbutton.h"
#include "calcprobe.h"
#include "cmdline.h"
#include "decimaltext.h"
#include "testutil.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

QStringList Args(std::initializer_list<const char*> params) {
    QStringList args{QStringLiteral("calculadora")};
    for (const char* p : params)
        args << QString::fromUtf8(p);
    return args;
}

TEST(CommandLine, HasParamComparesWholeParametersIgnoringAsciiCaseOnly) {
    EXPECT_TRUE(HasParam(Args({"x", "--PiCk"}), "--pick"));
    EXPECT_FALSE(HasParam(Args({"--pick=1", "-pick", "--pic", " --pick"}), "--pick"));
    // Parameter 0 is the program itself.
    EXPECT_FALSE(HasParam(QStringList{"--pick"}, "--pick"));
    // U+212A KELVIN SIGN folds to "k" in Unicode, not in ASCII.
    EXPECT_FALSE(HasParam(Args({"--pic\u212A"}), "--pick"));
}

TEST(CommandLine, GetParamValueTakesTheRestOfTheFirstMatch) {
    QString v = QStringLiteral("stale");
    EXPECT_TRUE(GetParamValue(Args({"--out=", "--out=b"}), "--out=", v));
    EXPECT_EQ(v, QString()) << "an empty first one still wins";
    EXPECT_TRUE(GetParamValue(Args({"--out=a b=c", "--out=b"}), "--out=", v));
    EXPECT_EQ(v, QStringLiteral("a b=c"));

    v = QStringLiteral("stale");
    EXPECT_FALSE(GetParamValue(Args({"--Out=a", "--out", "-out=a"}), "--out=", v));
    EXPECT_EQ(v, QString());
    EXPECT_FALSE(GetParamValue(QStringList{"--out=a"}, "--out=", v));
}

struct ValueCase {
    const char* Text;
    bool PointOk; // under "." and ","
    bool CommaOk; // under "," and "."
    const char* Value;
};

class StartValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(StartValue, IsAcceptedOnlyInTheRegionalForm) {
    const ValueCase& c = GetParam();
    const TNumberFormat point{QStringLiteral("."), QStringLiteral(",")};
    const TNumberFormat comma{QStringLiteral(","), QStringLiteral(".")};
    TDecimal v = D("-999");
    EXPECT_EQ(ParseStartValue(QString::fromUtf8(c.Text), v, point), c.PointOk);
    if (c.PointOk) {
        EXPECT_EQ(v, D(c.Value));
    }
    v = D("-999");
    EXPECT_EQ(ParseStartValue(QString::fromUtf8(c.Text), v, comma), c.CommaOk);
    if (c.CommaOk) {
        EXPECT_EQ(v, D(c.Value));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StartValue,
    ::testing::Values(
        ValueCase{"12.5", true, false, "12.5"}, ValueCase{"12,5", false, true, "12.5"},
        ValueCase{" 12.5\t", true, false, "12.5"}, ValueCase{"1.000,5", false, false, "0"},
        ValueCase{"1,000.5", false, false, "0"}, ValueCase{"-3", true, true, "-3"},
        ValueCase{"+3", true, true, "3"}, ValueCase{"1e3", true, true, "1000"},
        ValueCase{"2E-2", true, true, "0.02"}, ValueCase{"1.5E+2", true, false, "150"},
        ValueCase{".5", true, false, "0.5"}, ValueCase{"5.", true, false, "5"},
        ValueCase{"", false, false, "0"}, ValueCase{"abc", false, false, "0"},
        ValueCase{"12abc", false, false, "0"}, ValueCase{"1e", false, false, "0"},
        ValueCase{"--5", false, false, "0"}, ValueCase{"1.2.3", false, false, "0"},
        ValueCase{"-", false, false, "0"}, ValueCase{"1e999", false, false, "0"},
        ValueCase{"1 2", false, false, "0"},
        // The text a result file holds for the largest double.
        ValueCase{"1.79769313486232E308", true, false, "1.79769313486232E308"},
        ValueCase{"1.797693134862321E308", false, false, "0"},
        // Exact to 34 digits: the value a caller passes is the value used.
        ValueCase{"0.1234567890123456789", true, false, "0.1234567890123456789"},
        // Arabic-Indic and Persian digits are digits.
        ValueCase{"\u0661", true, true, "1"}, ValueCase{"\u06F1\u06F2.5", true, false, "12.5"},
        ValueCase{"\u0661\u0660,\u0665", false, true, "10.5"},
        ValueCase{"\u0661\u0660", true, true, "10"}));

TEST(StartValueSeparators, ThousandsOfBlankOrNoneAndWideDecimals) {
    TDecimal v;
    const TNumberFormat blank{QStringLiteral(","), QStringLiteral("\u202F")};
    EXPECT_FALSE(ParseStartValue(QStringLiteral("1\u202F000"), v, blank));
    EXPECT_FALSE(ParseStartValue(QStringLiteral("1.5"), v, blank));
    ASSERT_TRUE(ParseStartValue(QStringLiteral("1,5"), v, blank));
    EXPECT_EQ(v, D("1.5"));

    const TNumberFormat none{QStringLiteral("."), QString()};
    EXPECT_FALSE(ParseStartValue(QStringLiteral("1,5"), v, none));
    ASSERT_TRUE(ParseStartValue(QStringLiteral("1.5"), v, none));
    EXPECT_EQ(v, D("1.5"));

    // Blanks at the ends go before the separators are looked at.
    const TNumberFormat space{QStringLiteral(","), QStringLiteral(" ")};
    ASSERT_TRUE(ParseStartValue(QStringLiteral(" 3 "), v, space));
    EXPECT_EQ(v, D("3"));
    EXPECT_FALSE(ParseStartValue(QStringLiteral("1 000"), v, space));

    const TNumberFormat persian{QStringLiteral("\u066B"), QStringLiteral("\u066C")};
    ASSERT_TRUE(ParseStartValue(QStringLiteral("\u06F1\u06F2\u066B\u06F5"), v, persian));
    EXPECT_EQ(v, D("12.5"));
    EXPECT_FALSE(ParseStartValue(QStringLiteral("\u06F1\u066C\u06F2\u06F3\u06F4"), v, persian));

    const TNumberFormat twoUnits{QStringLiteral("\u200F,"), QStringLiteral(".")};
    ASSERT_TRUE(ParseStartValue(QStringLiteral("2\u200F,25"), v, twoUnits));
    EXPECT_EQ(v, D("2.25"));
}

struct StartCase {
    const char* Decimal;
    std::vector<const char*> Params;
    bool Pick;
    const char* OutFile;
    const char* Display;
};

class Start : public ::testing::TestWithParam<StartCase> {};

TEST_P(Start, CarriesTheCommandLineIntoTheWindow) {
    const StartCase& c = GetParam();
    const bool pointDecimal = QString::fromUtf8(c.Decimal) == QStringLiteral(".");
    ScopedNumberFormat format(QString::fromUtf8(c.Decimal),
                              pointDecimal ? QStringLiteral(",") : QStringLiteral("."));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList args{QStringLiteral("calculadora")};
    for (const char* p : c.Params)
        args << QString::fromUtf8(p);

    TfrmCalcProbe f(nullptr, dir.filePath("calc.ini"));
    ApplyCommandLine(f, args);
    EXPECT_EQ(f.FOutFile.toStdString(), c.OutFile);
    EXPECT_EQ(DisplayText(&f).toStdString(), c.Display);
    EXPECT_EQ(f.windowTitle(), c.Pick ? QStringLiteral("Calculadora - seleccionar valor")
                                      : QStringLiteral("Calculadora"));
    EXPECT_EQ(!AcceptButton(&f)->isVisibleTo(&f), !c.Pick);
    EXPECT_EQ(MenuItem(&f, QStringLiteral("&Devolver resultado"))->isEnabled(), c.Pick);
}

TEST(StartCalculator, BuildsTheWindowHiddenInItsFinalMode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::unique_ptr<TfrmCalc> window =
        StartCalculator(Args({"-p", "--value=3"}), dir.filePath("calc.ini"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calculadora - seleccionar valor"));
    EXPECT_EQ(window->findChild<QLineEdit*>()->text(), QStringLiteral("3"));
}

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
        StartCase{",", {"-p", "--value=12.5"}, true, "", "0"},
        StartCase{",", {"-p", "--value=12,5"}, true, "", "12,5"},
        StartCase{",", {"--value=1.000,5"}, false, "", "0"}));

} // namespace
