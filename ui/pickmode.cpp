// Pick mode: another program starts the calculator, the user computes a value
// and confirms it, and the window hands the value to the run.
#include "window.h"

#include <QAction>

void TfrmCalc::SetPickMode(bool on) {
    FPickMode = on;
    FAcceptPanel->setVisible(on);
    FMenuReturnResult->setEnabled(on);
    setWindowTitle(on ? QStringLiteral("Calculadora - seleccionar valor")
                      : QStringLiteral("Calculadora"));
}

void TfrmCalc::SetInitialValue(const TDecimal& value) {
    FEngine->SetValue(value);
    UpdateDisplay();
}

void TfrmCalc::ReturnResult() {
    // Confirmed again while the first value is being handed over: the run
    // writes it while the window goes on answering.
    if (FReturningResult)
        return;
    FReturningResult = true;
    // Where the value goes, and what a failure means, is the run's to say.
    if (OnResult)
        OnResult(FEngine->EntryValue());
    FReturningResult = false;
    close();
}

void TfrmCalc::ReturnResultClick() {
    ReturnResult();
}
