#include "resultfile.h"
#include "ucalcengine.h"

QByteArray ResultFileText(const TDecimal& value) {
    // The error state reads as 0; a value that is not finite has no number text.
    QByteArray text =
        QByteArray::fromStdString(FormatNumber(value.IsFinite() ? value : TDecimal(), "."));
    text.append("\r\n");
    return text;
}
