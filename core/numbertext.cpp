// Digit grouping for the display and the history, and reading numbers back
// from pasted or recalled texts, with the user's regional separators.
#include "numbertext.h"
#include "ucalcengine.h"

#include <QLocale>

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

// True when the integer part of s is digits grouped by threes with sep
// (at least one sep), and sep appears nowhere else: the form GroupThousands
// writes. "1.5" is not such a text, "1.234" and "-12.345.678,5" are.
bool IsGroupedWith(const QString& s, const QString& sep, const QString& decimal) {
    qsizetype p = (!s.isEmpty() && IsSign(s[0])) ? 1 : 0;
    qsizetype groups = 0;
    while (true) {
        qsizetype n = 0;
        while (p < s.size() && IsAsciiDigit(s[p])) {
            ++p;
            ++n;
        }
        if (groups == 0 ? (n < 1 || n > 3) : n != 3)
            return false;
        ++groups;
        if (QStringView(s).mid(p).startsWith(sep))
            p += sep.size();
        else
            break;
    }
    if (groups < 2)
        return false;
    // What follows (fraction, exponent) must not hold another sep, and must
    // not continue with digits the grouping did not account for.
    const QStringView rest = QStringView(s).mid(p);
    if (rest.contains(sep))
        return false;
    return rest.isEmpty() || rest.startsWith(decimal) || rest[0] == QLatin1Char('E') ||
           rest[0] == QLatin1Char('e');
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

// s without the blanks and control characters at its ends, its digits ASCII.
QString Stripped(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && s[end - 1].unicode() <= 0x20)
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
    QString text = Stripped(s);

    const QString d = DecimalOf(format);
    const QString other = OtherSeparator(d);
    if (HasOwnThousands(format, d)) {
        for (const QString& t : ThousandsNeighbours(format.Thousands))
            if (t != d)
                text.remove(t);
    } else if (IsGroupedWith(text, other, d)) {
        // Without a regional thousands separator the display groups with the
        // other of "." and ","; take it out only where it really groups, so
        // that "1.5" can still be read with it as decimal separator below.
        text.remove(other);
    }

    return ParseWith(text, d, value) || ParseWith(text, other, value);
}

bool ParseStartValue(const QString& text, TDecimal& value, const TNumberFormat& format) {
    const QString s = Stripped(text);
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
