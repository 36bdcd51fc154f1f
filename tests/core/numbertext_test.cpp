/*
 * Pins down how numbers are grouped for display and how texts become numbers again. Tables of
 * cases drive the grouping functions, TryParseNumber and ParseStartValue, with the format passed
 * in so that the machine's settings do not matter. Two tests join both directions: numbers are
 * written, grouped and parsed back, and must show the same digits. TryParseNumber is the lenient
 * reader, which accepts grouping and currency signs; ParseStartValue is the strict one, which
 * refuses a number that is or may be grouped.
 */
#include "coreutil.h"
#include "decimaltext.h"
#include "numbertext.h"
#include "ucalcengine.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Takes UTF-16 literals, so separators outside ASCII such as U+202F do not depend on a byte
// encoding.
TNumberFormat Format(const char16_t* decimal, const char16_t* thousands) {
    TNumberFormat f;
    f.Decimal = QString::fromUtf16(decimal);
    f.Thousands = QString::fromUtf16(thousands);
    return f;
}

// The case tables hold pointers to these objects, so they live at namespace scope and outlast the
// tests.
const TNumberFormat English = Format(u".", u",");
const TNumberFormat Spanish = Format(u",", u".");
const TNumberFormat FrenchNarrow = Format(u",", u"\u202F");
const TNumberFormat FrenchNbsp = Format(u",", u"\u00A0");
const TNumberFormat Blank = Format(u",", u" ");
const TNumberFormat Swiss = Format(u".", u"\u2019");
// Without a thousands separator, grouping falls back on a substitute: "," beside a decimal point
// and "." beside a decimal comma. 1234567.5 becomes 1,234,567.5 here.
const TNumberFormat PointNone = Format(u".", u"");
const TNumberFormat CommaNone = Format(u",", u"");
// One sign in both roles would turn 1234,5 into 1,234,5, so the groups take the substitute "." and
// the result is 1.234,5.
const TNumberFormat CommaBoth = Format(u",", u",");
const TNumberFormat Arabic = Format(u"\u066B", u"\u066C");

// A row whose expected text equals its input states that the text must come through untouched.
struct TextCase {
    const TNumberFormat* format;
    const char16_t* input;
    const char16_t* expected;
};

QString Q(const char16_t* s) {
    return QString::fromUtf16(s);
}

TEST(GroupThousands, GroupsPlainNumbersOnly) {
    // clang-format off
    const TextCase cases[] = {
        {&English, u"", u""},
        {&English, u"0", u"0"},
        {&English, u"999", u"999"},
        {&English, u"1000", u"1,000"},
        {&English, u"-0.5", u"-0.5"},
        {&English, u"-1234", u"-1,234"},
        {&English, u"+1234", u"+1,234"},
        {&English, u"-", u"-"},
        {&English, u"123", u"123"},
        {&English, u"12.", u"12."},
        {&English, u"1234567.891", u"1,234,567.891"},
        {&English, u"1234.56789", u"1,234.56789"},
        {&English, u"9999999999999999", u"9,999,999,999,999,999"},
        {&English, u"1.5E20", u"1.5E20"},
        {&English, u"Error", u"Error"},
        {&English, u"Error: división entre 0", u"Error: división entre 0"},
        {&English, u"12,345", u"12,345"},
        {&English, u"--12345", u"--12345"},
        {&Spanish, u"1234567,5", u"1.234.567,5"},
        {&Spanish, u"1234.5", u"1234.5"},
        {&FrenchNarrow, u"-1234567,5", u"-1\u202F234\u202F567,5"},
        {&FrenchNbsp, u"1234567", u"1\u00A0234\u00A0567"},
        {&Swiss, u"1234567.25", u"1\u2019234\u2019567.25"},
        {&PointNone, u"1234567.5", u"1,234,567.5"},
        {&CommaNone, u"1234567,5", u"1.234.567,5"},
        {&CommaBoth, u"1234,5", u"1.234,5"},
        {&Arabic, u"1234567\u066B5", u"1\u066C234\u066C567\u066B5"},
        {&Arabic, u"1234567.5", u"1234567.5"},
    };
    // clang-format on
    for (const TextCase& c : cases)
        EXPECT_EQ(GroupThousands(Q(c.input), *c.format), Q(c.expected)) << Q(c.input).toStdString();
}

