// Command line of the calculator and the start-up steps that follow from it.
#pragma once

#include "numbertext.h"
#include "window.h"

#include <QString>
#include <QStringList>
#include <memory>

// args holds the process's parameters; parameter 0, the program's own path,
// is never examined.

// True when some parameter equals name, ASCII letters compared without case.
bool HasParam(const QStringList& args, const QString& name);
// True when some parameter begins with prefix (case-sensitive); value gets the
// rest of the first such parameter. False with value empty otherwise.
bool GetParamValue(const QStringList& args, const QString& prefix, QString& value);
// The "--value=" text as a number under the given regional separators: blanks
// at both ends, an optional sign, digits with at most one decimal separator,
// an optional exponent. Thousands separators and a foreign "." are refused.
bool ParseStartValue(const QString& text, TDecimal& value, const TNumberFormat& format);

// The parameters as the user passed them (on Unix, bytes that are not UTF-8
// as in DecodeNativePath).
QStringList ProcessArguments(int argc, char** argv);

// Carries the command line into a freshly built window: result file, pick
// mode, start value.
void ApplyCommandLine(TfrmCalc& form, const QStringList& args);
// Creates the main window and applies the command line. The window is not
// shown. iniPath empty: the settings file beside the executable.
std::unique_ptr<TfrmCalc> StartCalculator(const QStringList& args,
                                          const QString& iniPath = QString());
