// Digit grouping for the display and the history, and reading numbers back
// from pasted or recalled texts, with the user's regional separators.
#include "numbertext.h"
#include "ucalcengine.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {

std::optional<TNumberFormat>& OverrideSlot() {
    static std::optional<TNumberFormat> format;
    return format;
}

QString DecimalOf(const TNumberFormat& format) {
    return format.Decimal.isEmpty() ? QStringLiteral(".") : format.Decimal;
}

// The other of "." and ",": the substitute grouping character and the
// separator of the second parsing attempt.
QString OtherSeparator(const QString& decimal) {
    return decimal == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
}

bool HasOwnThousands(const TNumberFormat& format, const QString& decimal) {
    return !format.Thousands.isEmpty() && format.Thousands != decimal;
}

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsSign(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('+');
}

// The blanks that programs group digits with: space, no-break, narrow
// no-break and thin space.
const QStringList& Blanks() {
    static const QStringList blanks = {QStringLiteral(" "), QStringLiteral("\u00A0"),
                                       QStringLiteral("\u202F"), QStringLiteral("\u2009")};
    return blanks;
}

// Thousands separators that other programs write where the locale has one of
// them: the blanks stand in for one another, and the ASCII apostrophe for
// U+2019.
QStringList ThousandsNeighbours(const QString& thousands) {
    if (Blanks().contains(thousands))
        return Blanks();
    if (thousands == QStringLiteral("\u2019"))
        return {thousands, QStringLiteral("'")};
    return {thousands};
}

// The grouping separators and the blanks: web pages and spreadsheets group with them
// under any settings.
QStringList WithBlanks(QStringList grouping, const QString& decimal) {
    for (const QString& b : Blanks())
        if (b != decimal && !grouping.contains(b))
            grouping += b;
    return grouping;
}

// Separators that may group one number together: any blanks, the two
// apostrophes; every other separator only with itself.
QString SeparatorKind(const QString& sep) {
    if (Blanks().contains(sep))
        return QStringLiteral(" ");
    if (sep == QStringLiteral("\u2019"))
        return QStringLiteral("'");
    return sep;
}

bool ParseWith(const QString& s, const QString& decimal, TDecimal& value) {
    const QByteArray text = s.toUtf8();
    const QByteArray sep = decimal.toUtf8();
    return ParseNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                       std::string_view(sep.constData(), static_cast<std::size_t>(sep.size())),
                       value);
}

enum class TReading { None, Read, Mixed };

// Reads s written with the decimal separator and any of the grouping
// separators, which may stand only between groups of three digits of the
// integer part, the first group one to three digits long and not all zeros:
// "1.234.567,25", never "12.50", "0.500" or "1.2.3". Separators of different
// kinds ("1 234,567" where "," groups) give Mixed where they would otherwise
// read: a reading never taken, and no other is tried.
TReading ReadGrouped(const QString& s, const QString& decimal, const QStringList& grouping,
                     TDecimal& value) {
    QString plain;
    plain.reserve(s.size());
    qsizetype p = 0;
    if (p < s.size() && IsSign(s[p]))
        plain += s[p++];
    qsizetype group = 0; // digits since the start or the last separator
    bool grouped = false;
    bool zeros = true; // every digit so far is 0
    bool mixed = false;
    QString kind;
    while (p < s.size()) {
        if (IsAsciiDigit(s[p])) {
            zeros = zeros && s[p] == QLatin1Char('0');
            plain += s[p++];
            ++group;
            continue;
        }
        const QStringView rest = QStringView(s).mid(p);
        if (rest.startsWith(decimal))
            break;
        const auto sep = std::find_if(grouping.begin(), grouping.end(),
                                      [&](const QString& g) { return rest.startsWith(g); });
        if (sep == grouping.end())
            break;
        if (group == 0 || group > 3 || (grouped && group != 3))
            return TReading::None;
        // Nobody groups a leading zero: "0.500" is a fraction, never 500.
        if (!grouped && zeros)
            return TReading::None;
        const QString k = SeparatorKind(*sep);
        mixed = mixed || (grouped && k != kind);
        kind = k;
        grouped = true;
        group = 0;
        p += sep->size();
    }
    if (grouped && group != 3)
        return TReading::None;
    const QStringView rest = QStringView(s).mid(p);
    for (const QString& g : grouping)
        if (rest.contains(g))
            return TReading::None;
    plain += rest;
    TDecimal read;
    if (!ParseWith(plain, decimal, read))
        return TReading::None;
    if (mixed)
        return TReading::Mixed;
    value = read;
    return TReading::Read;
}

