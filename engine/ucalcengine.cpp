#include "ucalcengine.h"

// Placeholder implementation; replaced by the real engine.
std::string FormatNumber(double, std::string_view) { return "0"; }
std::string OpSymbol(TCalcOp) { return {}; }
double ApplyOp(double a, double, TCalcOp, bool& ok) { ok = true; return a; }
TCalcEngine::TCalcEngine(std::string decimalSeparator) : FDecimal(std::move(decimalSeparator)) {}
void TCalcEngine::InputDigit(int) {}
void TCalcEngine::InputDecimal() {}
void TCalcEngine::SetOperator(TCalcOp) {}
void TCalcEngine::Equals() {}
void TCalcEngine::ToggleSign() {}
void TCalcEngine::Percent() {}
void TCalcEngine::SquareRoot() {}
void TCalcEngine::Square() {}
void TCalcEngine::Reciprocal() {}
void TCalcEngine::ClearEntry() {}
void TCalcEngine::Clear() {}
void TCalcEngine::ClearAll() {}
void TCalcEngine::Backspace() {}
void TCalcEngine::MemoryClear() {}
void TCalcEngine::MemoryRecall() {}
void TCalcEngine::MemoryStore() {}
void TCalcEngine::MemoryAdd() {}
void TCalcEngine::MemorySubtract() {}
void TCalcEngine::SetValue(double) {}
double TCalcEngine::EntryValue() const { return 0; }
std::string TCalcEngine::ExpressionText() const { return {}; }
void TCalcEngine::SetError(const std::string& message) { FDisplay = message; FError = true; }
