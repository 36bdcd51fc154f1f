// Number text: the engine's plain numbers as the user reads and types them,
// with the regional separators.
#pragma once

#include "decimal.h"

#include <QString>
#include <optional>

// The regional decimal and thousands separators. Either may be several UTF-16
// units (U+202F, U+2019, U+00A0, direction marks); Thousands is empty when the
// locale has none.
struct TNumberFormat {
    QString Decimal = QStringLiteral(".");
    QString Thousands = QStringLiteral(",");

    // The user's settings, read from QLocale::system() on every call.
    static TNumberFormat System();
    // System(), unless a test has put another format in place.
    static TNumberFormat Current();
    static void SetOverride(std::optional<TNumberFormat> format);
};

QString GroupThousands(const QString& s);
QString GroupThousands(const QString& s, const TNumberFormat& format);
QString GroupNumbersInText(const QString& line);
QString GroupNumbersInText(const QString& line, const TNumberFormat& format);
// A pasted or recalled amount: the regional format or the other of "." and
// ",", grouped by threes with the regional separator or blanks, with one
// currency sign or code ("€", "$", "£", "EUR", "USD", "GBP") before or after
// it, U+2212 as minus, or in accounting parentheses for a negative. A text
// that could be read as two different amounts is refused.
bool TryParseNumber(const QString& s, TDecimal& value);
bool TryParseNumber(const QString& s, TDecimal& value, const TNumberFormat& format);
// A start value ("--value=") under the given regional separators: blanks at
// both ends, an optional sign, digits with at most one decimal separator, an
// optional exponent; or the result file's form ("-1234.5", "1.5E15"). Unlike
// TryParseNumber, thousands separators are refused, and so is "1.500" where
// "." groups: it may mean either 1500 or 1.5.
bool ParseStartValue(const QString& text, TDecimal& value, const TNumberFormat& format);
// 0..9 for an ASCII, Arabic-Indic or Extended Arabic-Indic digit, else -1.
int DigitValue(QChar c);
// s with every digit that DigitValue knows written as its ASCII digit.
QString WithAsciiDigits(const QString& s);