// Blanks and control characters at either end, the no-break ones too.
bool IsTrimmed(QChar c) {
    return c.unicode() <= 0x20 || c.isSpace();
}

// Blanks and control characters at the ends of s.
bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 0x20;
}

// s without the characters at its ends that trimmed takes, its digits ASCII.
QString Stripped(const QString& s, bool (*trimmed)(QChar)) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && trimmed(s[begin]))
        ++begin;
    while (end > begin && trimmed(s[end - 1]))
        --end;
    return WithAsciiDigits(s.mid(begin, end - begin));
}

// The length of the currency sign or code at the start (atEnd false) or the
// end of s, 0 when there is none.
qsizetype CurrencyLength(QStringView s, bool atEnd) {
    static const QStringList Currencies = {QStringLiteral("EUR"), QStringLiteral("USD"),
                                           QStringLiteral("GBP"), QStringLiteral("\u20AC"),
                                           QStringLiteral("$"),   QStringLiteral("\u00A3")};
    for (const QString& c : Currencies)
        if (atEnd ? s.endsWith(c) : s.startsWith(c))
            return c.size();
    return 0;
}

QStringView TrimmedView(QStringView s) {
    while (!s.isEmpty() && IsTrimmed(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && IsTrimmed(s.back()))
        s.chop(1);
    return s;
}

// The number inside a pasted amount: without one currency before or after it,
// the parentheses of an accounting negative turned into a "-", the minus
// sign U+2212 as "-". False when the decorations contradict each other or
// stand twice: "(-12,50)", "-€-12,50", "€12,50 EUR".
bool UndecoratedNumber(const QString& text, QString& number) {
    QString minus = text;
    minus.replace(QChar(0x2212), QLatin1Char('-'));
    QStringView s = minus;
    bool parenthesised = false;
    if (s.startsWith(QLatin1Char('(')) || s.endsWith(QLatin1Char(')'))) {
        if (s.size() < 2 || !s.startsWith(QLatin1Char('(')) || !s.endsWith(QLatin1Char(')')))
            return false;
        parenthesised = true;
        s = TrimmedView(s.mid(1, s.size() - 2));
    }
    // A sign may stand in front of a leading currency: "-€12,50".
    QStringView sign;
    if (!s.isEmpty() && IsSign(s.front()) && CurrencyLength(s.mid(1), false) > 0) {
        sign = s.left(1);
        s = s.mid(1);
    }
    const qsizetype before = CurrencyLength(s, false);
    s = TrimmedView(s.mid(before));
    if (const qsizetype after = CurrencyLength(s, true)) {
        if (before > 0)
            return false;
        s = TrimmedView(s.left(s.size() - after));
    }
    const bool ownSign = !s.isEmpty() && IsSign(s.front());
    if ((parenthesised || !sign.isEmpty()) && ownSign)
        return false;
    if (parenthesised && !sign.isEmpty())
        return false;
    number = (parenthesised ? QStringLiteral("-") : sign.toString()) + s.toString();
    return true;
}

// The form of the result file: "." as decimal separator, no grouping, an
// optional "-" and exponent, as FormatNumber writes it.
bool IsResultFileForm(const QString& s) {
    static const QRegularExpression Form(
        QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([Ee][-+]?[0-9]+)?$"));
    return Form.match(s).hasMatch();
}

// "1.500" where the display groups with ".": fifteen hundred to the user,
// one and a half in the result file's form. A group of zeros is no group.
bool LooksGroupedByPoint(const QString& s, const TNumberFormat& format) {
    const QString d = DecimalOf(format);
    const QString grouping = HasOwnThousands(format, d) ? format.Thousands : OtherSeparator(d);
    if (grouping != QLatin1String(".") || d == QLatin1String("."))
        return false;
    static const QRegularExpression Grouped(QStringLiteral("^-?([0-9]{1,3})\\.[0-9]{3}$"));
    const QRegularExpressionMatch m = Grouped.match(s);
    return m.hasMatch() && m.captured(1).count(QLatin1Char('0')) < m.capturedLength(1);
}

} // namespace

TNumberFormat TNumberFormat::System() {
    const QLocale locale = QLocale::system();
    TNumberFormat format;
    format.Decimal = locale.decimalPoint();
    format.Thousands = locale.groupSeparator();
    return format;
}

TNumberFormat TNumberFormat::Current() {
    const std::optional<TNumberFormat>& format = OverrideSlot();
    return format ? *format : System();
}

void TNumberFormat::SetOverride(std::optional<TNumberFormat> format) {
    OverrideSlot() = std::move(format);
}

int DigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= 0x0660 && u <= 0x0669)
        return u - 0x0660;
    if (u >= 0x06F0 && u <= 0x06F9)
        return u - 0x06F0;
    return -1;
}