// Numbers are found inside the line and grouped one by one while the rest is copied. In
// "12345.6789 / 1E-6 = 12345678900" the first and last gain separators, but 1E-6 and the decimals
// .6789 stay as they are. U+1D7CE is a digit in Unicode, yet it is copied like other text.
TEST(GroupNumbersInText, GroupsEveryNumberOfAHistoryLine) {
    // clang-format off
    const TextCase cases[] = {
        {&English, u"1234 + 5678 = 6912", u"1,234 + 5,678 = 6,912"},
        {&English, u"raíz(1024) = 32", u"raíz(1,024) = 32"},
        {&English, u"1/(3) = 0.333333333333333", u"1/(3) = 0.333333333333333"},
        {&English, u"1/(8) = 0.125", u"1/(8) = 0.125"},
        {&English, u"5 % = 0.05", u"5 % = 0.05"},
        {&English, u"1234 * 2 = 2468", u"1,234 * 2 = 2,468"},
        {&English, u"-1234 - 5 = -1239", u"-1,234 - 5 = -1,239"},
        {&English, u"sqr(1.5E200) = Error", u"sqr(1.5E200) = Error"},
        {&English, u"12345.6789 / 1E-6 = 12345678900",
                   u"12,345.6789 / 1E-6 = 12,345,678,900"},
        {&English, u"", u""},
        {&Spanish, u"1234,5 * 1000 = 1234500", u"1.234,5 * 1.000 = 1.234.500"},
        {&FrenchNarrow, u"sqr(1234,5) = 1524990,25",
                        u"sqr(1\u202F234,5) = 1\u202F524\u202F990,25"},
        {&Swiss, u"1234 + 1 = 1235", u"1\u2019234 + 1 = 1\u2019235"},
        {&CommaNone, u"1234,5 + 1 = 1235,5", u"1.234,5 + 1 = 1.235,5"},
        {&Arabic, u"1234\u066B5 + 1 = 1235\u066B5",
                  u"1\u066C234\u066B5 + 1 = 1\u066C235\u066B5"},
        // Characters outside the basic plane are copied whole.
        {&English, u"\U0001F600 1234 \U0001D7CE", u"\U0001F600 1,234 \U0001D7CE"},
    };
    // clang-format on
    for (const TextCase& c : cases)
        EXPECT_EQ(GroupNumbersInText(Q(c.input), *c.format), Q(c.expected))
            << Q(c.input).toStdString();
}

// When ok is false, value is a filler that the loops do not compare.
struct ParseCase {
    const TNumberFormat* format;
    const char16_t* input;
    bool ok;
    const char* value;
};

