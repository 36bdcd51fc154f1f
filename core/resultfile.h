// The result file of pick mode: the value the user confirms, for the program
// that started the calculator.
#pragma once

#include "decimal.h"

#include <QByteArray>
#include <QString>

// The result file's text: the number with "." and CR LF.
QByteArray ResultFileText(const TDecimal& value);
