// The command line of the calculator: what its parameters ask of a run.
#pragma once

#include "numbertext.h"

#include <QString>
#include <QStringList>
#include <optional>

// args holds the process's parameters; parameter 0, the program's own path,
// is never examined.

// True when some parameter equals name, ASCII letters compared without case.
bool HasParam(const QStringList& args, const QString& name);
// True when some parameter begins with prefix (case-sensitive); value gets the
// rest of the first such parameter. False with value empty otherwise.
bool GetParamValue(const QStringList& args, const QString& prefix, QString& value);

// The parameters as the user passed them (on Unix, bytes that are not UTF-8
// as in DecodeNativePath).
QStringList ProcessArguments(int argc, char** argv);

// What the parameters ask for.
struct TCommandLine {
    // "--pick" or "-p".
    bool Pick = false;
    // The first "--out=": the result file, kept also outside pick mode.
    QString OutFile;
    // The first "--value=", when it reads as a number (see ParseStartValue).
    std::optional<TDecimal> StartValue;
};
// Reads the parameters, the start value under the given regional separators.
TCommandLine ReadCommandLine(const QStringList& args, const TNumberFormat& format);
