// Pick mode: another program starts the calculator, the user computes a value
// and confirms it, and the value goes back through a result file.
#include "pickmode.h"
#include "savefile.h"
#include "window.h"

#include <QAction>
#include <cmath>

QByteArray ResultFileText(double value) {
    // The error state reads as 0; a value that is not finite has no number text.
    if (!std::isfinite(value))
        value = 0;
    QByteArray text = QByteArray::fromStdString(FormatNumber(value, "."));
    text.append("\r\n");
    return text;
}

bool WriteResultFile(const QString& path, double value) {
    // The caller must find either the whole new line or the file as it was.
    return SaveFileAtomically(path, ResultFileText(value)).isEmpty();
}

void TfrmCalc::SetPickMode(bool on) {
    FPickMode = on;
    if (FAcceptPanel)
        FAcceptPanel->setVisible(on);
    if (FMenuReturnResult)
        FMenuReturnResult->setEnabled(on);
    setWindowTitle(on ? QStringLiteral("Calculadora - seleccionar valor")
                      : QStringLiteral("Calculadora"));
}

void TfrmCalc::SetOutFile(const QString& path) {
    FOutFile = path;
}

void TfrmCalc::SetInitialValue(double value) {
    FEngine->SetValue(value);
    UpdateDisplay();
}

void TfrmCalc::ReturnResult() {
    const double x = FEngine->EntryValue();
    if (!FOutFile.isEmpty())
        WriteResultFile(FOutFile, x);
    close();
}

void TfrmCalc::ReturnResultClick() {
    ReturnResult();
}
