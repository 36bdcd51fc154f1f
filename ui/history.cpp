#include "ucalcform.h"
#include "historymodel.h"

// Placeholder; replaced by the real history panel.
QString WriteHistoryFile(const QString&, const QStringList&) { return QStringLiteral("not built"); }
QString PrintHistoryLines(QPrinter&, const QStringList&) { return QStringLiteral("not built"); }
void TfrmCalc::AddHistory(const QString& line) { FHistoryModel->Append(line); }
void TfrmCalc::HistoryListDoubleClick() {}
void TfrmCalc::ClearHistoryClick() { FHistoryModel->Clear(); }
void TfrmCalc::SaveHistoryClick() {}
void TfrmCalc::PrintHistoryClick() {}
void TfrmCalc::SyncHistoryFont() {}
void TfrmCalc::FontBiggerClick() {}
void TfrmCalc::FontSmallerClick() {}
void TfrmCalc::FontSizeClick(QAction*) {}
QStringList TfrmCalc::HistoryLines() const { return FHistoryModel->Lines(); }