// Under English, 1,234 fits groups of three and gives 1234. In 1,5 the comma cannot group, so it
// is read as decimal and gives 1.5, while 1,2,3 fits neither reading and is refused. At the top of
// the range, 1.79769313486232E308 is the largest double written with 15 digits and must pass,
// though it is slightly above that double; 1.797693134862321E308 lies beyond it and is refused.
TEST(TryParseNumber, ReadsGroupedAndPlainNumbers) {
    // clang-format off
    const ParseCase cases[] = {
        {&English, u"  1,234.50  ", true, "1234.5"},
        {&English, u"\t12\r\n", true, "12"},
        // A separator is grouping only between groups of three digits;
        // otherwise the text is read in the other of the two conventions.
        {&English, u"1,5", true, "1.5"},
        {&English, u"12,50", true, "12.5"},
        {&English, u"1.234,5", true, "1234.5"},
        {&English, u"1,234", true, "1234"},
        {&English, u"1.234.567", true, "1234567"},
        {&English, u"1,2,3", false, "0"},
        {&English, u"1,23,456.5", false, "0"},
        {&English, u"1.5E3", true, "1500"},
        {&English, u"2.5e-3", true, "0.0025"},
        {&English, u"-7", true, "-7"},
        {&English, u"+7", true, "7"},
        {&English, u"1.79769313486232E308", true, "1.79769313486232E308"},
        {&English, u"1.797693134862321E308", false, "0"},
        // Every digit of a pasted number counts, up to 34.
        {&Spanish, u"0,1234567890123456789012345678901234", true, "0.1234567890123456789012345678901234"},
        {&English, u"12,345,678,901,234,567.89", true, "12345678901234567.89"},
        {&English, u"", false, "0"},
        {&English, u"   ", false, "0"},
        {&English, u"abc", false, "0"},
        {&English, u"Error", false, "0"},
        {&English, u"12abc", false, "0"},
        {&English, u"1e400", false, "0"},
        {&English, u"1.2.3", false, "0"},
        {&English, u"1 234", true, "1234"},
        {&English, u"inf", false, "0"},
        {&Spanish, u"1.234,5", true, "1234.5"},
        {&Spanish, u"1.234", true, "1234"},
        {&Spanish, u"1.234.567,25", true, "1234567.25"},
        {&Spanish, u"12.345,67", true, "12345.67"},
        {&Spanish, u"-999.999", true, "-999999"},
        {&Spanish, u"1.5", true, "1.5"},
        {&Spanish, u"12.50", true, "12.5"},
        {&Spanish, u"1,234.56", true, "1234.56"},
        {&Spanish, u"1234.567", true, "1234.567"},
        {&Spanish, u".5", true, "0.5"},
        {&Spanish, u"1.2.3", false, "0"},
        {&Spanish, u"12.3.45,6", false, "0"},
        {&Spanish, u"1.234,5.6", false, "0"},
        {&Spanish, u"1.234E3", true, "1234000"},
        {&Spanish, u"1,5E1.000", false, "0"},
        {&Spanish, u"12,5\u00A0", true, "12.5"},
        {&Spanish, u"-1,5E-3", true, "-0.0015"},
        {&Blank, u"1.5", true, "1.5"},
        {&Blank, u"1 234,5", true, "1234.5"},
        {&Blank, u"1,234.5", true, "1234.5"},
        {&Blank, u"12 34,5", false, "0"},
        {&Blank, u"1 234.5", true, "1234.5"},
        {&FrenchNarrow, u"1.5", true, "1.5"},
        {&FrenchNarrow, u"1\u202F234\u202F567,25", true, "1234567.25"},
        {&FrenchNbsp, u"1\u00A0234,5\u00A0", true, "1234.5"},
        {&FrenchNbsp, u"\u00A0", false, "0"},
        {&Swiss, u"1\u2019234\u2019567.5", true, "1234567.5"},
        {&Swiss, u"1,5", true, "1.5"},
        {&Arabic, u"1\u066C234\u066B5", true, "1234.5"},
        {&Arabic, u"1.5", true, "1.5"},
        // Without a thousands separator of their own, the substitute that
        // the grouping writes is taken out where it groups by threes, and
        // read as a decimal separator otherwise.
        {&PointNone, u"1,234.5", true, "1234.5"},
        {&PointNone, u"-1,234,567", true, "-1234567"},
        {&PointNone, u"1,5", true, "1.5"},
        {&PointNone, u"1,2345", true, "1.2345"},
        {&PointNone, u"1,23,456", false, "0"},
        {&PointNone, u"1,234.5,6", false, "0"},
        {&CommaNone, u"1.234,5", true, "1234.5"},
        {&CommaNone, u"1.234", true, "1234"},
        {&CommaNone, u"1.5", true, "1.5"},
        {&CommaNone, u"1.5E3", true, "1500"},
        {&CommaBoth, u"1.234,5", true, "1234.5"},
        {&CommaBoth, u"1,5", true, "1.5"},
        // Other programs write a neighbour of the regional separator: any
        // blank for a blank, the ASCII apostrophe for U+2019; and blanks
        // group under any settings.
        {&FrenchNarrow, u"1 234,5", true, "1234.5"},
        {&FrenchNarrow, u"1\u00A0234\u2009567,5", true, "1234567.5"},
        {&FrenchNbsp, u"1\u202F234,5", true, "1234.5"},
        {&Blank, u"1\u202F234\u00A0567,5", true, "1234567.5"},
        {&Swiss, u"1'234'567.5", true, "1234567.5"},
        {&Swiss, u"1 234.5", true, "1234.5"},
        {&Spanish, u"1'234,5", false, "0"},
        {&English, u"1\u00A0234.5", true, "1234.5"},
        // Arabic-Indic and Persian digits are digits under any settings.
        {&Arabic, u"\u0661\u066C\u0662\u0663\u0664\u066B\u0665", true, "1234.5"},
        {&Arabic, u"\u06F1\u06F2\u066B\u06F5", true, "12.5"},
        {&English, u"\u0664\u0662.5", true, "42.5"},
        {&English, u"\u0664x", false, "0"},
    };
    // clang-format on
    for (const ParseCase& c : cases) {
        // No case expects -99, so a call that returns true without storing a result fails the
        // comparison below.
        TDecimal v = D("-99");
        EXPECT_EQ(TryParseNumber(Q(c.input), v, *c.format), c.ok) << Q(c.input).toStdString();
        if (c.ok) {
            EXPECT_EQ(v, D(c.value)) << Q(c.input).toStdString();
        }
    }
}

