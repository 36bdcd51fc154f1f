/*
 * Runs a calculator that computes as keys are pressed, left to right and without precedence.
 * Digits build a text entry; an operator moves the number into the accumulator and waits for the
 * second operand; "=" or the next operator then computes through ApplyOp. FShown tells whether the
 * display stands for the typed text, a computed value or an error message, and EntryValue turns
 * any of the three into an operand. Every command first empties the history line, so afterwards it
 * holds just what that command recorded. Results pass through InRange, and FormatNumber and
 * ParseNumber convert between numbers and text.
 */
#include "ucalcengine.h"

#include <charconv>
#include <iterator>
#include <utility>

namespace {

// Digits a typed number may hold: as many as a result shows, so that what is
// typed is what the history and the result file give back.
constexpr std::size_t MaxEntryDigits = 15;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// An empty separator would match at any position in ParseNumber and vanish from the output of
// FormatNumber, so a point stands in for it.
std::string_view OrPoint(std::string_view separator) {
    return separator.empty() ? std::string_view(".") : separator;
}

// The size test comes first because the subtraction would wrap around when tail is longer than s.
bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Significant digits handed to the library: beyond 34 only the rounding
// matters, and a last "1" stands for any nonzero digits cut off.
constexpr std::size_t KeptDigits = 40;

// These four bring each result back into the calculator's range, which is much narrower than that
// of decimal128.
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

// Both limits have 15 digits, as many as FormatNumber shows, so a number at the edge can be shown
// and read back. ParseNumber repeats their digits and exponents in its own edge checks; change
// them together.
const TDecimal& MaxMagnitude() {
    static const TDecimal value = TDecimal::FromString("1.79769313486232E308");
    return value;
}

const TDecimal& MinMagnitude() {
    static const TDecimal value = TDecimal::FromString("4.94065645841247E-324");
    return value;
}

// Too large becomes an infinity and too small a zero, both keeping the sign; the limits themselves
// are in range. So 1E200 * 1E200 ends as infinity, shown as "Error", and 1E-200 * 1E-200 as 0.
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
    // Rounded takes no zero, and a -0 must show without its sign.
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
    // With 14 as the top, the integer part has at most the 15 digits that are known; 1E15 is
    // written as "1E15".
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
            // For 0.00012 the exponent is -4, so three zeros stand between the separator and "12".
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

// Reads the whole text or fails, leaving value untouched on failure. "12." and ".5" are numbers; a
// lone sign, a lone separator, a second separator or anything left over is not. Numbers outside
// the range of MinMagnitude to MaxMagnitude are refused rather than turned into 0 or infinity.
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
            // Leading zeros are not stored, but after the separator each one moves the first
            // significant digit down: "0.0012" ends with digits "12" and leading -3.
            if (digits.empty() && c == '0') {
                if (separatorSeen)
                    --leading;
                continue;
            }
            // Counted even when the digit itself is no longer kept, so a long integer keeps its
            // size.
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
            // Stops growing once the cap is reached, which keeps the multiplication from
            // overflowing; the remaining digits are still consumed.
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

