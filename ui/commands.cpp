#include "ucalcform.h"

// Placeholder; replaced by the real command road.
void TfrmCalc::ExecuteCommand(int) { AfterCommand(); }
void TfrmCalc::AfterCommand() { UpdateDisplay(); }
void TfrmCalc::UpdateDisplay() {}
void TfrmCalc::KeypadButtonClick(TCalcButton* sender) { ExecuteCommand(sender->FCommand); }
bool TfrmCalc::FormKeyDown(int, Qt::KeyboardModifiers) { return false; }
bool TfrmCalc::FormKeyPress(const QString&, Qt::KeyboardModifiers) { return false; }
bool TfrmCalc::eventFilter(QObject* watched, QEvent* event) {
    return QMainWindow::eventFilter(watched, event);
}
void TfrmCalc::CopyClick() {}
void TfrmCalc::PasteClick() {}
