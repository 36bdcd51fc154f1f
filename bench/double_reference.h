// The calculator engine as it was with binary doubles, kept only as the
// yardstick the decimal engine is measured against.
#pragma once

#include "ucalcengine.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace DoubleReference {

// Display form of a number: 15 significant digits, fixed notation for decimal
// exponents -5..14, scientific otherwise, "Error" for NaN and infinities.
// Never writes a thousands separator and never depends on the C locale.
std::string FormatNumber(double x, std::string_view decimalSeparator = ".");

// Reads a number written with the given decimal separator: an optional sign,
// digits with at most one separator, an optional exponent ("E" or "e", an
// optional sign, digits), nothing else. False for any other text and for a
// value beyond the double range; 1.79769313486232E308, the text FormatNumber
// writes for the largest double, reads as that double. Locale independent.
bool ParseNumber(std::string_view text, std::string_view decimalSeparator, double& value);

// a op b; ok is false (and the result a) for a division by zero.
double ApplyOp(double a, double b, TCalcOp op, bool& ok);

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
    void SetValue(double value);

    double EntryValue() const;
    std::string ExpressionText() const;

    // Read-only views of the state for the window and for tests.
    const std::string& Display() const { return FDisplay; }
    double Accumulator() const { return FAccumulator; }
    TCalcOp PendingOp() const { return FPendingOp; }
    double Memory() const { return FMemory; }
    bool MemorySet() const { return FMemorySet; }
    bool Typing() const { return FTyping; }
    bool HasEntry() const { return FHasEntry; }
    bool Error() const { return FError; }
    TCalcOp RepeatOp() const { return FRepeatOp; }
    double RepeatOperand() const { return FRepeatOperand; }
    const std::string& HistoryLine() const { return FHistoryLine; }
    const std::string& DecimalSeparator() const { return FDecimal; }

private:
    void SetError(const std::string& message);
    // Shows the result of percent or a one-operand function of x and records
    // the line before + x + after + result.
    void ShowFunctionResult(double r, const char* before, double x, const char* after);
    // Characters of the typed number without its sign; the separator counts
    // as one character whatever its length in bytes.
    std::size_t EntryLength() const;

    std::string FDisplay = "0";
    double FAccumulator = 0;
    TCalcOp FPendingOp = opNone;
    double FMemory = 0;
    bool FMemorySet = false;
    bool FTyping = false;
    bool FHasEntry = false;
    bool FError = false;
    TCalcOp FRepeatOp = opNone;
    double FRepeatOperand = 0;
    std::string FHistoryLine;
    std::string FDecimal;
};

} // namespace DoubleReference
