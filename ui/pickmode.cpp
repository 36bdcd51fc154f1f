#include "ucalcform.h"

// Placeholder; replaced by the real pick mode.
QByteArray ResultFileText(double) { return {}; }
bool WriteResultFile(const QString&, double) { return false; }
void TfrmCalc::SetPickMode(bool on) { FPickMode = on; }
void TfrmCalc::SetInitialValue(double value) { FEngine->SetValue(value); UpdateDisplay(); }
void TfrmCalc::ReturnResult() { close(); }
void TfrmCalc::ReturnResultClick() { ReturnResult(); }
