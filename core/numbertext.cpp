// Digit grouping for the display and the history, and reading numbers back
// from pasted or recalled texts, with the user's regional separators.
#include "numbertext.h"
#include "ucalcengine.h"

#include <QLocale>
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

// Thousands separators that other programs write where the locale has one of
// them: the blanks stand in for one another, and the ASCII apostrophe for
// U+2019.
QStringList ThousandsNeighbours(const QString& thousands) {
    static const QStringList Blanks = {QStringLiteral(" "), QStringLiteral("\u00A0"),
                                       QStringLiteral("\u202F"), QStringLiteral("\u2009")};
    if (Blanks.contains(thousands))
        return Blanks;
    if (thousands == QStringLiteral("\u2019"))
        return {thousands, QStringLiteral("'")};
    return {thousands};
}

bool ParseWith(const QString& s, const QString& decimal, TDecimal& value) {
    const QByteArray text = s.toUtf8();
    const QByteArray sep = decimal.toUtf8();
    return ParseNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                       std::string_view(sep.constData(), static_cast<std::size_t>(sep.size())),
                       value);
}

// Reads s written with the decimal separator and any of the grouping
// separators, which may stand only between groups of three digits of the
// integer part, the first group one to three digits long: "1.234.567,25",
// never "12.50" or "1.2.3".
bool ReadGrouped(const QString& s, const QString& decimal, const QStringList& grouping,
                 TDecimal& value) {
    QString plain;
    plain.reserve(s.size());
    qsizetype p = 0;
    if (p < s.size() && IsSign(s[p]))
        plain += s[p++];
    qsizetype group = 0; // digits since the start or the last separator
    bool grouped = false;
    while (p < s.size()) {
        if (IsAsciiDigit(s[p])) {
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
            return false;
        grouped = true;
        group = 0;
        p += sep->size();
    }
    if (grouped && group != 3)
        return false;
    const QStringView rest = QStringView(s).mid(p);
    for (const QString& g : grouping)
        if (rest.contains(g))
            return false;
    plain += rest;
    return ParseWith(plain, decimal, value);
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
    const QString text = Stripped(s, IsTrimmed);

    // The regional format first, grouped with the locale's separator and its
    // neighbours, or with the substitute the display groups with.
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
    if (ReadGrouped(text, d, grouping, value))
        return true;
    // Then the other of the "." and "," conventions: "12.50" is twelve and a
    // half under a decimal comma, never twelve hundred and fifty.
    const bool commaOrPoint = d == QLatin1String(",") || d == QLatin1String(".");
    return ReadGrouped(text, other, commaOrPoint ? QStringList{d} : QStringList{}, value);
}

bool ParseStartValue(const QString& text, TDecimal& value, const TNumberFormat& format) {
    const QString s = Stripped(text, IsBlankOrControl);
    const QString& dec = format.Decimal;
    const QString& thou = format.Thousands;
    if (dec.isEmpty())
        return false;
    if (!thou.isEmpty() && thou != dec && s.contains(thou))
        return false;
    if (dec != QLatin1String(".") && s.contains(QLatin1Char('.')))
        return false;
    return ParseWith(s, dec, value);
}
