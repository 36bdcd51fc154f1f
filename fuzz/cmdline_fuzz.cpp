// Command-line parsing on any parameters: NUL bytes split the input into
// parameters after the program's own path.
#include "cmdline.h"
#include "fuzz_util.h"

namespace {

const char* const Names[] = {"--pick", "-p"};
const char* const Prefixes[] = {"--out=", "--value="};

// The start value without the blanks and control characters at its ends,
// which are ignored before anything else is looked at.
QString Trimmed(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && s[end - 1].unicode() <= ' ')
        --end;
    return s.mid(begin, end - begin);
}

TNumberFormat PointFormat() {
    TNumberFormat format;
    format.Decimal = QStringLiteral(".");
    format.Thousands = QStringLiteral(",");
    return format;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const TNumberFormat format = FuzzFormat(data[0]);
    const QString all = FuzzText(data[0], data + 1, size - 1);
    QStringList args = all.split(QChar(0));
    args.prepend(QStringLiteral("/usr/bin/calculadora"));
    const QStringList params = args.mid(1);

    for (const char* n : Names) {
        const QString name = QLatin1String(n);
        const bool has = HasParam(args, name);
        // Case of ASCII letters never matters, in the name or the parameter.
        FUZZ_CHECK(HasParam(args, name.toUpper()) == has);
        bool exact = params.contains(name);
        if (exact)
            FUZZ_CHECK(has);
    }
    for (const char* p : Prefixes) {
        const QString prefix = QLatin1String(p);
        QString value = QStringLiteral("stale");
        const bool found = GetParamValue(args, prefix, value);
        qsizetype first = -1;
        for (qsizetype i = 0; i < params.size() && first < 0; ++i)
            if (params[i].startsWith(prefix))
                first = i;
        FUZZ_CHECK(found == (first >= 0));
        FUZZ_CHECK(found ? params[first] == prefix + value : value.isEmpty());

        TDecimal x;
        if (found && ParseStartValue(value, x, format)) {
            FUZZ_CHECK(InDoubleRange(x));
            const QString number = Trimmed(value);
            // A thousands separator or a foreign "." only in the result
            // file's form, which reads the same under any settings.
            const bool thousands = !format.Thousands.isEmpty() &&
                                   format.Thousands != format.Decimal &&
                                   number.contains(format.Thousands);
            if (thousands ||
                (format.Decimal != QLatin1String(".") && number.contains(QLatin1Char('.')))) {
                TDecimal point;
                FUZZ_CHECK(ParseStartValue(value, point, PointFormat()));
                FUZZ_CHECK(point == x);
                FUZZ_CHECK(!number.contains(QLatin1Char(',')) && !number.startsWith(QLatin1Char('+')));
            }
        }
    }

    // A start value written as the display writes numbers is always taken,
    // and so is one as the result file holds it, unless it has the shape of
    // a grouped number ("1.500").
    TDecimal x;
    if (FuzzDecimal(data + 1, size - 1, x)) {
        const std::string sep = format.Decimal.toStdString();
        TDecimal back;
        FUZZ_CHECK(ParseStartValue(QString::fromStdString(FormatNumber(x, sep)), back, format));
        FUZZ_CHECK(ReadsBackAsShown(x, back, sep));
        const QString written = QString::fromStdString(FormatNumber(x, "."));
        const qsizetype point = written.indexOf(QLatin1Char('.'));
        const bool groupShaped =
            point >= 0 && written.size() - point == 4 && !written.contains(QLatin1Char('E'));
        if (!groupShaped) {
            FUZZ_CHECK(ParseStartValue(written, back, format));
            FUZZ_CHECK(ReadsBackAsShown(x, back, "."));
        }
    }
    return 0;
}
