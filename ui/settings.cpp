#include "ucalcform.h"

#include <QCloseEvent>

// Placeholder; replaced by the real settings file.
QRect PlaceOnDesktop(const QRect& saved, const QSize&, const QRect&) { return saved; }
void TfrmCalc::LoadSettings() {}
void TfrmCalc::SaveSettings() {}
void TfrmCalc::RestorePlacement() {}
QRect TfrmCalc::VirtualDesktop() const { return {}; }
void TfrmCalc::FormClose() {}
void TfrmCalc::closeEvent(QCloseEvent* event) { FormClose(); QMainWindow::closeEvent(event); }