QString WithAsciiDigits(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        const int digit = DigitValue(c);
        if (digit >= 0)
            c = QChar(char16_t(u'0' + digit));
    }
    return out;
}

QString GroupThousands(const QString& s) {
    return GroupThousands(s, TNumberFormat::Current());
}

QString GroupThousands(const QString& s, const TNumberFormat& format) {
    if (s.isEmpty())
        return s;
    const QString d = DecimalOf(format);
    const QString t = HasOwnThousands(format, d) ? format.Thousands : OtherSeparator(d);

    const qsizetype bodyStart = IsSign(s[0]) ? 1 : 0;
    const QStringView body = QStringView(s).mid(bodyStart);

    qsizetype decimalAt = -1;
    for (qsizetype p = 0; p < body.size();) {
        if (IsAsciiDigit(body[p])) {
            ++p;
        } else if (body.mid(p).startsWith(d)) {
            if (decimalAt < 0)
                decimalAt = p;
            p += d.size();
        } else {
            return s;
        }
    }

    const QStringView intPart = decimalAt < 0 ? body : body.left(decimalAt);
    const QStringView fraction = decimalAt < 0 ? QStringView() : body.mid(decimalAt);

    QString result = s.left(bodyStart);
    result.reserve(s.size() + (intPart.size() / 3) * t.size());
    // The integer part holds ASCII digits only, so counting units is safe.
    for (qsizetype i = 0; i < intPart.size(); ++i) {
        const qsizetype fromRight = intPart.size() - i;
        if (i > 0 && fromRight % 3 == 0)
            result += t;
        result += intPart[i];
    }
    result += fraction;
    return result;
}

QString GroupNumbersInText(const QString& line) {
    return GroupNumbersInText(line, TNumberFormat::Current());
}

QString GroupNumbersInText(const QString& line, const TNumberFormat& format) {
    const QString d = DecimalOf(format);
    const QStringView view(line);
    QString result;
    result.reserve(line.size() + line.size() / 3);
    qsizetype p = 0;
    while (p < line.size()) {
        if (!IsAsciiDigit(line[p]) && !view.mid(p).startsWith(d)) {
            result += line[p];
            ++p;
            continue;
        }
        const qsizetype start = p;
        while (p < line.size()) {
            if (IsAsciiDigit(line[p]))
                ++p;
            else if (view.mid(p).startsWith(d))
                p += d.size();
            else
                break;
        }
        result += GroupThousands(line.mid(start, p - start), format);
    }
    return result;
}

bool TryParseNumber(const QString& s, TDecimal& value) {
    return TryParseNumber(s, value, TNumberFormat::Current());
}

bool TryParseNumber(const QString& s, TDecimal& value, const TNumberFormat& format) {
    QString text;
    if (!UndecoratedNumber(Stripped(s, IsTrimmed), text))
        return false;

    // The regional format first, grouped with the locale's separator and its
    // neighbours, or with the substitute the display groups with, or with
    // blanks.
    const QString d = DecimalOf(format);
    const QString other = OtherSeparator(d);
    QStringList grouping;
    if (HasOwnThousands(format, d)) {
        for (const QString& t : ThousandsNeighbours(format.Thousands))
            if (t != d)
                grouping += t;
    } else {
        grouping += other;
    }
    const TReading regional = ReadGrouped(text, d, WithBlanks(grouping, d), value);
    if (regional != TReading::None)
        return regional == TReading::Read;
    // Then the other of the "." and "," conventions: "12.50" is twelve and a
    // half under a decimal comma, never twelve hundred and fifty.
    const bool commaOrPoint = d == QLatin1String(",") || d == QLatin1String(".");
    return ReadGrouped(text, other,
                       WithBlanks(commaOrPoint ? QStringList{d} : QStringList{}, other),
                       value) == TReading::Read;
}

bool ParseStartValue(const QString& text, TDecimal& value, const TNumberFormat& format) {
    const QString s = Stripped(text, IsBlankOrControl);
    const QString& dec = format.Decimal;
    const QString& thou = format.Thousands;
    if (dec.isEmpty())
        return false;
    const bool regional = !(!thou.isEmpty() && thou != dec && s.contains(thou)) &&
                          !(dec != QLatin1String(".") && s.contains(QLatin1Char('.')));
    if (regional && ParseWith(s, dec, value))
        return true;
    // Callers pass on the number of an earlier result file as it stands.
    return IsResultFileForm(s) && !LooksGroupedByPoint(s, format) && ParseWith(s, ".", value);
}
