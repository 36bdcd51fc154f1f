// Calculator state machine: number entry, pending operator, repeated equals,
// one-operand functions, memory and the error state, in decimal numbers
// (TDecimal). No Qt.
#pragma once

#include "decimal.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum TCalcOp : std::int32_t {
    opNone = 0,
    opAdd = 1,
    opSubtract = 2,
    opMultiply = 3,
    opDivide = 4,
};

// Numbers keep the range of a binary double: a magnitude above MaxMagnitude
// (the largest double as shown) is an infinity, a nonzero one below
// MinMagnitude (the smallest double) is zero.
const TDecimal& MaxMagnitude(); // 1.79769313486232E308
const TDecimal& MinMagnitude(); // 4.94065645841247E-324
TDecimal InRange(const TDecimal& x);

// Display form of a number: 15 significant digits rounded half away from
// zero, fixed notation for decimal exponents -5..14, scientific otherwise,
// "Error" for NaN and infinities. Never writes a thousands separator and
// never depends on the C locale.
std::string FormatNumber(const TDecimal& x, std::string_view decimalSeparator = ".");

// Reads a number written with the given decimal separator: an optional sign,
// digits with at most one separator, an optional exponent ("E" or "e", an
// optional sign, digits), nothing else. Exact up to 34 significant digits.
// False for any other text and for a nonzero magnitude outside MinMagnitude..
// MaxMagnitude, as a double cannot hold it. Locale independent.
bool ParseNumber(std::string_view text, std::string_view decimalSeparator, TDecimal& value);

// "+", "-", "*", "/" or empty for opNone.
std::string OpSymbol(TCalcOp op);

// a op b within the double's range; ok is false (and the result a) for a
// division by zero.
TDecimal ApplyOp(const TDecimal& a, const TDecimal& b, TCalcOp op, bool& ok);

// Why the engine is in its error state.
enum TCalcError : std::int32_t {
    errNone = 0,
    errDivisionByZero = 1,
    errInvalidInput = 2,
};

// The message the display shows for an error (UTF-8); empty for errNone.
std::string_view ErrorText(TCalcError error);

// What a completed step did.
enum TStepKind : std::int32_t {
    skOperation = 0, // Left Op Operand = Result ("=", or a chained operator)
    skPercent = 1,
    skSquareRoot = 2,
    skSquare = 3,
    skReciprocal = 4,
    skMemoryStore = 5, // Operand is the amount, Result the memory after it
    skMemoryAdd = 6,
    skMemorySubtract = 7,
    skMemoryClear = 8,
};

// One completed step, in exact numbers: what a history line shows and what
// recalling it gives back (Result).
struct TCalcStep {
    TStepKind Kind = skOperation;
    TCalcOp Op = opNone;
    TDecimal Left;
    TDecimal Operand;
    TDecimal Result;
};

// A history line in pieces, so that the window can group the numbers and
// shorten the line without reading its text back.
enum TStepPart : std::int32_t {
    spNumber = 0,
    spOperator = 1, // a piece a shortened line may start with
    spText = 2,
    spEquals = 3, // " = ": from here on the line is never shortened
};
struct TStepPiece {
    TStepPart Part;
    std::string Text;
};

// The line of a step, the only place its form is written: "2 + 3 = 5",
// "10 % = 20", "raíz(9) = 3", "M+ 12.5 (memoria 30.45)", "MC (memoria 0)".
std::vector<TStepPiece> StepPieces(const TCalcStep& step, std::string_view decimalSeparator = ".");
std::string FormatStep(const TCalcStep& step, std::string_view decimalSeparator = ".");

class TCalcEngine {
public:
    // The regional decimal separator comes from the window (UTF-8, may be
    // several bytes); the engine never asks the operating system.
    explicit TCalcEngine(std::string decimalSeparator = ".");

    void InputDigit(int digit);
    void InputDecimal();
    void SetOperator(TCalcOp op);
    void Equals();
    void ToggleSign();
    void Percent();
    void SquareRoot();
    void Square();
    void Reciprocal();
    void ClearEntry();
    void Clear();
    void ClearAll();
    void Backspace();
    void MemoryClear();
    void MemoryRecall();
    void MemoryStore();
    void MemoryAdd();
    void MemorySubtract();
    void SetValue(const TDecimal& value);

    // The typed number, or the exact value behind a shown result (0 for an
    // infinity or NaN, as the text "Error", and for an error message).
    TDecimal EntryValue() const;
    std::string ExpressionText() const;
    // The number as the main display shows it, before digit grouping: the
    // digits being typed, a value in FormatNumber's form, or an error message.
    std::string Display() const;
    bool MemorySet() const { return FMemorySet; }
    TCalcError Error() const { return FError; }
    // An error message, or "Error" for a result out of range.
    bool ShowsError() const;
    // The operator waiting for its right operand, or opNone.
    TCalcOp PendingOperator() const { return FPendingOp; }
    // A right operand was entered (typed, loaded, recalled or computed) since
    // the last operator or "=".
    bool OperandEntered() const { return FHasEntry; }
    // The operation the last command completed; empty when it completed none.
    const std::string& HistoryLine() const { return FHistoryLine; }
    // The same operation as a record; meaningful only while HistoryLine() is
    // not empty.
    const TCalcStep& HistoryStep() const { return FHistoryStep; }
    // Off (the default), only "=", percent and the one-operand functions
    // complete a step. On, a chained operator and the memory keys MS, M+,
    // M- and MC do too.
    void SetRecordEveryStep(bool on) { FRecordEveryStep = on; }
    bool RecordEveryStep() const { return FRecordEveryStep; }

private:
    // What the display shows.
    enum class TShown { Entry, Value, Message };

    // Every command begins with one of these three: it has completed no
    // operation yet, so the history line empties.
    void BeginCommand();
    // A calculation changes nothing in the error state: false there.
    bool BeginCalculation();
    // Typing and operators start from a cleared calculation after an error.
    void BeginEntry();

    void ResetCalculation();
    void SetError(TCalcError error);
    // Shows a typed text, or the "0" that clearing leaves.
    void ShowEntry(std::string text);
    // Shows a computed or loaded value and keeps its digits behind the display.
    void ShowValue(const TDecimal& value);
    // Shows the result of percent or a one-operand function of x and records
    // the step.
    void ShowFunctionResult(const TDecimal& r, TStepKind kind, const TDecimal& x);
    // The step this command completed, and its line.
    void Record(const TCalcStep& step);
    // A memory key's step, when every step is recorded.
    void RecordMemory(TStepKind kind, const TDecimal& amount);
    // Digits of the typed number, without its sign and separator.
    std::size_t EntryDigits() const;

    TShown FShown = TShown::Entry;
    // The typed number: an optional "-", digits, at most one separator.
    std::string FEntry = "0";
    // The value shown, with all its digits: a result, MR, a loaded value.
    TDecimal FShownValue;
    // Left operand of the pending operator.
    TDecimal FAccumulator;
    TCalcOp FPendingOp = opNone;
    TDecimal FMemory;
    bool FMemorySet = false;
    // Digits go on the entry; when false, the next digit starts a new number.
    bool FTyping = false;
    // A right operand was entered since the last operator or "=".
    bool FHasEntry = false;
    TCalcError FError = errNone;
    // The operation a further "=" repeats on the number shown.
    TCalcOp FRepeatOp = opNone;
    TDecimal FRepeatOperand;
    std::string FHistoryLine;
    TCalcStep FHistoryStep;
    bool FRecordEveryStep = false;
    std::string FDecimal;
};
