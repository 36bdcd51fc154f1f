// The result file of pick mode.
#pragma once

#include "savefile.h"

#include <QByteArray>
#include <QString>

// The result file's text: the number with "." and CR LF.
QByteArray ResultFileText(double value);
// Writes the result file (see SaveWholeFile).
TSaveResult WriteResultFile(const QString& path, double value);
