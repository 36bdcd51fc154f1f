/*
 * Runs a four-operation calculator on binary doubles whose current operand lives as text in
 * FDisplay. The editing commands change that text, EntryValue reads it back through ParseNumber,
 * ApplyOp joins it to FAccumulator under FPendingOp, and FormatNumber writes the result into
 * FDisplay again, so a number that passes through the display keeps 15 significant digits. FTyping
 * tells whether the next digit extends the text or starts a new one, FHasEntry whether the text
 * counts as an operand. Every command first empties FHistoryLine, so it holds a line only right
 * after a command that produced one.
 */
#include "double_reference.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace DoubleReference {

namespace {

constexpr const char* MsgDivByZero = "Error: división entre 0";
constexpr const char* MsgInvalid = "Error: función no válida";

// Digits the typed number may hold, the decimal separator counted as one.
constexpr std::size_t MaxEntryLength = 16;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// With an empty separator FormatNumber would write 1.5 as "15", so a point stands in.
std::string_view OrPoint(std::string_view separator) {
    return separator.empty() ? std::string_view(".") : separator;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The largest double shows as 1.79769313486232E308, a text just beyond the
// double range. Such a text (an overflow that is no larger than that) reads
// as the largest double, so that every number shown reads back. number is
// the ASCII form built by ParseNumber, expAt the position of its "e".
bool WithinShownRange(const std::string& number, std::size_t expAt) {
    const std::string mantissa = number.substr(0, expAt);
    long long exponent = 0;
    if (expAt != std::string::npos) {
        const char* first = number.data() + expAt + 1;
        // std::from_chars takes no leading plus for integers, so it is stepped over.
        if (*first == '+')
            ++first;
        const auto res = std::from_chars(first, number.data() + number.size(), exponent);
        if (res.ec != std::errc() || exponent < -1000000 || exponent > 1000000)
            return false;
    }
    // Scale down by 10^10 so that the comparison itself cannot overflow.
    const std::string scaled = mantissa + "e" + std::to_string(exponent - 10);
    double v = 0;
    // For "1.79769313486232e308" this reads "1.79769313486232e298", which equals the bound and
    // passes; 1.8e308 does not. A number too small for a double gets smaller still, fails to read
    // and is refused.
    const auto res = std::from_chars(scaled.data(), scaled.data() + scaled.size(), v);
    return res.ec == std::errc() && std::fabs(v) <= 1.79769313486232e298;
}

} // namespace

std::string FormatNumber(double x, std::string_view decimalSeparator) {
    if (!std::isfinite(x))
        return "Error";
    // Negative zero compares equal too, so "-0" is never written for it.
    if (x == 0)
        return "0";
    const std::string_view sep = OrPoint(decimalSeparator);

    // Correctly rounded to 15 significant digits: "d.dddddddddddddde[+-]xx".
    char buf[64];
    // One digit before the point and 14 after it make the 15. Rounding happens here, before the
    // exponent is read, so a carry such as 9.9999999999999999 to 10 is already in the exponent.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t ePos = sci.find('e');

    std::string digits;
    digits.reserve(15);
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    // 0.1 + 0.2 arrives as "3.00000000000000e-01" and leaves the digit "3" with exponent -1,
    // written as 0.3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    int exponent = 0;
    const char* expBegin = sci.data() + ePos + 1;
    if (*expBegin == '+')
        ++expBegin;
    std::from_chars(expBegin, sci.data() + sci.size(), exponent);

    std::string out;
    if (x < 0)
        out += '-';
    if (exponent >= -5 && exponent <= 14) {
        if (exponent >= 0) {
            // 1234.5 has digits "12345" and exponent 3: four go before the separator, one after.
            // 1e14 has the single digit "1" and is filled up with 14 zeros.
            const auto intLen = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intLen) {
                out += digits;
                out.append(intLen - digits.size(), '0');
            } else {
                out.append(digits, 0, intLen);
                out += sep;
                out.append(digits, intLen);
            }
        } else {
            out += '0';
            out += sep;
            // 0.00012 has digits "12" and exponent -4, so three zeros follow the separator.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += sep;
            out.append(digits, 1);
        }
        out += 'E';
        char expText[8];
        const auto written = std::to_chars(expText, expText + sizeof expText, exponent);
        out.append(expText, written.ptr);
    }
    return out;
}

