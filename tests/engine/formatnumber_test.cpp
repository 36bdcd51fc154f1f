/*
 * Checks how decimals become display text, how their arithmetic behaves and where their range
 * ends. Formatting is tested twice: against a table of fixed pairs, and against random decimals
 * whose expected digits are worked out separately on plain strings. In the random test a generator
 * hands over the digits and the exponent of the first one, a string rounding adjusts both, and the
 * formatted text is then taken apart and compared with them.
 */
#include "decimaltext.h"
#include "ucalcengine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The choice between plain and scientific form falls after rounding to 15 digits:
// 999999999999999.5 rounds up to 1E15, while 999999999999999.4 stays a plain integer. At the small
// end 0.00001 is still plain and 0.000001 becomes 1E-6.
TEST(FormatNumber, Examples) {
    struct Case {
        const char* x;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {"0.3", "0.3"},
        {"0.3333333333333333333333333333333333", "0.333333333333333"},
        {"0.6666666666666666666666666666666667", "0.666666666666667"},
        {"123456789012345", "123456789012345"},
        {"-123456789012345", "-123456789012345"},
        {"1e15", "1E15"},
        {"1234567890123456", "1.23456789012346E15"},
        {"999999999999999.5", "1E15"},
        {"999999999999999.4", "999999999999999"},
        {"99999999999999.99", "100000000000000"},
        {"0.00001", "0.00001"},
        {"0.000001", "1E-6"},
        {"0.0000099999999999999995", "0.00001"},
        {"0.00012345", "0.00012345"},
        {"-2.5", "-2.5"},
        {"1.5e20", "1.5E20"},
        {"-1.25e-7", "-1.25E-7"},
        {"1e100", "1E100"},
        {"100", "100"},
        {"0", "0"},
        {"-0", "0"},
        {"0E-300", "0"},
        {"4.94065645841247E-324", "4.94065645841247E-324"},
        {"1.79769313486232E308", "1.79769313486232E308"},
        // The stored exponent does not show: trailing zeros go, integers fill up.
        {"1.000", "1"},
        {"12.3400", "12.34"},
        {"5E+3", "5000"},
        {"1500E-2", "15"},
        // Ties at the 15th digit round away from zero.
        {"1234567890123445", "1.23456789012345E15"},
        {"-1234567890123445", "-1.23456789012345E15"},
        {"0.1234567890123445", "0.123456789012345"},
        {"2.000000000000005", "2.00000000000001"},
        {"2.0000000000000049999999999999999", "2"},
        {"-9.999999999999995E-6", "-0.00001"},
        {"9.999999999999995E14", "1E15"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(D(c.x)), c.text) << c.x;
    // NaN and both infinities give the same word, so the sign of an infinity does not show.
    EXPECT_EQ(FormatNumber(TDecimal::NaN()), "Error");
    EXPECT_EQ(FormatNumber(TDecimal::Infinity()), "Error");
    EXPECT_EQ(FormatNumber(TDecimal::Infinity(true)), "Error");
}

TEST(FormatNumber, WritesTheGivenDecimalSeparator) {
    EXPECT_EQ(FormatNumber(D("1.5"), ","), "1,5");
    EXPECT_EQ(FormatNumber(D("-1.5e20"), ","), "-1,5E20");
    // The separator may be longer than one byte. The literal is split because a hex escape takes
    // every hex digit that follows, so "\xAB25" would be read as one escape.
    EXPECT_EQ(FormatNumber(D("1234567.25"), "\xD9\xAB"), "1234567\xD9\xAB"
                                                         "25");
    EXPECT_EQ(FormatNumber(D("1e15"), ","), "1E15");
}

// A random decimal of 1 to 34 digits over the double's range; digits gets
// its significant digits, lead the decimal exponent of the first.
std::string RandomDecimal(std::mt19937_64& rng, std::string& digits, int& lead) {
    const int n = 1 + int(rng() % 34);
    // The first digit is never 0, so the value is never zero and lead really is the exponent of
    // the first significant digit.
    digits.assign(1, char('1' + rng() % 9));
    for (int i = 1; i < n; ++i)
        digits += char('0' + rng() % 10);
    // Ties and near ties at the 15th digit, often.
    if (n > 15 && rng() % 3 == 0)
        digits.replace(15, std::string::npos,
                       std::string(1, rng() % 2 ? '5' : '4') +
                           std::string(std::size_t(n - 16), '9'));
    lead = int(rng() % 600) - 300;
    // The digits are written as an integer, so the exponent drops by n - 1: digits 123 with lead 2
    // give 123E0.
    return (rng() % 2 ? "-" : "") + digits + "E" + std::to_string(lead - n + 1);
}

// digits rounded to 15, half away from zero, without trailing zeros.
std::string Rounded15(std::string digits, int& lead) {
    if (digits.size() > 15) {
        // Half away from zero needs only the first dropped digit; whatever follows it cannot
        // change the result.
        const bool up = digits[15] >= '5';
        digits.resize(15);
        for (std::size_t i = 15; up && i-- > 0;) {
            if (digits[i] == '9') {
                digits[i] = '0';
                if (i == 0) {
                    // The carry ran through all 15 digits: fifteen nines become 1 and fourteen
                    // zeros, still 15 digits, with the exponent one higher.
                    digits.insert(0, 1, '1');
                    digits.pop_back();
                    ++lead;
                }
            } else {
                ++digits[i];
                break;
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

TEST(FormatNumber, RoundsRandomDecimalsHalfAwayFromZero) {
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 100000; ++i) {
        std::string digits;
        int lead = 0;
        const std::string x = RandomDecimal(rng, digits, lead);
        // Must come before lead is used below, because rounding can raise it, and with it the
        // expected form: from 14 to 15 turns a plain number into a scientific one.
        const std::string expected = Rounded15(digits, lead);
        const std::string text = FormatNumber(D(x));
        SCOPED_TRACE(x + " -> " + text);

        ASSERT_EQ(text[0] == '-', x[0] == '-');
        const bool scientific = lead < -5 || lead > 14;
        const std::size_t e = text.find('E');
        ASSERT_EQ(e != std::string::npos, scientific);
        if (scientific) {
            ASSERT_EQ(text.substr(e + 1), std::to_string(lead));
        }
        const std::string mantissa = text.substr(0, e);
        ASSERT_NE(mantissa.back(), '.');
        std::string shown;
        // Keeps the significant digits only, dropping sign, separator and leading zeros: 0.00012
        // gives 12.
        for (char c : mantissa)
            if (c >= '0' && c <= '9' && !(shown.empty() && c == '0'))
                shown += c;
        if (mantissa.find('.') == std::string::npos && !scientific) {
            // An integer: the zeros that fill the places up to the point.
            ASSERT_EQ(shown.size(), std::size_t(lead) + 1);
            // With 1500, lead is 3 and four digits show; expected is 15, so the two filling zeros
            // are cut before comparing.
            shown.resize(expected.size());
        }
        ASSERT_EQ(shown, expected);
        if (!scientific && lead < 0) {
            // The place of the first nonzero digit proves the count of leading zeros: 0.00012 has
            // lead -4 and its 1 at index 5, one further after a minus sign.
            ASSERT_EQ(mantissa.find_first_not_of("-0."), std::size_t(1 - lead) + (x[0] == '-'));
        }
    }
}

TEST(Decimal, ArithmeticIsExactForWhatACashierTypes) {
    // In binary doubles 0.1 + 0.2 differs from 0.3; here both sides must be equal exactly.
    EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
    EXPECT_EQ(D("10.2") - D("10"), D("0.2"));
    EXPECT_EQ(D("0.1") * D("3") - D("0.3"), D("0"));
    // Quotients and roots carry 34 digits, rounded in the last one: 2/3 ends in 7.
    EXPECT_EQ((D("1") / D("3")).ToString(), "+3333333333333333333333333333333333E-34");
    EXPECT_EQ((D("2") / D("3")).ToString(), "+6666666666666666666666666666666667E-34");
    EXPECT_EQ(D("2").Sqrt().ToString(), "+1414213562373095048801688724209698E-33");
    EXPECT_TRUE((D("1") / D("0")).IsInf());
    EXPECT_TRUE((D("0") / D("0")).IsNaN());
    EXPECT_TRUE(D("-1").Sqrt().IsNaN());
    EXPECT_TRUE((TDecimal::Infinity() - TDecimal::Infinity()).IsNaN());
    EXPECT_TRUE(D("12,35").IsNaN());
    EXPECT_EQ(TDecimal().ToString(), "+0E+0");
    EXPECT_EQ(TDecimal::FromInt(-7), D("-7"));
    // Negative zero compares equal to zero yet keeps its sign.
    EXPECT_TRUE(D("-0") == D("0"));
    EXPECT_TRUE(D("-0").IsNegative());
    EXPECT_FALSE(TDecimal::NaN() == TDecimal::NaN());
    EXPECT_TRUE(D("-1") < D("0"));
}

TEST(Range, KeepsTheDoubleRange) {
    EXPECT_EQ(InRange(MaxMagnitude()), MaxMagnitude());
    // Just past the limit already turns infinite, with no rounding back to the largest value;
    // likewise, just below the smallest magnitude turns to zero.
    EXPECT_TRUE(InRange(D("1.797693134862320000000000000000001E308")).IsInf());
    EXPECT_TRUE(InRange(D("-1.797693134862320000000000000000001E308")).IsNegative());
    EXPECT_EQ(InRange(MinMagnitude()), MinMagnitude());
    EXPECT_TRUE(InRange(D("4.940656458412469999999999999999999E-324")).IsZero());
    EXPECT_TRUE(InRange(D("-1E-400")).IsZero());
    EXPECT_TRUE(InRange(TDecimal::NaN()).IsNaN());
}

} // namespace