    // Zero has no first digit to place, so its exponent is ignored and "0E999" is valid.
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
    // The extra digit keeps a number just above a tie from being rounded as an exact tie.
    if (sticky)
        digits += '1';
    // Text comparison needs this: "1797693134862320" would otherwise sort after the limit it
    // equals. The first digit is not zero, so the loop ends.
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
    // The digits are written as an integer, so the exponent is that of the last one: "12.5" has
    // digits "125" and adjusted 1, giving 1 - 3 + 1 = -1 and "125E-1".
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

// ok turns false for a zero divisor, 0 / 0 included. Overflow leaves it true and comes back as an
// infinity.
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

// A value beyond the table gives an empty text. The view points to static text and stays valid.
std::string_view ErrorText(TCalcError error) {
    // The display's message for each kind of error, in the order of TCalcError.
    static constexpr std::string_view Texts[] = {
        "",
        "Error: división entre 0",
        "Error: función no válida",
    };
    const auto i = static_cast<std::size_t>(error);
    return i < std::size(Texts) ? Texts[i] : std::string_view();
}

// Splits a step into typed pieces that read as one line when joined. Memory steps use Operand for
// the amount and Result for the memory afterwards, as in "M+ 5 (memoria 12)"; Left matters for
// skOperation alone.
std::vector<TStepPiece> StepPieces(const TCalcStep& step, std::string_view decimalSeparator) {
    auto number = [&](const TDecimal& x) {
        return TStepPiece{spNumber, FormatNumber(x, decimalSeparator)};
    };
    const TStepPiece equals{spEquals, " = "};
    auto function = [&](const char* name) {
        return std::vector<TStepPiece>{
            {spText, name}, number(step.Operand), {spText, ")"}, equals, number(step.Result)};
    };
    auto memory = [&](const char* key) {
        return std::vector<TStepPiece>{{spText, std::string(key) + " "},
                                       number(step.Operand),
                                       {spText, " (memoria "},
                                       number(step.Result),
                                       {spText, ")"}};
    };
    switch (step.Kind) {
    case skOperation:
        return {number(step.Left),
                {spOperator, " " + OpSymbol(step.Op) + " "},
                number(step.Operand),
                equals,
                number(step.Result)};
    case skPercent:
        return {number(step.Operand), {spOperator, " %"}, equals, number(step.Result)};
    case skSquareRoot:
        return function("raíz(");
    case skSquare:
        return function("sqr(");
    case skReciprocal:
        return function("1/(");
    case skMemoryStore:
        return memory("MS");
    case skMemoryAdd:
        return memory("M+");
    case skMemorySubtract:
        return memory("M-");
    case skMemoryClear:
        return {{spText, "MC (memoria "}, number(step.Result), {spText, ")"}};
    }
    return {};
}

std::string FormatStep(const TCalcStep& step, std::string_view decimalSeparator) {
    std::string line;
    for (const TStepPiece& piece : StepPieces(step, decimalSeparator))
        line += piece.Text;
    return line;
}

// FDecimal must not be empty: Backspace would find it at the end of any entry and remove nothing.
TCalcEngine::TCalcEngine(std::string decimalSeparator)
    : FDecimal(decimalSeparator.empty() ? std::string(".") : std::move(decimalSeparator)) {}

void TCalcEngine::BeginCommand() {
    FHistoryLine.clear();
}

// False in the error state, where the calculating commands then do nothing.
bool TCalcEngine::BeginCalculation() {
    BeginCommand();
    return FError == errNone;
}

// Unlike BeginCalculation, leaves the error state by starting a fresh calculation; the memory
// stays.
void TCalcEngine::BeginEntry() {
    BeginCommand();
    if (FError != errNone)
        ResetCalculation();
}

std::size_t TCalcEngine::EntryDigits() const {
    std::size_t digits = 0;
    for (const char c : FEntry)
        digits += IsDigit(c) ? 1 : 0;
    return digits;
}

// The first digit after a result or an operator starts a new entry. Digits past MaxEntryDigits are
// dropped without a message.
void TCalcEngine::InputDigit(int digit) {
    if (digit < 0 || digit > 9) {
        // No digit key: a command that does nothing.
        BeginCommand();
        return;
    }
    BeginEntry();
    if (!FTyping) {
        ShowEntry({});
        FTyping = true;
    }
    // Keeps a number from starting with several zeros. "-0" arises when "0." gets a sign and then
    // loses its separator to Backspace.
    if (digit == 0 && (FEntry.empty() || FEntry == "0" || FEntry == "-0")) {
        if (FEntry.empty())
            FEntry = "0";
    } else {
        // The digit replaces a lone zero; the sign of "-0" stays.
        if (FEntry == "0")
            FEntry.clear();
        else if (FEntry == "-0")
            FEntry = "-";
        if (EntryDigits() < MaxEntryDigits)
            FEntry += static_cast<char>('0' + digit);
    }
    // Tells SetOperator that there is a second operand to compute with, not just an operator to
    // replace.
    FHasEntry = true;
}

void TCalcEngine::InputDecimal() {
    BeginEntry();
    if (!FTyping) {
        ShowEntry("0");
        FTyping = true;
    }
    if (FEntry.empty())
        FEntry = "0";
    if (FEntry.find(FDecimal) == std::string::npos)
        FEntry += FDecimal;
    FHasEntry = true;
}

void TCalcEngine::Backspace() {
    BeginCommand();
    if (FError != errNone) {
        ResetCalculation();
        return;
    }
    // A result cannot be edited.
    if (!FTyping)
        return;
    // The separator may be longer than one char, so it goes as a whole.
    if (EndsWith(FEntry, FDecimal)) {
        FEntry.resize(FEntry.size() - FDecimal.size());
    } else if (!FEntry.empty()) {
        // Apart from the separator, an entry is ASCII digits and a sign.
        FEntry.pop_back();
    }
    // Nothing is left to edit, so the entry no longer counts as an operand and a following
    // operator replaces the pending one.
    if (FEntry.empty() || FEntry == "-") {
        FEntry = "0";
        FTyping = false;
        FHasEntry = false;
    }
}

void TCalcEngine::ToggleSign() {
    if (!BeginCalculation())
        return;
    if (FShown == TShown::Value) {
        // Zero and an overflowed result have no sign to change.
        if (!FShownValue.IsZero() && FShownValue.IsFinite())
            FShownValue = -FShownValue;
        return;
    }
    // A plain "0" takes no sign, but "0." does, so that "-0.5" can be reached by changing the sign
    // halfway.
    if (FEntry.empty() || FEntry == "0")
        return;
    if (FEntry.front() == '-')
        FEntry.erase(0, 1);
    else
        FEntry.insert(0, 1, '-');
}

// With an operator pending and an operand entered, computes first: in 2 + 3 * 4 the "*" puts 5
// into the accumulator, and "=" gives 20. With no operand entered it just replaces the operator,
// and with none pending the shown number becomes the left operand.
void TCalcEngine::SetOperator(TCalcOp op) {
    BeginEntry();
    const TDecimal x = EntryValue();
    if (FPendingOp != opNone && FHasEntry) {
        bool ok = true;
        const TDecimal r = ApplyOp(FAccumulator, x, FPendingOp, ok);
        if (!ok) {
            SetError(errDivisionByZero);
            return;
        }
        if (FRecordEveryStep)
            Record({skOperation, FPendingOp, FAccumulator, x, r});
        FAccumulator = r;
        ShowValue(r);
    } else if (FPendingOp == opNone) {
        FAccumulator = x;
    }
    FPendingOp = op;
    FTyping = false;
    FHasEntry = false;
    // Otherwise, after an error has dropped the pending operator and ClearEntry has lifted the
    // error, "=" would repeat an operation from an earlier calculation.
    FRepeatOp = opNone;
}

// Without a second operand the shown number serves as one: 5 + = gives 10.
void TCalcEngine::Equals() {
    if (!BeginCalculation())
        return;
    // "=" after "=" repeats the last operation on the number shown: the last
    // result, or what was typed, loaded or changed since.
    const bool repeat = FPendingOp == opNone;
    const TCalcOp op = repeat ? FRepeatOp : FPendingOp;
    if (op == opNone) {
        // Nothing to compute, but the entry ends: the next digit starts a new
        // number, and "12." shows as 12.
        if (FShown != TShown::Value)
            ShowValue(EntryValue());
        FTyping = false;
        return;
    }
    // After 5 + 3 = the shown 8 becomes the left side and the kept 3 the right, so another "="
    // gives 11. Both are copied here, before ShowValue replaces the number shown.
    const TDecimal left = repeat ? EntryValue() : FAccumulator;
    const TDecimal x = repeat ? FRepeatOperand : EntryValue();
    bool ok = true;
    const TDecimal r = ApplyOp(left, x, op, ok);
    if (!ok) {
        SetError(errDivisionByZero);
        return;
    }
    FRepeatOp = op;
    FRepeatOperand = x;
    FAccumulator = r;
    ShowValue(r);
    Record({skOperation, op, left, x, r});
    FPendingOp = opNone;
    FTyping = false;
    FHasEntry = false;
}

// After "+" or "-" the percentage is taken of the accumulator: 200 + 5 % shows 10, and "=" then
// gives 210. Otherwise x is just divided by 100, so 200 * 5 % shows 0.05 and "=" gives 10.
void TCalcEngine::Percent() {
    if (!BeginCalculation())
        return;
    const TDecimal x = EntryValue();
    const TDecimal r = (FPendingOp == opAdd || FPendingOp == opSubtract)
                           ? Div(Mul(FAccumulator, x), Hundred())
                           : Div(x, Hundred());
    ShowFunctionResult(r, skPercent, x);
}

void TCalcEngine::SquareRoot() {
    if (!BeginCalculation())
        return;
    const TDecimal x = EntryValue();
    // Compared by value, so -0 passes and its root shows as 0.
    if (x < TDecimal()) {
        SetError(errInvalidInput);
        return;
    }
    ShowFunctionResult(InRange(x.Sqrt()), skSquareRoot, x);
}

void TCalcEngine::Square() {
    if (!BeginCalculation())
        return;
    const TDecimal x = EntryValue();
    ShowFunctionResult(Mul(x, x), skSquare, x);
}

void TCalcEngine::Reciprocal() {
    if (!BeginCalculation())
        return;
    const TDecimal x = EntryValue();
    if (x.IsZero()) {
        SetError(errDivisionByZero);
        return;
    }
    ShowFunctionResult(Div(TDecimal::FromInt(1), x), skReciprocal, x);
}

void TCalcEngine::ShowFunctionResult(const TDecimal& r, TStepKind kind, const TDecimal& x) {
    // The result stands as a freshly entered operand; the pending operator stays.
    ShowValue(r);
    FTyping = false;
    // Makes the result count as an operand: in 2 + 9 followed by the root, "=" computes 2 + 3.
    FHasEntry = true;
    Record({kind, opNone, TDecimal(), x, r});
}

void TCalcEngine::Record(const TCalcStep& step) {
    FHistoryStep = step;
    FHistoryLine = FormatStep(step, FDecimal);
}

// Call it after FMemory has changed, since the step takes its result from there.
void TCalcEngine::RecordMemory(TStepKind kind, const TDecimal& amount) {
    if (FRecordEveryStep)
        Record({kind, opNone, TDecimal(), amount, FMemory});
}

// Neither this nor ShowValue touches FTyping or FHasEntry; callers set those where needed.
void TCalcEngine::ShowEntry(std::string text) {
    FShown = TShown::Entry;
    FEntry = std::move(text);
}

void TCalcEngine::ShowValue(const TDecimal& value) {
    FShown = TShown::Value;
    FShownValue = value;
}

// Keeps the accumulator and the pending operator, so 5 + 3, then this, then 4 = gives 9. It also
// ends an error, but SetError has already dropped the operator.
void TCalcEngine::ClearEntry() {
    BeginCommand();
    FError = errNone;
    ShowEntry("0");
    FTyping = false;
    FHasEntry = false;
}

void TCalcEngine::Clear() {
    BeginCommand();
    ResetCalculation();
}

void TCalcEngine::ClearAll() {
    BeginCommand();
    ResetCalculation();
    FMemory = TDecimal();
    FMemorySet = false;
}

// Leaves the memory alone; ClearAll resets that itself.
void TCalcEngine::ResetCalculation() {
    FError = errNone;
    ShowEntry("0");
    FAccumulator = TDecimal();
    FPendingOp = opNone;
    FRepeatOp = opNone;
    FRepeatOperand = TDecimal();
    FTyping = false;
    FHasEntry = false;
}

// The entry and FTyping are untouched, so a number being typed can go on.
void TCalcEngine::MemoryClear() {
    BeginCommand();
    FMemory = TDecimal();
    FMemorySet = false;
    RecordMemory(skMemoryClear, TDecimal());
}

// FMemorySet tells a stored 0, which is recalled, from an empty memory, which changes nothing on
// the display.
void TCalcEngine::MemoryRecall() {
    BeginCommand();
    // Also in the error state, which stays.
    if (!FMemorySet)
        return;
    ShowValue(FMemory);
    FTyping = false;
    FHasEntry = true;
}

// The memory keys end the entry: the next digit starts a new number. In the
// error state they read 0 and the error stays.
void TCalcEngine::MemoryStore() {
    BeginCommand();
    const TDecimal amount = EntryValue();
    FMemory = amount;
    FMemorySet = true;
    FTyping = false;
    RecordMemory(skMemoryStore, amount);
}

// An empty memory holds 0, so the first amount is simply stored.
void TCalcEngine::MemoryAdd() {
    BeginCommand();
    const TDecimal amount = EntryValue();
    FMemory = Add(FMemory, amount);
    FMemorySet = true;
    FTyping = false;
    RecordMemory(skMemoryAdd, amount);
}

void TCalcEngine::MemorySubtract() {
    BeginCommand();
    const TDecimal amount = EntryValue();
    FMemory = Sub(FMemory, amount);
    FMemorySet = true;
    FTyping = false;
    RecordMemory(skMemorySubtract, amount);
}

// The value counts as an entered operand and a pending operator stays, so after 5 + a loaded 3
// gives 8 on "=".
void TCalcEngine::SetValue(const TDecimal& value) {
    BeginCommand();
    FError = errNone;
    ShowValue(InRange(value));
    FTyping = false;
    FHasEntry = true;
}

// An error message or an overflowed result reads as 0. A value keeps its full precision, not the
// 15 digits shown: 1 / 3 * 3 holds 34 nines after the point and still displays 1.
TDecimal TCalcEngine::EntryValue() const {
    switch (FShown) {
    case TShown::Value:
        return FShownValue.IsFinite() ? FShownValue : TDecimal();
    case TShown::Message:
        return TDecimal();
    case TShown::Entry:
        break;
    }
    // A trailing separator ("12.") reads as it stands; "-" alone reads as 0.
    TDecimal value;
    return ParseNumber(FEntry, FDecimal, value) ? value : TDecimal();
}

// A typed entry appears exactly as typed, so "12." keeps its separator until the entry ends.
std::string TCalcEngine::Display() const {
    switch (FShown) {
    case TShown::Value:
        return FormatNumber(FShownValue, FDecimal);
    case TShown::Message:
        return std::string(ErrorText(FError));
    case TShown::Entry:
        break;
    }
    return FEntry;
}

// An overflowed result shows "Error" while FError stays errNone, so both cases are tested.
bool TCalcEngine::ShowsError() const {
    return FShown == TShown::Message || (FShown == TShown::Value && !FShownValue.IsFinite());
}

std::string TCalcEngine::ExpressionText() const {
    if (FPendingOp == opNone)
        return {};
    return FormatNumber(FAccumulator, FDecimal) + " " + OpSymbol(FPendingOp);
}

// The accumulator and the memory stay, but the failed operation cannot go on once the error is
// lifted.
void TCalcEngine::SetError(TCalcError error) {
    FError = error;
    FShown = TShown::Message;
    FPendingOp = opNone;
    FTyping = false;
    FHasEntry = false;
}
