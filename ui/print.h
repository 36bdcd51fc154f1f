// Printing the history: the only code that needs Qt's print support.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// Prints the history on an already configured printer. Returns an empty
// string on success, otherwise the failure's text. With a progressParent, a
// print that takes noticeable time shows a window-modal progress dialog whose
// cancel button aborts the job (empty result too: the user chose it).
QString PrintHistoryLines(QPrinter& printer, const QStringList& lines,
                          QWidget* progressParent = nullptr);

// Asks for the printer with the print dialog over parent, then prints.
// Returns the failure's text; empty when printed or when the user cancelled.
QString PrintHistory(QWidget* parent, const QStringList& lines);