// Rewrites the text into the plain ASCII form std::from_chars reads, checking the grammar on the
// way. value is written only when the result is true.
bool ParseNumber(std::string_view text, std::string_view decimalSeparator, double& value) {
    const std::string_view sep = OrPoint(decimalSeparator);
    std::string ascii;
    ascii.reserve(text.size());
    std::size_t p = 0;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
        // A leading plus is dropped because std::from_chars rejects it there; in the exponent it
        // is allowed and kept.
        if (text[p] == '-')
            ascii += '-';
        ++p;
    }
    bool mantissaDigit = false;
    bool separatorSeen = false;
    while (p < text.size()) {
        if (IsDigit(text[p])) {
            ascii += text[p++];
            mantissaDigit = true;
        } else if (!separatorSeen && text.substr(p, sep.size()) == sep) {
            ascii += '.';
            p += sep.size();
            separatorSeen = true;
        } else {
            break;
        }
    }
    // The separator alone is no number, but ".5" and "5." both are.
    if (!mantissaDigit)
        return false;
    std::size_t expAt = std::string::npos;
    if (p < text.size() && (text[p] == 'E' || text[p] == 'e')) {
        expAt = ascii.size();
        ascii += 'e';
        ++p;
        if (p < text.size() && (text[p] == '-' || text[p] == '+'))
            ascii += text[p++];
        bool exponentDigit = false;
        while (p < text.size() && IsDigit(text[p])) {
            ascii += text[p++];
            exponentDigit = true;
        }
        if (!exponentDigit)
            return false;
    }
    if (p != text.size())
        return false;

    double v = 0;
    const auto res =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::general);
    if (res.ec == std::errc() && res.ptr == ascii.data() + ascii.size()) {
        value = v;
        return true;
    }
    // The digits were well formed but the value does not fit; only the text of the largest double,
    // or less beyond the range, is let through.
    if (res.ec == std::errc::result_out_of_range && WithinShownRange(ascii, expAt)) {
        value = ascii[0] == '-' ? -std::numeric_limits<double>::max()
                                : std::numeric_limits<double>::max();
        return true;
    }
    return false;
}

double ApplyOp(double a, double b, TCalcOp op, bool& ok) {
    ok = true;
    switch (op) {
    case opAdd:
        return a + b;
    case opSubtract:
        return a - b;
    case opMultiply:
        return a * b;
    case opDivide:
        // The test also catches negative zero. An overflowing quotient is no error here: it comes
        // back infinite with ok true.
        if (b == 0) {
            ok = false;
            return a;
        }
        return a / b;
    case opNone:
        break;
    }
    return a;
}

TCalcEngine::TCalcEngine(std::string decimalSeparator)
    : FDecimal(decimalSeparator.empty() ? std::string(".") : std::move(decimalSeparator)) {}

// With a two-byte separator, "-1" + separator + "5" is five bytes: the sign and one separator byte
// come off, leaving 3.
std::size_t TCalcEngine::EntryLength() const {
    std::string_view body = FDisplay;
    if (!body.empty() && body.front() == '-')
        body.remove_prefix(1);
    std::size_t length = body.size();
    if (body.find(FDecimal) != std::string_view::npos)
        length -= FDecimal.size() - 1;
    return length;
}

void TCalcEngine::InputDigit(int digit) {
    FHistoryLine.clear();
    if (digit < 0 || digit > 9)
        return;
    // A digit after an error starts a new calculation; the memory survives, as Clear does not
    // touch it.
    if (FError)
        Clear();
    if (!FTyping) {
        FDisplay.clear();
        FTyping = true;
    }
    // Further zeros after a lone zero add nothing, so "000" stays "0".
    if (digit == 0 && (FDisplay.empty() || FDisplay == "0" || FDisplay == "-0")) {
        if (FDisplay.empty())
            FDisplay = "0";
    } else {
        // The digit replaces a lone zero; the sign of "-0" stays.
        if (FDisplay == "0")
            FDisplay.clear();
        else if (FDisplay == "-0")
            FDisplay = "-";
        // Digits past the limit are dropped without a sign of it.
        if (EntryLength() < MaxEntryLength)
            FDisplay += static_cast<char>('0' + digit);
    }
    FHasEntry = true;
}

