// The result file of pick mode.
#pragma once

#include <QByteArray>
#include <QString>

// The result file's text: the number with "." and CR LF.
QByteArray ResultFileText(double value);
// Writes the result file atomically; false on any failure (nothing reported).
bool WriteResultFile(const QString& path, double value);