// Amounts as shops' web pages, spreadsheets and the point-of-sale program
// copy them; a text that could mean two amounts is refused.
TEST(TryParseNumber, ReadsPastedAmountsButNeverGuesses) {
    // clang-format off
    const ParseCase cases[] = {
        // A leading group of zeros is never a thousands group.
        {&Spanish, u"0.500", true, "0.5"},
        {&Spanish, u"0.250", true, "0.25"},
        {&Spanish, u"0.001", true, "0.001"},
        {&Spanish, u"-0.500", true, "-0.5"},
        {&Spanish, u"00.500", true, "0.5"},
        {&Spanish, u"0.500 \u20AC", true, "0.5"},
        {&Spanish, u"0.500.000", false, "0"},
        {&Spanish, u"0.500,5", false, "0"},
        {&English, u"0,500", true, "0.5"},
        {&English, u"-0,250", true, "-0.25"},
        {&English, u"00,500", true, "0.5"},
        {&FrenchNarrow, u"0\u202F500", false, "0"},
        {&PointNone, u"0,500", true, "0.5"},
        // After any other leading group the regional reading stands.
        {&Spanish, u"1.500", true, "1500"},
        {&Spanish, u"-1.500", true, "-1500"},
        {&Spanish, u"10.500", true, "10500"},
        {&English, u"1,500", true, "1500"},
        {&CommaNone, u"1.500", true, "1500"},
        // One currency sign or code before or after, with or without a blank.
        {&Spanish, u"12,50\u20AC", true, "12.5"},
        {&Spanish, u"12,50 \u20AC", true, "12.5"},
        {&Spanish, u"12,50\u00A0\u20AC", true, "12.5"},
        {&Spanish, u"\u20AC 12,50", true, "12.5"},
        {&Spanish, u"\u20AC12,50", true, "12.5"},
        {&Spanish, u"12,5 EUR", true, "12.5"},
        {&Spanish, u"EUR12,5", true, "12.5"},
        {&Spanish, u" 1.234,56 \u20AC ", true, "1234.56"},
        {&Spanish, u"12,50 USD", true, "12.5"},
        {&Spanish, u"\u00A3 12,50", true, "12.5"},
        {&Spanish, u"12,50 GBP", true, "12.5"},
        {&English, u"$12.50", true, "12.5"},
        {&English, u"$1,234.50", true, "1234.5"},
        {&English, u"USD 1,234.50", true, "1234.5"},
        {&English, u"\u00A31,234", true, "1234"},
        // Signs: "-" or U+2212, before the currency or the number.
        {&Spanish, u"\u221212,50", true, "-12.5"},
        {&Spanish, u"\u22121.234,56 \u20AC", true, "-1234.56"},
        {&Spanish, u"-12,50 \u20AC", true, "-12.5"},
        {&Spanish, u"\u20AC -12,50", true, "-12.5"},
        {&English, u"-$12.50", true, "-12.5"},
        {&English, u"\u2212$12.50", true, "-12.5"},
        {&English, u"$-12.50", true, "-12.5"},
        {&English, u"1.5E\u22123", true, "0.0015"},
        // Accounting negatives, a currency inside allowed.
        {&Spanish, u"(12,50)", true, "-12.5"},
        {&Spanish, u"(\u20AC12,50)", true, "-12.5"},
        {&Spanish, u"(12,50 \u20AC)", true, "-12.5"},
        {&Spanish, u"( 1.234,56 )", true, "-1234.56"},
        {&English, u"($1,234.50)", true, "-1234.5"},
        // Blanks group by threes under any settings, the kinds mixed freely.
        {&Spanish, u"1 234,56", true, "1234.56"},
        {&Spanish, u"1\u00A0234,56", true, "1234.56"},
        {&Spanish, u"1\u202F234,56", true, "1234.56"},
        {&Spanish, u"1\u2009234,56", true, "1234.56"},
        {&Spanish, u"1\u00A0234\u202F567 \u20AC", true, "1234567"},
        {&Spanish, u"1 234.56", true, "1234.56"},
        {&English, u"1\u202F234.56", true, "1234.56"},
        {&English, u"1 234,56", true, "1234.56"},
        {&FrenchNarrow, u"1\u202F234,56 \u20AC", true, "1234.56"},
        {&Arabic, u"1 234\u066B5", true, "1234.5"},
        {&Spanish, u"12 34,5", false, "0"},
        {&Spanish, u"1 2345", false, "0"},
        // Blanks and another grouping in one number: grouped two ways, or a
        // decimal separator where the settings group with it.
        {&Spanish, u"1.234 567", false, "0"},
        {&Spanish, u"1 234.567", false, "0"},
        {&Spanish, u"1 234.567,5", false, "0"},
        {&English, u"1 234,567", false, "0"},
        {&English, u"1,234 567.5", false, "0"},
        {&Swiss, u"1'234 567.5", false, "0"},
        // Decorations that contradict each other or stand twice.
        {&Spanish, u"(-12,50)", false, "0"},
        {&Spanish, u"(\u221212,50)", false, "0"},
        {&Spanish, u"-(12,50)", false, "0"},
        {&Spanish, u"(\u20AC-12,50)", false, "0"},
        {&Spanish, u"-\u20AC-12,50", false, "0"},
        {&Spanish, u"(12,50", false, "0"},
        {&Spanish, u"12,50)", false, "0"},
        {&Spanish, u"(12,50) \u20AC", false, "0"},
        {&Spanish, u"()", false, "0"},
        {&Spanish, u"\u20AC12,50 EUR", false, "0"},
        {&Spanish, u"\u20AC \u20AC12,50", false, "0"},
        {&Spanish, u"12,50 \u20AC \u20AC", false, "0"},
        {&Spanish, u"12 \u20AC 50", false, "0"},
        {&Spanish, u"12,50 EURO", false, "0"},
        {&Spanish, u"\u20AC", false, "0"},
        {&Spanish, u"EUR", false, "0"},
        {&Spanish, u"1.2.3 \u20AC", false, "0"},
        {&Spanish, u"12,50-", false, "0"},
        {&Spanish, u"- 12,50", false, "0"},
        {&English, u"$1,2,3", false, "0"},
    };
    // clang-format on
    for (const ParseCase& c : cases) {
        // Under English, 1 234,567 is refused because the blank already groups, and the comma
        // could make it 1234567 or 1234.567. Under Spanish, 0.500 is 0.5 since a zero cannot lead
        // a thousands group, but 0.500.000 would then have two decimal signs. In (12,50) the
        // brackets are the minus sign, so another "-" inside or in front contradicts them.
        TDecimal v = D("-99");
        EXPECT_EQ(TryParseNumber(Q(c.input), v, *c.format), c.ok) << Q(c.input).toStdString();
        // The currency leaves no trace in the result: 12,50 with a euro sign and $12.50 both have
        // to give 12.5.
        if (c.ok) {
            EXPECT_EQ(v, D(c.value)) << Q(c.input).toStdString();
        }
    }
}

