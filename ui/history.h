// Saving and printing the history lines.
#pragma once

#include "savefile.h"

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// Writes the lines, each followed by CR LF, UTF-8 without BOM (see SaveWholeFile).
TSaveResult WriteHistoryFile(const QString& path, const QStringList& lines);
// Prints the history on an already configured printer. Returns an empty
// string on success, otherwise the failure's text. With a progressParent, a
// print that takes noticeable time shows a window-modal progress dialog whose
// cancel button aborts the job (empty result too: the user chose it).
QString PrintHistoryLines(QPrinter& printer, const QStringList& lines,
                          QWidget* progressParent = nullptr);
