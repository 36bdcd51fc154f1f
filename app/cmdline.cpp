#include "cmdline.h"
#include "savefile.h"

#include <string_view>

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

bool ParseStartValue(const QString& text, TDecimal& value, const TNumberFormat& format) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    const QString s = WithAsciiDigits(text.mid(begin, end - begin));

    const QString& dec = format.Decimal;
    const QString& thou = format.Thousands;
    if (dec.isEmpty())
        return false;
    if (!thou.isEmpty() && thou != dec && s.contains(thou))
        return false;
    if (dec != QLatin1String(".") && s.contains(QLatin1Char('.')))
        return false;

    const QByteArray utf8 = s.toUtf8();
    const QByteArray sep = dec.toUtf8();
    return ParseNumber(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                       std::string_view(sep.constData(), static_cast<std::size_t>(sep.size())),
                       value);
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
    // Bytes kept as they are: a result path that is not UTF-8 must reach
    // the file system unchanged.
    for (int i = 0; i < argc; ++i)
        args.append(DecodeNativePath(QByteArray(argv[i])));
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
    TDecimal value;
    if (GetParamValue(args, QStringLiteral("--value="), valueText) &&
        ParseStartValue(valueText, value, TNumberFormat::Current()))
        form.SetInitialValue(value);
}

std::unique_ptr<TfrmCalc> StartCalculator(const QStringList& args, const QString& iniPath) {
    auto form = std::make_unique<TfrmCalc>(nullptr, iniPath);
    ApplyCommandLine(*form, args);
    return form;
}