// Whatever the settings, the result of a history line, as the list shows it,
// reads back as the number the engine displayed (its 15 digits).
TEST(TryParseNumber, ReadsBackEveryHistoryResult) {
    const TNumberFormat* formats[] = {&English, &Spanish,   &FrenchNarrow, &FrenchNbsp, &Blank,
                                      &Swiss,   &PointNone, &CommaNone,    &CommaBoth,  &Arabic};
    // The seed is fixed, so a failure repeats on the next run with the same standard library. One
    // generator serves the whole loop, which gives the formats different numbers.
    std::mt19937_64 rng(7);
    // Up to 18 digits go in, more than the 15 displayed, so rounding takes part in the test. With
    // the exponents below, operands reach about 1E40.
    std::uniform_int_distribution<long long> mantissa(-999999999999999999, 999999999999999999);
    std::uniform_int_distribution<int> exponent(-38, 22);
    for (const TNumberFormat* format : formats) {
        for (int i = 0; i < 2000; ++i) {
            // The engine must write the same decimal sign as the format, because its history line
            // is grouped and parsed with that format below.
            TCalcEngine e(format->Decimal.toStdString());
            e.SetValue(D(std::to_string(mantissa(rng)) + "E" + std::to_string(exponent(rng))));
            e.SetOperator(opMultiply);
            // Odd rounds multiply by 1234.5, which puts a number to group into the line and
            // changes the digits; even rounds use -1, which flips the sign and keeps them.
            e.SetValue(D(i % 2 ? "1234.5" : "-1"));
            // Completes the multiplication; the history line and the display compared below belong
            // to the finished calculation.
            e.Equals();
            const QString line =
                GroupNumbersInText(QString::fromStdString(e.HistoryLine()), *format);
            // Takes what follows the first "=", including a blank after it, which TryParseNumber
            // drops like other blanks at the ends.
            const QString result = line.mid(line.indexOf(QLatin1Char('=')) + 1);
            TDecimal back;
            ASSERT_TRUE(TryParseNumber(result, back, *format)) << line.toStdString();
            // Compared as displayed text, not as numbers: the line carries 15 digits while the
            // engine may hold more, so the number read back can differ from the exact product.
            ASSERT_EQ(FormatNumber(back, format->Decimal.toStdString()), e.Display())
                << line.toStdString();
        }
    }
}

