// Printing the history: the only code that needs Qt's print support. It is
// built into a module of its own that the window loads on the first print,
// so the program does not map that library at every start.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QPrinter;
class QWidget;

// Prints the history on an already configured printer. Returns an empty
// string on success, otherwise the failure's text. With a progressParent, a
// print that takes noticeable time shows a window-modal progress dialog whose
// cancel button aborts the job (empty result too: the user chose it).
QString PrintHistoryLines(QPrinter& printer, const QStringList& lines,
                          QWidget* progressParent = nullptr);

// The module's entry point: asks for the printer with the print dialog over
// parent, then prints. Returns false with the failure's text in *error;
// true when printed or when the user cancelled the dialog.
extern "C" Q_DECL_EXPORT bool CalcPrintHistory(QWidget* parent, const QStringList& lines,
                                               QString* error);

using TPrintHistoryEntry = decltype(&CalcPrintHistory);
// The name the window resolves in the module.
inline constexpr char PrintHistoryEntryName[] = "CalcPrintHistory";
