/*
 * Turns the process's parameters into a TCommandLine. ProcessArguments builds the list, and
 * ReadCommandLine searches it afresh for each option through HasParam and GetParamValue, so
 * options may come in any order and unknown ones are passed over. No state is kept between calls.
 */
#include "cmdline.h"
#include "nativepath.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib")
#endif
#endif

namespace {

// Folds A to Z only, whatever the locale: 'A' (65) + 32 gives 'a' (97), while 'É' stays as it is.
char16_t AsciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

bool EqualsAsciiNoCase(const QString& a, const QString& b) {
    // Equal sizes keep b.at(i) in range below.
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
            // "--out=a=b" gives "a=b"; a bare "--out=" gives an empty value but still returns
            // true.
            value = args.at(i).mid(prefix.size());
            return true;
        }
    }
    return false;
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
        // The strings share the array's block, so this one call frees them all, after they were
        // copied.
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

TCommandLine ReadCommandLine(const QStringList& args, const TNumberFormat& format) {
    TCommandLine line;
    line.Pick = HasParam(args, QStringLiteral("--pick"));
    if (!line.Pick)
        line.Pick = HasParam(args, QStringLiteral("-p"));
    GetParamValue(args, QStringLiteral("--out="), line.OutFile);
    QString valueText;
    TDecimal value;
    // If the first "--value=" does not parse, StartValue stays unset; later ones are not tried.
    if (GetParamValue(args, QStringLiteral("--value="), valueText) &&
        ParseStartValue(valueText, value, format))
        line.StartValue = value;
    return line;
}
