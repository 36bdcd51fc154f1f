// Pick mode: another program starts the calculator, the user computes a value
// and confirms it, and the value goes back through a result file.
#include "pickmode.h"
#include "savefile.h"
#include "window.h"

#include <QAction>

QByteArray ResultFileText(const TDecimal& value) {
    // The error state reads as 0; a value that is not finite has no number text.
    QByteArray text =
        QByteArray::fromStdString(FormatNumber(value.IsFinite() ? value : TDecimal(), "."));
    text.append("\r\n");
    return text;
}

TSaveResult WriteResultFile(const QString& path, const TDecimal& value) {
    // The caller must find either the whole new line or the file as it was.
    return SaveWholeFile(path, ResultFileText(value));
}

void TfrmCalc::SetPickMode(bool on) {
    FPickMode = on;
    FAcceptPanel->setVisible(on);
    FMenuReturnResult->setEnabled(on);
    setWindowTitle(on ? QStringLiteral("Calculadora - seleccionar valor")
                      : QStringLiteral("Calculadora"));
}

void TfrmCalc::SetOutFile(const QString& path) {
    FOutFile = path;
}

void TfrmCalc::SetInitialValue(const TDecimal& value) {
    FEngine->SetValue(value);
    UpdateDisplay();
}

void TfrmCalc::ReturnResult() {
    const TDecimal x = FEngine->EntryValue();
    // No message: the caller learns of a failure from the exit code.
    if (!FOutFile.isEmpty() && !WriteResultFile(FOutFile, x))
        FResultNotWritten = true;
    close();
}

int TfrmCalc::ExitCode() const {
    return FResultNotWritten ? 2 : 0;
}

void TfrmCalc::ReturnResultClick() {
    ReturnResult();
}
