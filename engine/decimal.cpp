/*
 * Does decimal128 arithmetic by handing each operand to the library as its own struct and storing
 * the result back as two 64-bit words. TDecimalAccess makes both conversions, so the operators,
 * tests and text functions never touch the words themselves. The status flags go into a local
 * variable that is dropped, so an invalid or overflowing operation shows up just as a NaN or an
 * infinity in the result.
 */
#include "decimal.h"

#include <charconv>
#include <cstring>

// Variant 000: rounding mode and flags travel with each call, no global
// state. A mismatch with the linked library would still link and pass the
// wrong arguments.
extern "C" {
#include <bid_conf.h>
#include <bid_functions.h>
}

static_assert(DECIMAL_CALL_BY_REFERENCE == 0 && DECIMAL_GLOBAL_ROUNDING == 0 &&
                  DECIMAL_GLOBAL_EXCEPTION_FLAGS == 0,
              "the header must describe libbidgcc000");
static_assert(sizeof(BID_UINT128) == 16);

namespace {

// BID_LOW_128W and BID_HIGH_128W give the word positions for the platform's byte order, so FBits
// stays low word first either way.
BID_UINT128 Raw(const std::uint64_t (&bits)[2]) {
    BID_UINT128 r;
    r.w[BID_LOW_128W] = bits[0];
    r.w[BID_HIGH_128W] = bits[1];
    return r;
}

} // namespace

// Conversions between the stored words and the library's struct.
struct TDecimalAccess {
    static BID_UINT128 Get(const TDecimal& d) { return Raw(d.FBits); }
    static TDecimal Make(const BID_UINT128& r) {
        TDecimal d;
        d.FBits[0] = r.w[BID_LOW_128W];
        d.FBits[1] = r.w[BID_HIGH_128W];
        return d;
    }
};

namespace {

using A = TDecimalAccess;
constexpr _IDEC_round Nearest = BID_ROUNDING_TO_NEAREST;

} // namespace

TDecimal TDecimal::FromInt(std::int32_t value) {
    return A::Make(bid128_from_int32(value));
}

TDecimal TDecimal::FromString(const std::string& text) {
    // The library wants a writable string.
    char buf[128];
    // Declared outside the branch because p may point into it until the library has read the text.
    // The strict comparison leaves room for the terminating zero: 127 characters fit in buf, 128
    // go to copy.
    std::string copy;
    char* p = buf;
    if (text.size() < sizeof buf) {
        std::memcpy(buf, text.c_str(), text.size() + 1);
    } else {
        copy = text;
        p = copy.data();
    }
    _IDEC_flags flags = 0;
    return A::Make(bid128_from_string(p, Nearest, &flags));
}

TDecimal TDecimal::Infinity(bool negative) {
    return negative ? A::Make(bid128_negate(bid128_inf())) : A::Make(bid128_inf());
}

TDecimal TDecimal::NaN() {
    return A::Make(bid128_nan(nullptr));
}

TDecimal operator+(const TDecimal& a, const TDecimal& b) {
    _IDEC_flags flags = 0;
    return A::Make(bid128_add(A::Get(a), A::Get(b), Nearest, &flags));
}

TDecimal operator-(const TDecimal& a, const TDecimal& b) {
    _IDEC_flags flags = 0;
    return A::Make(bid128_sub(A::Get(a), A::Get(b), Nearest, &flags));
}

TDecimal operator*(const TDecimal& a, const TDecimal& b) {
    _IDEC_flags flags = 0;
    return A::Make(bid128_mul(A::Get(a), A::Get(b), Nearest, &flags));
}

TDecimal operator/(const TDecimal& a, const TDecimal& b) {
    _IDEC_flags flags = 0;
    return A::Make(bid128_div(A::Get(a), A::Get(b), Nearest, &flags));
}

TDecimal TDecimal::operator-() const {
    return A::Make(bid128_negate(A::Get(*this)));
}

TDecimal TDecimal::Abs() const {
    return A::Make(bid128_abs(A::Get(*this)));
}

TDecimal TDecimal::Sqrt() const {
    _IDEC_flags flags = 0;
    return A::Make(bid128_sqrt(A::Get(*this), Nearest, &flags));
}

bool operator==(const TDecimal& a, const TDecimal& b) {
    _IDEC_flags flags = 0;
    return bid128_quiet_equal(A::Get(a), A::Get(b), &flags) != 0;
}

bool operator<(const TDecimal& a, const TDecimal& b) {
    _IDEC_flags flags = 0;
    return bid128_quiet_less(A::Get(a), A::Get(b), &flags) != 0;
}

bool TDecimal::IsFinite() const {
    return bid128_isFinite(A::Get(*this)) != 0;
}

bool TDecimal::IsNaN() const {
    return bid128_isNaN(A::Get(*this)) != 0;
}

bool TDecimal::IsInf() const {
    return bid128_isInf(A::Get(*this)) != 0;
}

bool TDecimal::IsZero() const {
    return bid128_isZero(A::Get(*this)) != 0;
}

// Reads the sign bit, so -0 counts as negative.
bool TDecimal::IsNegative() const {
    return bid128_isSigned(A::Get(*this)) != 0;
}

// Quantizes the absolute value to the exponent of the last digit wanted, then takes the library's
// text apart. For 123.45 to 4 digits lead is 2 and quantum -1, the text is "+1235E-1", and the
// first digit's exponent is -1 + 4 - 1 = 2. The sign is lost, so callers ask IsNegative.
void TDecimal::Rounded(int digits, std::string& coefficient, int& exponent) const {
    constexpr int MinQuantum = -6176;
    _IDEC_flags flags = 0;
    const BID_UINT128 x = bid128_abs(A::Get(*this));
    const int lead = bid128_ilogb(x, &flags);
    int quantum = lead - (digits - 1);
    // decimal128 has no exponent below this, so values near the bottom get fewer digits than
    // asked.
    if (quantum < MinQuantum)
        quantum = MinQuantum;
    const BID_UINT128 unit = bid128_scalbn(bid128_from_int32(1), quantum, Nearest, &flags);
    const BID_UINT128 r = bid128_quantize(x, unit, BID_ROUNDING_TIES_AWAY, &flags);

    // "+<coefficient>E<exponent>"
    char text[64];
    bid128_to_string(text, r, &flags);
    const char* e = std::strchr(text, 'E');
    const char* first = text[0] == '+' || text[0] == '-' ? text + 1 : text;
    coefficient.assign(first, e ? static_cast<std::size_t>(e - first) : std::strlen(first));
    int last = quantum;
    if (e) {
        const char* end = text + std::strlen(text);
        // from_chars accepts a minus but no plus, so a plus is skipped first.
        const char* from = e[1] == '+' ? e + 2 : e + 1;
        std::from_chars(from, end, last);
    }
    // A carry (9.99...5 up to 10.0...) makes the coefficient one digit longer.
    exponent = last + static_cast<int>(coefficient.size()) - 1;
    // Must follow the exponent, which counts these zeros: 9.996 to 3 digits reads "1000E-2",
    // giving -2 + 4 - 1 = 1 and then "1".
    while (coefficient.size() > 1 && coefficient.back() == '0')
        coefficient.pop_back();
}

std::string TDecimal::ToString() const {
    char text[64];
    _IDEC_flags flags = 0;
    bid128_to_string(text, A::Get(*this), &flags);
    return text;
}
