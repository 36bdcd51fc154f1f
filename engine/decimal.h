// A decimal128 number (IEEE 754-2008: 34 significant digits, every operation
// correctly rounded, ties to even). The arithmetic is Intel's decimal library;
// its headers stay inside decimal.cpp. Standard library only.
#pragma once

#include <cstdint>
#include <string>

class TDecimal {
public:
    // Zero.
    TDecimal() = default;
    static TDecimal FromInt(std::int32_t value);
    // Reads "[-]digits[.digits][e[+-]digits]" (ASCII, "." as decimal point),
    // rounding to 34 digits. Any other text gives NaN.
    static TDecimal FromString(const std::string& text);
    static TDecimal Infinity(bool negative = false);
    static TDecimal NaN();

    friend TDecimal operator+(const TDecimal& a, const TDecimal& b);
    friend TDecimal operator-(const TDecimal& a, const TDecimal& b);
    friend TDecimal operator*(const TDecimal& a, const TDecimal& b);
    friend TDecimal operator/(const TDecimal& a, const TDecimal& b);
    TDecimal operator-() const;
    TDecimal Abs() const;
    TDecimal Sqrt() const;

    // Numeric comparisons: false whenever a NaN takes part; -0 == 0.
    friend bool operator==(const TDecimal& a, const TDecimal& b);
    friend bool operator<(const TDecimal& a, const TDecimal& b);
    friend bool operator>(const TDecimal& a, const TDecimal& b) { return b < a; }

    bool IsFinite() const;
    bool IsNaN() const;
    bool IsInf() const;
    bool IsZero() const;
    bool IsNegative() const;

    // Rounded to `digits` significant digits (1..34), ties away from zero:
    // the digits without trailing zeros and the decimal exponent of the first
    // one (123.45 to 4 digits: "1235", 2). Finite nonzero values only.
    void Rounded(int digits, std::string& coefficient, int& exponent) const;

    // The library's own text, "+<coefficient>E<exponent>" ("+2E-1"); for tests.
    std::string ToString() const;

private:
    friend struct TDecimalAccess;
    // The raw 128-bit encoding, low word first; zero by default (+0E+0).
    alignas(16) std::uint64_t FBits[2] = {0, 0x3040000000000000ULL};
};
