#include "ucalcform.h"

// Placeholder; replaced by the real keypad.
TCalcButton::TCalcButton(QWidget* parent) : QFrame(parent) {}
void TCalcButton::SetCaption(const QString& caption) { FCaption = caption; }
void TCalcButton::SetColors(TColor face, TColor text) { FFace = face; FText = text; }
bool TCalcButton::Lowered() const { return frameShadow() == QFrame::Sunken; }
void TCalcButton::SetLowered(bool lowered) { setFrameShadow(lowered ? QFrame::Sunken : QFrame::Raised); }
void TCalcButton::paintEvent(QPaintEvent* event) { QFrame::paintEvent(event); }
void TCalcButton::mousePressEvent(QMouseEvent* event) { QFrame::mousePressEvent(event); }
void TCalcButton::mouseReleaseEvent(QMouseEvent* event) { QFrame::mouseReleaseEvent(event); }
QWidget* TfrmCalc::AddKeypadRow(int) { return nullptr; }
TCalcButton* TfrmCalc::AddCalcButton(QWidget*, const QString&, int, int, const QString&) { return nullptr; }
void TfrmCalc::RebuildLastRow() {}
void TfrmCalc::BuildKeypadRows() {}
void TfrmCalc::CalcButtonMouseDown(TCalcButton*, Qt::MouseButton) {}
void TfrmCalc::CalcButtonMouseUp(TCalcButton*, Qt::MouseButton) {}
