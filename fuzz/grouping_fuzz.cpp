// Digit grouping of display and history texts, on any text and settings.
#include "fuzz_util.h"

namespace {

// The character GroupThousands puts between groups.
QString EffectiveThousands(const TNumberFormat& f) {
    if (f.Thousands.isEmpty() || f.Thousands == f.Decimal)
        return f.Decimal == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
    return f.Thousands;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const TNumberFormat format = FuzzFormat(data[0]);
    const QString text = FuzzText(data[0], data + 1, size - 1);
    const QString t = EffectiveThousands(format);

    const QString line = GroupNumbersInText(text, format);
    const QString single = GroupThousands(text, format);

    // Grouping only ever inserts separators: taking them out again gives the
    // input back, whenever the input held none of its own.
    if (!text.contains(t)) {
        FUZZ_CHECK(QString(line).remove(t) == text);
        FUZZ_CHECK(QString(single).remove(t) == text);
    }
    // A grouped history line is left as it is by a second pass.
    FUZZ_CHECK(GroupNumbersInText(line, format) == line);
    return 0;
}
