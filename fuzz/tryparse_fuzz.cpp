// Reading pasted and recalled numbers: any text under any settings, and the
// round trip display text -> grouping -> parse for any double.
#include "fuzz_util.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const TNumberFormat format = FuzzFormat(data[0]);
    const QString text = FuzzText(data[0], data + 1, size - 1);

    double value = 12345;
    if (TryParseNumber(text, value, format))
        FUZZ_CHECK(std::isfinite(value));

    // The first eight bytes as a number: what the display shows of it, grouped
    // as the history shows it, must read back as that number, also under
    // settings that group with a substitute character.
    if (size < 9)
        return 0;
    double x;
    std::memcpy(&x, data + 1, sizeof x);
    if (!std::isfinite(x))
        return 0;
    const QString shown = GroupThousands(
        QString::fromStdString(FormatNumber(x, format.Decimal.toStdString())), format);
    double back = 0;
    FUZZ_CHECK(TryParseNumber(shown, back, format));
    FUZZ_CHECK(std::fabs(back - x) <= 1e-14 * std::fabs(x) + 1e-300);
    return 0;
}
