// Pick mode: another program starts the calculator, the user computes a value
// and confirms it, and the window hands the value to the run.
#include "commandcodes.h"
#include "window.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>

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
    // The caller must get the amount the cashier meant, never a stand-in for
    // an error or the operand of an unfinished operation.
    if (!FEngine->ShowsError() && FEngine->PendingOperator() != opNone) {
        if (!FEngine->OperandEntered()) {
            ShowNotice(QStringLiteral("Complete la operación antes de devolver el resultado"));
            return;
        }
        ExecuteCommand(cmdEquals);
    }
    if (FEngine->ShowsError()) {
        ShowNotice(QStringLiteral("Corrija el error antes de devolver el resultado"));
        return;
    }
    FReturningResult = true;
    const TDecimal value = FEngine->EntryValue();
    // Where the value goes is the run's to say; the user decides whether a
    // failed write is tried again.
    while (OnResult) {
        const TSaveResult handed = OnResult(value);
        if (handed.Ok() || !AskRetryResult(handed.Error()))
            break;
    }
    FReturningResult = false;
    close();
}

bool TfrmCalc::AskRetryResult(const QString& problem) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Calculadora"), problem,
                    QMessageBox::NoButton, this);
    QPushButton* retry = box.addButton(QStringLiteral("Reintentar"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(retry);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == retry;
}

void TfrmCalc::ReturnResultClick() {
    ReturnResult();
}
