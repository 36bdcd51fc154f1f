// Saving and printing the history lines.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;

// Writes the lines, each followed by CR LF, UTF-8 without BOM, atomically.
// Returns an empty string on success, otherwise the failure's text.
QString WriteHistoryFile(const QString& path, const QStringList& lines);
// Prints the history on an already configured printer. Returns an empty
// string on success, otherwise the failure's text.
QString PrintHistoryLines(QPrinter& printer, const QStringList& lines);
