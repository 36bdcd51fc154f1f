#include "cmdline.h"

#include <charconv>
#include <cmath>
#include <string>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib")
#endif
#endif

namespace {

char16_t AsciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

bool EqualsAsciiNoCase(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (AsciiLower(a.at(i).unicode()) != AsciiLower(b.at(i).unicode()))
            return false;
    }
    return true;
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool HasParam(const QStringList& args, const QString& name) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (EqualsAsciiNoCase(args.at(i), name))
            return true;
    }
    return false;
}

bool GetParamValue(const QStringList& args, const QString& prefix, QString& value) {
    value.clear();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i).startsWith(prefix, Qt::CaseSensitive)) {
            value = args.at(i).mid(prefix.size());
            return true;
        }
    }
    return false;
}

bool ParseStartValue(const QString& text, double& value, const TNumberFormat& format) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    const QString s = text.mid(begin, end - begin);

    const QString& dec = format.Decimal;
    const QString& thou = format.Thousands;
    if (dec.isEmpty())
        return false;
    if (!thou.isEmpty() && thou != dec && s.contains(thou))
        return false;
    if (dec != QLatin1String(".") && s.contains(QLatin1Char('.')))
        return false;

    // Rebuild the number in plain ASCII with "." while checking its form.
    std::string ascii;
    qsizetype p = 0;
    bool negative = false;
    if (p < s.size() && (s.at(p) == QLatin1Char('+') || s.at(p) == QLatin1Char('-'))) {
        negative = s.at(p) == QLatin1Char('-');
        ++p;
    }
    int mantissaDigits = 0;
    bool seenDecimal = false;
    while (p < s.size()) {
        if (IsDigit(s.at(p))) {
            ascii += char(s.at(p).unicode());
            ++mantissaDigits;
            ++p;
        } else if (!seenDecimal && QStringView(s).mid(p).startsWith(dec)) {
            ascii += '.';
            seenDecimal = true;
            p += dec.size();
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (p < s.size() && (s.at(p) == QLatin1Char('e') || s.at(p) == QLatin1Char('E'))) {
        ascii += 'e';
        ++p;
        if (p < s.size() && (s.at(p) == QLatin1Char('+') || s.at(p) == QLatin1Char('-'))) {
            ascii += char(s.at(p).unicode());
            ++p;
        }
        int exponentDigits = 0;
        while (p < s.size() && IsDigit(s.at(p))) {
            ascii += char(s.at(p).unicode());
            ++exponentDigits;
            ++p;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (p != s.size())
        return false;

    double x = 0;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    const auto [ptr, ec] = std::from_chars(first, last, x);
    if (ec != std::errc() || ptr != last || !std::isfinite(x))
        return false;
    value = negative ? -x : x;
    return true;
}

QStringList ProcessArguments(int argc, char** argv) {
    QStringList args;
#ifdef Q_OS_WIN
    // argv is in the ANSI code page there; the wide command line keeps every path.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            args.append(QString::fromWCharArray(wide[i]));
        LocalFree(wide);
    }
#else
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
#endif
    return args;
}

void ApplyCommandLine(TfrmCalc& form, const QStringList& args) {
    bool pick = HasParam(args, QStringLiteral("--pick"));
    if (!pick)
        pick = HasParam(args, QStringLiteral("-p"));
    QString outFile;
    GetParamValue(args, QStringLiteral("--out="), outFile);

    form.SetOutFile(outFile);
    form.SetPickMode(pick);

    QString valueText;
    double value = 0;
    if (GetParamValue(args, QStringLiteral("--value="), valueText) &&
        ParseStartValue(valueText, value, TNumberFormat::Current()))
        form.SetInitialValue(value);
}

std::unique_ptr<TfrmCalc> StartCalculator(const QStringList& args, const QString& iniPath) {
    auto form = std::make_unique<TfrmCalc>(nullptr, iniPath);
    ApplyCommandLine(*form, args);
    return form;
}
