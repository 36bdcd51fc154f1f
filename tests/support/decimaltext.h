// Decimal values written as text in the tests, and printed as text by
// GoogleTest.
#pragma once

#include "ucalcengine.h"

#include <ostream>
#include <string>

inline TDecimal D(const std::string& text) {
    return TDecimal::FromString(text);
}

inline void PrintTo(const TDecimal& x, std::ostream* out) {
    *out << x.ToString();
}

// The step left op right = result, as "=" records it.
inline TCalcStep OpStep(const std::string& left, TCalcOp op, const std::string& right,
                        const std::string& result) {
    return {skOperation, op, D(left), D(right), D(result)};
}
