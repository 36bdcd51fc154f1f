// Decimal values written as text in the tests, and printed as text by
// GoogleTest.
#pragma once

#include "decimal.h"

#include <ostream>
#include <string>

inline TDecimal D(const std::string& text) {
    return TDecimal::FromString(text);
}

inline void PrintTo(const TDecimal& x, std::ostream* out) {
    *out << x.ToString();
}
