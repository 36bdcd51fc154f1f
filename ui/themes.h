// The colour themes and the colour type they are written in.
#pragma once

#include <QString>
#include <QtGlobal>

class QColor;

// 0x00BBGGRR: red in the low byte.
using TColor = quint32;
constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
QColor ToQColor(TColor c);

struct TCalcTheme {
    QString Name;
    TColor FormBg = 0;
    TColor DisplayBg = 0;
    TColor DisplayText = 0;
    TColor DisplayInfoText = 0;
    TColor DigitBg = 0;
    TColor DigitText = 0;
    TColor OperatorBg = 0;
    TColor OperatorText = 0;
    TColor FunctionBg = 0;
    TColor FunctionText = 0;
    TColor MemoryBg = 0;
    TColor MemoryText = 0;
    TColor ClearBg = 0;
    TColor ClearText = 0;
    TColor EqualsBg = 0;
    TColor EqualsText = 0;
    TColor HistoryBg = 0;
    TColor HistoryText = 0;
};

QString ThemeName(int index);
TCalcTheme GetTheme(int index);