// Under the separators of every locale Qt knows, every number the program
// writes reads back as the number shown: the display as copied (also while
// a number is typed) and as grouped on screen and in the history.
TEST(TryParseNumber, ReadsBackWhatTheProgramWritesUnderEveryLocale) {
    // The edges of grouping and of the range, then random numbers.
    const QString edges = QStringLiteral("0 7 12 123 1234 12345 123456 1234567 0.5 12.5 1234.5 "
                                         "1234.567 1234567.25 -1234.567 999999999999999 "
                                         "123456789012345 0.00001 1.5E20 2.5E-7 "
                                         "1.79769313486232E308 4.94065645841247E-324");
    // Filled once with 21 fixed and 40 random values, so 61 numbers are tried under each locale.
    std::vector<TDecimal> values;
    for (const QString& v : edges.split(QLatin1Char(' ')))
        values.push_back(D(v.toStdString()));
    std::mt19937_64 rng(11);
    // With up to 15 digits and exponents from -20 to 10, the random sizes stay between 1E-20 and
    // 1E25, zero apart. The extremes of the range come from the fixed list.
    std::uniform_int_distribution<long long> mantissa(-999999999999999, 999999999999999);
    std::uniform_int_distribution<int> exponent(-20, 10);
    for (int i = 0; i < 40; ++i)
        values.push_back(D(std::to_string(mantissa(rng)) + "E" + std::to_string(exponent(rng))));

    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // A short or empty list would let the loop below pass with almost nothing tested.
    ASSERT_GT(locales.size(), 100);
    for (const QLocale& locale : locales) {
        TNumberFormat format;
        format.Decimal = locale.decimalPoint();
        format.Thousands = locale.groupSeparator();
        // FormatNumber takes its separator as a std::string, so a sign such as U+066B goes in as
        // UTF-8 bytes.
        const std::string sep = format.Decimal.toStdString();
        for (const TDecimal& x : values) {
            const QString plain = QString::fromStdString(FormatNumber(x, sep));
            // Below 1000 the two texts are equal. A third is added when there is neither a decimal
            // sign nor an exponent: 1234 under a decimal comma is also tried as "1234,", while
            // 12,5 is not, as it would get a second decimal sign.
            QStringList written = {plain, GroupThousands(plain, format)};
            // An entry being typed: digits and a trailing separator.
            if (!plain.contains(format.Decimal) && !plain.contains(QLatin1Char('E')))
                written += plain + format.Decimal;
            for (const QString& text : written) {
                TDecimal back;
                ASSERT_TRUE(TryParseNumber(text, back, format))
                    << locale.name().toStdString() << " " << text.toStdString();
                // The original is formatted too, because the text read back holds no more digits
                // than the display shows.
                ASSERT_EQ(FormatNumber(back, sep), FormatNumber(x, sep))
                    << locale.name().toStdString() << " " << text.toStdString();
            }
        }
    }
}

// Functions called without a format must follow TNumberFormat::Current(), which the scoped object
// replaces for a while.
TEST(NumberFormat, OverrideReachesTheOneArgumentFunctions) {
    {
        // Lasts until the closing brace. The checks after the block show that the former format is
        // back, so later tests in the same run are not affected.
        ScopedNumberFormat scoped(QStringLiteral(","), QStringLiteral("\u202F"));
        EXPECT_EQ(TNumberFormat::Current().Decimal, QStringLiteral(","));
        EXPECT_EQ(GroupThousands(QStringLiteral("1234,5")), QStringLiteral("1\u202F234,5"));
        EXPECT_EQ(GroupNumbersInText(QStringLiteral("1234 + 1 = 1235")),
                  QStringLiteral("1\u202F234 + 1 = 1\u202F235"));
        TDecimal v;
        EXPECT_TRUE(TryParseNumber(QStringLiteral(" 1\u202F234,5"), v));
        EXPECT_EQ(v, D("1234.5"));
    }
    // The expected separators are asked for and not spelled out, as they depend on the machine
    // that runs the tests.
    const TNumberFormat system = TNumberFormat::System();
    EXPECT_EQ(TNumberFormat::Current().Decimal, system.Decimal);
    EXPECT_EQ(TNumberFormat::Current().Thousands, system.Thousands);
    // Ties System() to Qt itself; the two checks above just compare Current() with System() and
    // would pass if both were wrong alike.
    EXPECT_EQ(system.Decimal, QLocale::system().decimalPoint());
}

// The flags differ where a text fits one decimal sign alone: 12,5 is read with a decimal comma and
// refused with a decimal point.
struct ValueCase {
    const char* Text;
    bool PointOk; // under "." and ","
    bool CommaOk; // under "," and "."
    const char* Value;
};

// The regional form, or the result file's: "." whatever the settings.

class StartValue : public ::testing::TestWithParam<ValueCase> {};