void TCalcEngine::InputDecimal() {
    FHistoryLine.clear();
    if (FError)
        Clear();
    // On a result the separator begins a new number, "0" plus separator, instead of extending the
    // result.
    if (!FTyping) {
        FDisplay = "0";
        FTyping = true;
    }
    if (FDisplay.empty())
        FDisplay = "0";
    if (FDisplay.find(FDecimal) == std::string::npos)
        FDisplay += FDecimal;
    FHasEntry = true;
}

void TCalcEngine::Backspace() {
    FHistoryLine.clear();
    if (FError) {
        Clear();
        return;
    }
    // Only a number being typed can be shortened; results stay whole.
    if (!FTyping)
        return;
    // The separator may be several bytes and has to go as a unit, or a broken UTF-8 sequence would
    // remain.
    if (EndsWith(FDisplay, FDecimal)) {
        FDisplay.resize(FDisplay.size() - FDecimal.size());
    } else if (!FDisplay.empty()) {
        // Apart from the separator, an entry is ASCII digits and a sign.
        FDisplay.pop_back();
    }
    // With nothing left there is no operand any more: after "5 + 3" and this key, another operator
    // replaces the plus instead of adding 0.
    if (FDisplay.empty() || FDisplay == "-") {
        FDisplay = "0";
        FTyping = false;
        FHasEntry = false;
    }
}

void TCalcEngine::ToggleSign() {
    FHistoryLine.clear();
    // An overflowed result has no sign to change.
    if (FError || FDisplay.empty() || FDisplay == "0" || FDisplay == "Error")
        return;
    // Only the text changes, so typing can go on after the sign: "12", sign, "3" gives "-123".
    if (FDisplay.front() == '-')
        FDisplay.erase(0, 1);
    else
        FDisplay.insert(0, 1, '-');
}

void TCalcEngine::SetOperator(TCalcOp op) {
    FHistoryLine.clear();
    if (FError)
        Clear();
    const double x = EntryValue();
    // Chains run strictly left to right: in "2 + 3 × 4 =" the × first makes 5 of 2 + 3, and the
    // result is 20. Without a new operand, as in "2 + ×", only the operator is replaced.
    if (FPendingOp != opNone && FHasEntry) {
        bool ok = true;
        const double r = ApplyOp(FAccumulator, x, FPendingOp, ok);
        if (!ok) {
            SetError(MsgDivByZero);
            return;
        }
        FAccumulator = r;
        FDisplay = FormatNumber(FAccumulator, FDecimal);
    } else if (FPendingOp == opNone) {
        // The first operand comes from the display, so a result carried on from "=" enters with
        // its 15 shown digits.
        FAccumulator = x;
    }
    FPendingOp = op;
    FTyping = false;
    FHasEntry = false;
    FRepeatOp = opNone;
}

void TCalcEngine::Equals() {
    FHistoryLine.clear();
    if (FError)
        return;
    // "=" right after "=" repeats the last operation on the result.
    const bool repeat = FPendingOp == opNone;
    const TCalcOp op = repeat ? FRepeatOp : FPendingOp;
    if (op == opNone)
        return;
    // With no second operand typed, the display still holds the first one, so "5 + =" gives 10.
    const double x = repeat ? FRepeatOperand : EntryValue();
    // Taken before FAccumulator is overwritten, since the history line needs the old left operand.
    const std::string a = FormatNumber(FAccumulator, FDecimal);
    bool ok = true;
    const double r = ApplyOp(FAccumulator, x, op, ok);
    if (!ok) {
        SetError(MsgDivByZero);
        return;
    }
    // Operator and right operand are kept for the next "=": "2 + 3 =" gives 5, then 8, then 11.
    // Those repeats work on FAccumulator, which is not rounded to the display.
    FRepeatOp = op;
    FRepeatOperand = x;
    FAccumulator = r;
    FDisplay = FormatNumber(r, FDecimal);
    FHistoryLine = a + " " + OpSymbol(op) + " " + FormatNumber(x, FDecimal) + " = " + FDisplay;
    FPendingOp = opNone;
    FTyping = false;
    FHasEntry = false;
}

