#include "ucalcform.h"

#include <QColor>

// Placeholder; replaced by the real themes.
QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
QString ThemeName(int) { return {}; }
TCalcTheme GetTheme(int) { return {}; }
void TfrmCalc::ApplyTheme() {}
void TfrmCalc::ColorButtons(QWidget*) {}
void TfrmCalc::ThemeItemClick(QAction*) {}