// Tries a text under two mirrored formats. 12.5 passes in both, as the regional form with a point
// and as the result file's form beside a decimal comma. ".5" and "5." pass with the point alone,
// because the result file's form needs digits on both sides. TryParseNumber reads 1,5 as 1.5 under
// a decimal point; here such a comma is refused.
TEST_P(StartValue, IsAcceptedInTheRegionalOrTheResultFileForm) {
    const ValueCase& c = GetParam();
    const TNumberFormat point{QStringLiteral("."), QStringLiteral(",")};
    const TNumberFormat comma{QStringLiteral(","), QStringLiteral(".")};
    TDecimal v = D("-999");
    EXPECT_EQ(ParseStartValue(QString::fromUtf8(c.Text), v, point), c.PointOk);
    if (c.PointOk) {
        EXPECT_EQ(v, D(c.Value));
    }
    // Reset so that a value left by the first format cannot satisfy the second comparison.
    v = D("-999");
    EXPECT_EQ(ParseStartValue(QString::fromUtf8(c.Text), v, comma), c.CommaOk);
    if (c.CommaOk) {
        EXPECT_EQ(v, D(c.Value));
    }
}

// An entry becomes a test of its own, so one failure does not hide the others. Refused texts carry
// "0" as a filler. 1e999 is well formed but out of range, while 1.000,5 and 1,000.5 fail under
// both formats because of their grouping sign.
INSTANTIATE_TEST_SUITE_P(
    Texts, StartValue,
    ::testing::Values(ValueCase{"12.5", true, true, "12.5"}, ValueCase{"12,5", false, true, "12.5"},
                      ValueCase{" 12.5\t", true, true, "12.5"},
                      ValueCase{"1.000,5", false, false, "0"},
                      ValueCase{"1,000.5", false, false, "0"}, ValueCase{"-3", true, true, "-3"},
                      ValueCase{"+3", true, true, "3"}, ValueCase{"1e3", true, true, "1000"},
                      ValueCase{"2E-2", true, true, "0.02"}, ValueCase{"1.5E+2", true, true, "150"},
                      ValueCase{".5", true, false, "0.5"}, ValueCase{"5.", true, false, "5"},
                      ValueCase{"", false, false, "0"}, ValueCase{"abc", false, false, "0"},
                      ValueCase{"12abc", false, false, "0"}, ValueCase{"1e", false, false, "0"},
                      ValueCase{"--5", false, false, "0"}, ValueCase{"1.2.3", false, false, "0"},
                      ValueCase{"-", false, false, "0"}, ValueCase{"1e999", false, false, "0"},
                      ValueCase{"1 2", false, false, "0"},
                      // The text a result file holds for the largest double.
                      ValueCase{"1.79769313486232E308", true, true, "1.79769313486232E308"},
                      ValueCase{"1.797693134862321E308", false, false, "0"},
                      // Exact to 34 digits: the value a caller passes is the value used.
                      ValueCase{"0.1234567890123456789", true, true, "0.1234567890123456789"},
                      // Arabic-Indic and Persian digits are digits.
                      ValueCase{"\u0661", true, true, "1"},
                      ValueCase{"\u06F1\u06F2.5", true, true, "12.5"},
                      ValueCase{"\u0661\u0660,\u0665", false, true, "10.5"},
                      ValueCase{"\u0661\u0660", true, true, "10"}));

// Like ParseCase, but the input is a narrow literal that the loop decodes as UTF-8.
struct StartCase {
    const TNumberFormat* format;
    const char* input;
    bool ok;
    const char* value;
};

