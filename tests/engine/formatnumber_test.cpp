#include "ucalcengine.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

TEST(FormatNumber, Examples) {
    struct Case {
        double x;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    const Case cases[] = {
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345, "123456789012345"},
        {-123456789012345, "-123456789012345"},
        {1e15, "1E15"},
        {1234567890123456, "1.23456789012346E15"},
        {999999999999999.5, "1E15"},
        {999999999999999.4, "999999999999999"},
        {99999999999999.99, "100000000000000"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {0.0000099999999999999995, "0.00001"},
        {0.00012345, "0.00012345"},
        {-2.5, "-2.5"},
        {1.5e20, "1.5E20"},
        {-1.25e-7, "-1.25E-7"},
        {1e100, "1E100"},
        {100, "100"},
        {0, "0"},
        {-0.0, "0"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::quiet_NaN(), "Error"},
        {inf, "Error"},
        {-inf, "Error"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.x), c.text) << c.text;
}

TEST(FormatNumber, WritesTheGivenDecimalSeparator) {
    EXPECT_EQ(FormatNumber(1.5, ","), "1,5");
    EXPECT_EQ(FormatNumber(-1.5e20, ","), "-1,5E20");
    EXPECT_EQ(FormatNumber(1234567.25, "\xD9\xAB"), "1234567\xD9\xAB"
                                                    "25");
    EXPECT_EQ(FormatNumber(1e15, ","), "1E15");
}

// A double spread over every magnitude: random sign, decimal exponent and
// digits, or a random bit pattern.
double RandomDouble(std::mt19937_64& rng) {
    if (rng() % 2 == 0) {
        std::uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    double x = mantissa(rng) * std::pow(10.0, exponent(rng));
    if (rng() % 3 == 0)
        x = std::round(x * 1e6) / 1e6;
    return rng() % 2 ? -x : x;
}

// The value of x correctly rounded to 15 significant digits, and its decimal
// exponent, taken from the C library in the "C" locale.
double ReferenceRounded(double x, int& exponent) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", x);
    exponent = std::atoi(std::strchr(buf, 'e') + 1);
    return std::strtod(buf, nullptr);
}

TEST(FormatNumber, MatchesExactRoundingOnRandomDoubles) {
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 100000; ++i) {
        const double x = RandomDouble(rng);
        const std::string text = FormatNumber(x);
        if (!std::isfinite(x)) {
            ASSERT_EQ(text, "Error");
            continue;
        }
        SCOPED_TRACE(testing::Message() << std::hexfloat << x << " -> " << text);
        if (x == 0) {
            ASSERT_EQ(text, "0");
            continue;
        }
        int exponent = 0;
        const double expected = ReferenceRounded(x, exponent);

        // Reads back as the rounded value.
        char* end = nullptr;
        const double back = std::strtod(text.c_str(), &end);
        ASSERT_EQ(*end, '\0');
        ASSERT_EQ(back, expected);

        // Notation chosen by the exponent of the rounded value.
        const bool scientific = exponent < -5 || exponent > 14;
        const std::size_t e = text.find('E');
        ASSERT_EQ(e != std::string::npos, scientific);
        if (scientific) {
            ASSERT_EQ(text.substr(e + 1), std::to_string(exponent));
        }

        // At most 15 significant digits, no trailing fraction zeros, no
        // dangling separator, sign only for negative values.
        const std::string mantissa = text.substr(0, e);
        ASSERT_EQ(text[0] == '-', x < 0);
        const std::size_t firstSignificant = mantissa.find_first_of("123456789");
        std::size_t significant = 0;
        for (std::size_t k = firstSignificant; k < mantissa.size(); ++k)
            significant += mantissa[k] != '.';
        if (mantissa.find('.') != std::string::npos) {
            ASSERT_LE(significant, 15u);
            ASSERT_NE(mantissa.back(), '0');
            ASSERT_NE(mantissa.back(), '.');
        } else {
            // Integers: the zeros that fill the places up to the point.
            ASSERT_LE(significant, static_cast<std::size_t>(exponent) + 1);
        }
        ASSERT_EQ(text.find(','), std::string::npos);
    }
}

} // namespace