void TCalcEngine::Percent() {
    FHistoryLine.clear();
    if (FError)
        return;
    const double x = EntryValue();
    // After plus or minus the percentage is of the left operand: "200 + 10 %" shows 20, and "="
    // then gives 220. Otherwise it is a plain hundredth: "200 × 10 %" shows 0.1 and "=" gives 20.
    const double r =
        (FPendingOp == opAdd || FPendingOp == opSubtract) ? (FAccumulator * x) / 100 : x / 100;
    ShowFunctionResult(r, "", x, " % = ");
}

void TCalcEngine::SquareRoot() {
    FHistoryLine.clear();
    if (FError)
        return;
    const double x = EntryValue();
    if (x < 0) {
        SetError(MsgInvalid);
        return;
    }
    ShowFunctionResult(std::sqrt(x), "raíz(", x, ") = ");
}

void TCalcEngine::Square() {
    FHistoryLine.clear();
    if (FError)
        return;
    const double x = EntryValue();
    ShowFunctionResult(x * x, "sqr(", x, ") = ");
}

void TCalcEngine::Reciprocal() {
    FHistoryLine.clear();
    if (FError)
        return;
    const double x = EntryValue();
    if (x == 0) {
        SetError(MsgDivByZero);
        return;
    }
    ShowFunctionResult(1 / x, "1/(", x, ") = ");
}

// FAccumulator is left alone and the result exists only as text, so the next command reads it
// rounded: the root of 2 shows 1.4142135623731, and squaring that shows 2.00000000000001.
void TCalcEngine::ShowFunctionResult(double r, const char* before, double x, const char* after) {
    // The result stands as a freshly entered operand; the pending operator stays.
    FDisplay = FormatNumber(r, FDecimal);
    FTyping = false;
    FHasEntry = true;
    FHistoryLine = before + FormatNumber(x, FDecimal) + after + FDisplay;
}

// Drops just the operand: after "5 + 3" the 5 and the plus remain, and "4 =" gives 9.
void TCalcEngine::ClearEntry() {
    FHistoryLine.clear();
    FError = false;
    FDisplay = "0";
    FTyping = false;
    FHasEntry = false;
}

void TCalcEngine::Clear() {
    FHistoryLine.clear();
    FError = false;
    FDisplay = "0";
    FAccumulator = 0;
    FPendingOp = opNone;
    FRepeatOp = opNone;
    FRepeatOperand = 0;
    FTyping = false;
    FHasEntry = false;
}

void TCalcEngine::ClearAll() {
    Clear();
    MemoryClear();
}

void TCalcEngine::MemoryClear() {
    FHistoryLine.clear();
    FMemory = 0;
    FMemorySet = false;
}

void TCalcEngine::MemoryRecall() {
    FHistoryLine.clear();
    if (!FMemorySet)
        return;
    // The recalled number counts as an operand, yet the next digit replaces it.
    FDisplay = FormatNumber(FMemory, FDecimal);
    FTyping = false;
    FHasEntry = true;
}

void TCalcEngine::MemoryStore() {
    FHistoryLine.clear();
    FMemory = EntryValue();
    FMemorySet = true;
}

// FMemory is 0 whenever FMemorySet is false, so adding to an unset memory stores the entry itself.
void TCalcEngine::MemoryAdd() {
    FHistoryLine.clear();
    FMemory += EntryValue();
    FMemorySet = true;
}

void TCalcEngine::MemorySubtract() {
    FHistoryLine.clear();
    FMemory -= EntryValue();
    FMemorySet = true;
}

void TCalcEngine::SetValue(double value) {
    FHistoryLine.clear();
    FError = false;
    FDisplay = FormatNumber(value, FDecimal);
    FTyping = false;
    FHasEntry = true;
}

double TCalcEngine::EntryValue() const {
    // A trailing separator ("12.") parses as it stands.
    std::string s = FDisplay;
    if (s.empty() || s == "-")
        s = "0";
    double value = 0;
    // A text that is no number, such as an error message, counts as 0.
    return ParseNumber(s, FDecimal, value) ? value : 0;
}

std::string TCalcEngine::ExpressionText() const {
    if (FPendingOp == opNone)
        return {};
    return FormatNumber(FAccumulator, FDecimal) + " " + OpSymbol(FPendingOp);
}

// The pending operator goes with the error, while FAccumulator and the memory keep their values.
void TCalcEngine::SetError(const std::string& message) {
    FError = true;
    FDisplay = message;
    FPendingOp = opNone;
    FTyping = false;
    FHasEntry = false;
}

} // namespace DoubleReference