// A caller passes the number of an earlier result file on as it is, unless
// it may mean a grouped number to the user.
TEST(StartValueForms, TakesTheResultFileFormUnlessItMayBeGrouped) {
    // clang-format off
    const StartCase cases[] = {
        {&Spanish, "12.50", true, "12.5"},
        {&Spanish, "-12.50", true, "-12.5"},
        {&Spanish, "1.5E15", true, "1.5E15"},
        {&Spanish, "-2.5E-7", true, "-2.5E-7"},
        {&Spanish, "1.500E3", true, "1500"},
        {&Spanish, "1234.567", true, "1234.567"},
        {&Spanish, "12.500", false, "0"},
        {&Spanish, "0.500", true, "0.5"},
        {&Spanish, "-0.500", true, "-0.5"},
        {&Spanish, "00.500", true, "0.5"},
        {&Spanish, "1.500", false, "0"},
        {&Spanish, "-1.500", false, "0"},
        {&Spanish, "999.999", false, "0"},
        {&Spanish, "+12.50", false, "0"},
        {&Spanish, ".5", false, "0"},
        {&Spanish, "5.", false, "0"},
        {&Spanish, "1.234.567", false, "0"},
        {&Spanish, "1.000,5", false, "0"},
        {&Spanish, "12,50", true, "12.5"},
        {&Spanish, "1,5E3", true, "1500"},
        {&English, "1.500", true, "1.5"},
        {&English, "0.500", true, "0.5"},
        {&English, "1,500", false, "0"},
        {&English, "1,000.5", false, "0"},
        {&CommaNone, "1.500", false, "0"},
        {&CommaNone, "0.500", true, "0.5"},
        {&CommaNone, "1.5", true, "1.5"},
        {&FrenchNarrow, "1.500", true, "1.5"},
        {&FrenchNarrow, "1\u202F500", false, "0"},
        {&FrenchNarrow, "12,50", true, "12.5"},
        {&Swiss, "1.500", true, "1.5"},
        {&Swiss, "1\u2019500", false, "0"},
        {&Arabic, "1.500", true, "1.5"},
        {&Arabic, "1\u066B5", true, "1.5"},
    };
    // clang-format on
    for (const StartCase& c : cases) {
        // Under Spanish, 12.500 may mean 12500 to the user and is refused. 12.50 cannot be grouped
        // and gives 12.5, 1234.567 has too long a first group to be grouped, and the exponent in
        // 1.500E3 settles it as 1500. Under Swiss the point does not group, so 1.500 is 1.5;
        // CommaNone refuses it, as "." is its substitute for grouping. +12.50 fails because the
        // result file's form has no plus sign, although +3 passes as a regional number.
        TDecimal v = D("-999");
        EXPECT_EQ(ParseStartValue(QString::fromUtf8(c.input), v, *c.format), c.ok) << c.input;
        if (c.ok) {
            EXPECT_EQ(v, D(c.value)) << c.input;
        }
    }
}

TEST(StartValueSeparators, ThousandsOfBlankOrNoneAndWideDecimals) {
    // One variable serves the whole test, so a read is asserted before its value is compared;
    // after a failed read it could still hold an earlier result.
    TDecimal v;
    const TNumberFormat blank{QStringLiteral(","), QStringLiteral("\u202F")};
    // U+202F groups in this format, and even a correctly grouped number is refused as a start
    // value.
    EXPECT_FALSE(ParseStartValue(QStringLiteral("1\u202F000"), v, blank));
    ASSERT_TRUE(ParseStartValue(QStringLiteral("1.5"), v, blank));
    EXPECT_EQ(v, D("1.5"));
    ASSERT_TRUE(ParseStartValue(QStringLiteral("1,5"), v, blank));
    EXPECT_EQ(v, D("1.5"));

    const TNumberFormat none{QStringLiteral("."), QString()};
    // The substitute grouping sign is refused as well, whereas TryParseNumber reads this same text
    // as 1.5 under such a format.
    EXPECT_FALSE(ParseStartValue(QStringLiteral("1,5"), v, none));
    ASSERT_TRUE(ParseStartValue(QStringLiteral("1.5"), v, none));
    EXPECT_EQ(v, D("1.5"));

    // Blanks at the ends go before the separators are looked at.
    const TNumberFormat space{QStringLiteral(","), QStringLiteral(" ")};
    ASSERT_TRUE(ParseStartValue(QStringLiteral(" 3 "), v, space));
    EXPECT_EQ(v, D("3"));
    // Trimming takes the blanks at the ends alone; the one inside still counts as a grouping sign
    // and causes the refusal.
    EXPECT_FALSE(ParseStartValue(QStringLiteral("1 000"), v, space));

    const TNumberFormat persian{QStringLiteral("\u066B"), QStringLiteral("\u066C")};
    ASSERT_TRUE(ParseStartValue(QStringLiteral("\u06F1\u06F2\u066B\u06F5"), v, persian));
    EXPECT_EQ(v, D("12.5"));
    // This is 1234 grouped with U+066C. Persian digits were accepted just above, so the refusal
    // comes from the grouping sign.
    EXPECT_FALSE(ParseStartValue(QStringLiteral("\u06F1\u066C\u06F2\u06F3\u06F4"), v, persian));

    // The decimal sign is two UTF-16 units long, U+200F and a comma, so it has to be matched as a
    // string. Compared one character at a time, the first unit would look like stray text and 2.25
    // would not be read.
    const TNumberFormat twoUnits{QStringLiteral("\u200F,"), QStringLiteral(".")};
    ASSERT_TRUE(ParseStartValue(QStringLiteral("2\u200F,25"), v, twoUnits));
    EXPECT_EQ(v, D("2.25"));
}

} // namespace
