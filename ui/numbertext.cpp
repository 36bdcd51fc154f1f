/*
 * Passes number text through unchanged with no grouping, gives a default format for both the
 * system and the current one, ignores overrides, and reports every parse as failed without
 * touching the output value.
 */
#include "ucalcform.h"

// Placeholder; replaced by the real number text.
TNumberFormat TNumberFormat::System() { return {}; }
TNumberFormat TNumberFormat::Current() { return System(); }
void TNumberFormat::SetOverride(std::optional<TNumberFormat>) {}
QString GroupThousands(const QString& s) { return s; }
QString GroupThousands(const QString& s, const TNumberFormat&) { return s; }
QString GroupNumbersInText(const QString& line) { return line; }
QString GroupNumbersInText(const QString& line, const TNumberFormat&) { return line; }
bool TryParseNumber(const QString&, double&) { return false; }
bool TryParseNumber(const QString&, double&, const TNumberFormat&) { return false; }
