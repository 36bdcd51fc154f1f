// The result file of pick mode: exactly the number and CR LF, whatever the
// regional separators.
#include "coreutil.h"
#include "decimaltext.h"
#include "resultfile.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    TDecimal Value;
    const char* Bytes;
};

class ResultText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ResultText, IsTheNumberWithAFullStopAndCrLf) {
    // The separators of the display must not leak into the file.
    ScopedNumberFormat format(QStringLiteral(","), QStringLiteral("."));
    EXPECT_EQ(ResultFileText(GetParam().Value).toStdString(), GetParam().Bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ResultText,
    ::testing::Values(TextCase{D("12.5"), "12.5\r\n"}, TextCase{D("-0.25"), "-0.25\r\n"},
                      TextCase{D("1") / D("3"), "0.333333333333333\r\n"},
                      TextCase{D("1234567.5"), "1234567.5\r\n"}, TextCase{D("1e15"), "1E15\r\n"},
                      TextCase{D("1e-6"), "1E-6\r\n"}, TextCase{D("0"), "0\r\n"},
                      TextCase{D("-0"), "0\r\n"},
                      TextCase{D("1234567890123445"), "1.23456789012345E15\r\n"},
                      TextCase{D("0.1") + D("0.2"), "0.3\r\n"},
                      TextCase{D("1.79769313486232E308"), "1.79769313486232E308\r\n"},
                      TextCase{TDecimal::NaN(), "0\r\n"}, TextCase{TDecimal::Infinity(), "0\r\n"}));

} // namespace
