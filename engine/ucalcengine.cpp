#include "ucalcengine.h"

#include <charconv>
#include <utility>

namespace {

constexpr const char* MsgDivByZero = "Error: division entre 0";
constexpr const char* MsgInvalid = "Error: funcion no valida";

// Digits a typed number may hold: as many as a result shows, so that what is
// typed is what the history and the result file give back.
constexpr std::size_t MaxEntryDigits = 15;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view OrPoint(std::string_view separator) {
    return separator.empty() ? std::string_view(".") : separator;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Significant digits handed to the library: beyond 34 only the rounding
// matters, and a last "1" stands for any nonzero digits cut off.
constexpr std::size_t KeptDigits = 40;

TDecimal Add(const TDecimal& a, const TDecimal& b) {
    return InRange(a + b);
}
TDecimal Sub(const TDecimal& a, const TDecimal& b) {
    return InRange(a - b);
}
TDecimal Mul(const TDecimal& a, const TDecimal& b) {
    return InRange(a * b);
}
TDecimal Div(const TDecimal& a, const TDecimal& b) {
    return InRange(a / b);
}

const TDecimal& Hundred() {
    static const TDecimal value = TDecimal::FromInt(100);
    return value;
}

} // namespace

const TDecimal& MaxMagnitude() {
    static const TDecimal value = TDecimal::FromString("1.79769313486232E308");
    return value;
}

const TDecimal& MinMagnitude() {
    static const TDecimal value = TDecimal::FromString("4.94065645841247E-324");
    return value;
}

TDecimal InRange(const TDecimal& x) {
    if (!x.IsFinite() || x.IsZero())
        return x;
    const TDecimal m = x.Abs();
    if (m > MaxMagnitude())
        return TDecimal::Infinity(x.IsNegative());
    if (m < MinMagnitude())
        return x.IsNegative() ? -TDecimal() : TDecimal();
    return x;
}

std::string FormatNumber(const TDecimal& x, std::string_view decimalSeparator) {
    if (!x.IsFinite())
        return "Error";
    if (x.IsZero())
        return "0";
    const std::string_view sep = OrPoint(decimalSeparator);

    std::string digits;
    int exponent = 0;
    x.Rounded(15, digits, exponent);

    std::string out;
    out.reserve(24);
    if (x.IsNegative())
        out += '-';
    if (exponent >= -5 && exponent <= 14) {
        if (exponent >= 0) {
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
        char expText[12];
        const auto written = std::to_chars(expText, expText + sizeof expText, exponent);
        out.append(expText, written.ptr);
    }
    return out;
}

bool ParseNumber(std::string_view text, std::string_view decimalSeparator, TDecimal& value) {
    const std::string_view sep = OrPoint(decimalSeparator);
    std::size_t p = 0;
    bool negative = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
        negative = text[p] == '-';
        ++p;
    }
    // Significant digits (no leading zeros) and the decimal exponent of the
    // first of them, counted as if it stood just before the separator.
    std::string digits;
    bool sticky = false;
    long long leading = -1;
    bool mantissaDigit = false;
    bool separatorSeen = false;
    while (p < text.size()) {
        if (IsDigit(text[p])) {
            const char c = text[p++];
            mantissaDigit = true;
            if (digits.empty() && c == '0') {
                if (separatorSeen)
                    --leading;
                continue;
            }
            if (!separatorSeen)
                ++leading;
            if (digits.size() < KeptDigits)
                digits += c;
            else if (c != '0')
                sticky = true;
        } else if (!separatorSeen && text.substr(p, sep.size()) == sep) {
            p += sep.size();
            separatorSeen = true;
        } else {
            break;
        }
    }
    if (!mantissaDigit)
        return false;
    // Saturated: far beyond any exponent a number in range can have.
    constexpr long long ExponentCap = 1000000000;
    long long exponent = 0;
    if (p < text.size() && (text[p] == 'E' || text[p] == 'e')) {
        ++p;
        bool expNegative = false;
        if (p < text.size() && (text[p] == '-' || text[p] == '+'))
            expNegative = text[p++] == '-';
        bool exponentDigit = false;
        while (p < text.size() && IsDigit(text[p])) {
            if (exponent < ExponentCap)
                exponent = exponent * 10 + (text[p] - '0');
            ++p;
            exponentDigit = true;
        }
        if (!exponentDigit)
            return false;
        if (expNegative)
            exponent = -exponent;
    }
    if (p != text.size())
        return false;

    if (digits.empty()) {
        value = negative ? -TDecimal() : TDecimal();
        return true;
    }
    // leading counted digits before the separator from -1; the first
    // significant digit stands at 10^(leading + exponent).
    const long long adjusted = leading + exponent;
    if (adjusted > 308)
        return false;
    if (adjusted < -324)
        return false;
    if (sticky)
        digits += '1';
    while (digits.back() == '0')
        digits.pop_back();
    // The edges compared digit by digit, before any rounding to 34 digits.
    if (adjusted == 308 && digits > std::string_view("179769313486232"))
        return false;
    if (adjusted == -324 && digits < std::string_view("494065645841247"))
        return false;
    std::string ascii;
    ascii.reserve(digits.size() + 8);
    if (negative)
        ascii += '-';
    ascii += digits;
    ascii += 'E';
    ascii += std::to_string(adjusted - static_cast<long long>(digits.size()) + 1);
    const TDecimal v = TDecimal::FromString(ascii);
    if (!v.IsFinite())
        return false;
    value = v;
    return true;
}

std::string OpSymbol(TCalcOp op) {
    switch (op) {
    case opAdd:
        return "+";
    case opSubtract:
        return "-";
    case opMultiply:
        return "*";
    case opDivide:
        return "/";
    case opNone:
        break;
    }
    return {};
}

TDecimal ApplyOp(const TDecimal& a, const TDecimal& b, TCalcOp op, bool& ok) {
    ok = true;
    switch (op) {
    case opAdd:
        return Add(a, b);
    case opSubtract:
        return Sub(a, b);
    case opMultiply:
        return Mul(a, b);
    case opDivide:
        if (b.IsZero()) {
            ok = false;
            return a;
        }
        return Div(a, b);
    case opNone:
        break;
    }
    return a;
}

TCalcEngine::TCalcEngine(std::string decimalSeparator)
    : FDecimal(decimalSeparator.empty() ? std::string(".") : std::move(decimalSeparator)) {}

std::size_t TCalcEngine::EntryDigits() const {
    std::size_t digits = 0;
    for (const char c : FDisplay)
        digits += IsDigit(c) ? 1 : 0;
    return digits;
}

void TCalcEngine::InputDigit(int digit) {
    FHistoryLine.clear();
    if (digit < 0 || digit > 9)
        return;
    if (FError)
        Clear();
    FKeptSet = false;
    if (!FTyping) {
        FDisplay.clear();
        FTyping = true;
    }
    if (digit == 0 && (FDisplay.empty() || FDisplay == "0" || FDisplay == "-0")) {
        if (FDisplay.empty())
            FDisplay = "0";
    } else {
        // The digit replaces a lone zero; the sign of "-0" stays.
        if (FDisplay == "0")
            FDisplay.clear();
        else if (FDisplay == "-0")
            FDisplay = "-";
        if (EntryDigits() < MaxEntryDigits)
            FDisplay += static_cast<char>('0' + digit);
    }
    FHasEntry = true;
}

void TCalcEngine::InputDecimal() {
    FHistoryLine.clear();
    if (FError)
        Clear();
    FKeptSet = false;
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
    if (!FTyping)
        return;
    if (EndsWith(FDisplay, FDecimal)) {
        FDisplay.resize(FDisplay.size() - FDecimal.size());
    } else if (!FDisplay.empty()) {
        // Apart from the separator, an entry is ASCII digits and a sign.
        FDisplay.pop_back();
    }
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
    if (FDisplay.front() == '-')
        FDisplay.erase(0, 1);
    else
        FDisplay.insert(0, 1, '-');
    if (FKeptSet)
        FKept = -FKept;
}

void TCalcEngine::SetOperator(TCalcOp op) {
    FHistoryLine.clear();
    if (FError)
        Clear();
    const TDecimal x = EntryValue();
    if (FPendingOp != opNone && FHasEntry) {
        bool ok = true;
        const TDecimal r = ApplyOp(FAccumulator, x, FPendingOp, ok);
        if (!ok) {
            SetError(MsgDivByZero);
            return;
        }
        FAccumulator = r;
        ShowValue(r);
    } else if (FPendingOp == opNone) {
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
    // "=" after "=" repeats the last operation on the number shown: the last
    // result, or what was typed, loaded or changed since.
    const bool repeat = FPendingOp == opNone;
    const TCalcOp op = repeat ? FRepeatOp : FPendingOp;
    if (op == opNone) {
        // Nothing to compute, but the entry ends: the next digit starts a new
        // number, and "12." shows as 12.
        if (!FKeptSet)
            ShowValue(EntryValue());
        FTyping = false;
        return;
    }
    const TDecimal left = repeat ? EntryValue() : FAccumulator;
    const TDecimal x = repeat ? FRepeatOperand : EntryValue();
    const std::string a = FormatNumber(left, FDecimal);
    bool ok = true;
    const TDecimal r = ApplyOp(left, x, op, ok);
    if (!ok) {
        SetError(MsgDivByZero);
        return;
    }
    FRepeatOp = op;
    FRepeatOperand = x;
    FAccumulator = r;
    ShowValue(r);
    FHistoryLine = a + " " + OpSymbol(op) + " " + FormatNumber(x, FDecimal) + " = " + FDisplay;
    FPendingOp = opNone;
    FTyping = false;
    FHasEntry = false;
}

void TCalcEngine::Percent() {
    FHistoryLine.clear();
    if (FError)
        return;
    const TDecimal x = EntryValue();
    const TDecimal r = (FPendingOp == opAdd || FPendingOp == opSubtract)
                           ? Div(Mul(FAccumulator, x), Hundred())
                           : Div(x, Hundred());
    ShowFunctionResult(r, "", x, " % = ");
}

void TCalcEngine::SquareRoot() {
    FHistoryLine.clear();
    if (FError)
        return;
    const TDecimal x = EntryValue();
    if (x < TDecimal()) {
        SetError(MsgInvalid);
        return;
    }
    ShowFunctionResult(InRange(x.Sqrt()), "raiz(", x, ") = ");
}

void TCalcEngine::Square() {
    FHistoryLine.clear();
    if (FError)
        return;
    const TDecimal x = EntryValue();
    ShowFunctionResult(Mul(x, x), "sqr(", x, ") = ");
}

void TCalcEngine::Reciprocal() {
    FHistoryLine.clear();
    if (FError)
        return;
    const TDecimal x = EntryValue();
    if (x.IsZero()) {
        SetError(MsgDivByZero);
        return;
    }
    ShowFunctionResult(Div(TDecimal::FromInt(1), x), "1/(", x, ") = ");
}

void TCalcEngine::ShowFunctionResult(const TDecimal& r, const char* before, const TDecimal& x,
                                     const char* after) {
    // The result stands as a freshly entered operand; the pending operator stays.
    ShowValue(r);
    FTyping = false;
    FHasEntry = true;
    FHistoryLine = before + FormatNumber(x, FDecimal) + after + FDisplay;
}

void TCalcEngine::ShowValue(const TDecimal& value) {
    FDisplay = FormatNumber(value, FDecimal);
    FKept = value;
    FKeptSet = true;
}

void TCalcEngine::ClearEntry() {
    FHistoryLine.clear();
    FError = false;
    FKeptSet = false;
    FDisplay = "0";
    FTyping = false;
    FHasEntry = false;
}

void TCalcEngine::Clear() {
    FHistoryLine.clear();
    FError = false;
    FDisplay = "0";
    FAccumulator = TDecimal();
    FPendingOp = opNone;
    FRepeatOp = opNone;
    FRepeatOperand = TDecimal();
    FKeptSet = false;
    FTyping = false;
    FHasEntry = false;
}

void TCalcEngine::ClearAll() {
    Clear();
    MemoryClear();
}

void TCalcEngine::MemoryClear() {
    FHistoryLine.clear();
    FMemory = TDecimal();
    FMemorySet = false;
}

void TCalcEngine::MemoryRecall() {
    FHistoryLine.clear();
    if (!FMemorySet)
        return;
    ShowValue(FMemory);
    FTyping = false;
    FHasEntry = true;
}

// The memory keys end the entry: the next digit starts a new number.
void TCalcEngine::MemoryStore() {
    FHistoryLine.clear();
    FMemory = EntryValue();
    FMemorySet = true;
    FTyping = false;
}

void TCalcEngine::MemoryAdd() {
    FHistoryLine.clear();
    FMemory = Add(FMemory, EntryValue());
    FMemorySet = true;
    FTyping = false;
}

void TCalcEngine::MemorySubtract() {
    FHistoryLine.clear();
    FMemory = Sub(FMemory, EntryValue());
    FMemorySet = true;
    FTyping = false;
}

void TCalcEngine::SetValue(const TDecimal& value) {
    FHistoryLine.clear();
    FError = false;
    ShowValue(InRange(value));
    FTyping = false;
    FHasEntry = true;
}

TDecimal TCalcEngine::EntryValue() const {
    if (FKeptSet && !FTyping)
        return FKept.IsFinite() ? FKept : TDecimal();
    // A trailing separator ("12.") parses as it stands.
    std::string s = FDisplay;
    if (s.empty() || s == "-")
        s = "0";
    TDecimal value;
    return ParseNumber(s, FDecimal, value) ? value : TDecimal();
}

std::string TCalcEngine::ExpressionText() const {
    if (FPendingOp == opNone)
        return {};
    return FormatNumber(FAccumulator, FDecimal) + " " + OpSymbol(FPendingOp);
}

void TCalcEngine::SetError(const std::string& message) {
    FError = true;
    FKeptSet = false;
    FDisplay = message;
    FPendingOp = opNone;
    FTyping = false;
    FHasEntry = false;
}
