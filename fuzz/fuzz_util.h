// Helpers shared by the fuzz targets.
#pragma once

#include "numbertext.h"
#include "ucalcengine.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Stops the run the way libFuzzer and the replay driver both report.
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);          \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Regional separators seen in the wild: plain ones, none, equal ones, and the
// multi-byte blanks and apostrophes of French and Swiss settings.
inline TNumberFormat FuzzFormat(std::uint8_t selector) {
    static const struct {
        const char16_t* Decimal;
        const char16_t* Thousands;
    } formats[] = {
        {u".", u","}, {u",", u"."},      {u",", u" "},           {u",", u"\u202F"},
        {u".", u""},  {u",", u""},       {u".", u"\u2019"},      {u",", u","},
        {u".", u"."}, {u",", u"\u00A0"}, {u"\u066B", u"\u066C"},
    };
    const auto& f = formats[selector % (sizeof formats / sizeof formats[0])];
    TNumberFormat format;
    format.Decimal = QString::fromUtf16(f.Decimal);
    format.Thousands = QString::fromUtf16(f.Thousands);
    return format;
}

// The text part of an input: UTF-8 (invalid sequences become U+FFFD) or, when
// the selector's top bit is set, raw UTF-16 so lone surrogates come through.
inline QString FuzzText(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    if (selector & 0x80) {
        QString s(qsizetype(size / 2), Qt::Uninitialized);
        std::memcpy(s.data(), data, (size / 2) * 2);
        return s;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A number from ten bytes: up to 20 digits, a sign and any exponent of the
// double's range (and a little beyond, which InRange takes in). False when
// there are too few bytes or the number is outside the range afterwards.
inline bool FuzzDecimal(const std::uint8_t* data, std::size_t size, TDecimal& x) {
    if (size < 10)
        return false;
    std::uint64_t coefficient = 0;
    std::memcpy(&coefficient, data, sizeof coefficient);
    const int exponent = int((data[8] | (data[9] << 8)) % 700) - 360;
    const std::string text =
        (data[9] & 0x80 ? "-" : "") + std::to_string(coefficient) + "E" + std::to_string(exponent);
    x = InRange(TDecimal::FromString(text));
    return x.IsFinite();
}

// Within the double's range, as every number the engine takes must be.
inline bool InDoubleRange(const TDecimal& x) {
    return x.IsFinite() &&
           (x.IsZero() || (!(x.Abs() > MaxMagnitude()) && !(x.Abs() < MinMagnitude())));
}

// The display text of x reads back as a number that shows the same and lies
// within half a unit of the 15th digit of x.
inline bool ReadsBackAsShown(const TDecimal& x, const TDecimal& back, const std::string& sep) {
    return FormatNumber(back, sep) == FormatNumber(x, sep) &&
           !((back - x).Abs() > x.Abs() * TDecimal::FromString("5E-15"));
}
