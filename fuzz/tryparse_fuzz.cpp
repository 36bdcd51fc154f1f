// Reading pasted and recalled numbers: any text under any settings, and the
// round trip display text -> grouping -> parse for any number.
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const TNumberFormat format = FuzzFormat(data[0]);
    const QString text = FuzzText(data[0], data + 1, size - 1);

    TDecimal value;
    if (TryParseNumber(text, value, format))
        FUZZ_CHECK(InDoubleRange(value));

    // The first ten bytes as a number: what the display shows of it, grouped
    // as the history shows it, must read back as that number, also under
    // settings that group with a substitute character.
    TDecimal x;
    if (!FuzzDecimal(data + 1, size - 1, x))
        return 0;
    const std::string sep = format.Decimal.toStdString();
    const QString shown = GroupThousands(QString::fromStdString(FormatNumber(x, sep)), format);
    TDecimal back;
    FUZZ_CHECK(TryParseNumber(shown, back, format));
    FUZZ_CHECK(ReadsBackAsShown(x, back, sep));
    return 0;
}
