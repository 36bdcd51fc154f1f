// The colour themes.
#pragma once

#include "calccolors.h"

#include <QString>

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

inline constexpr int ThemeCount = 6;

QString ThemeName(int index);
TCalcTheme GetTheme(int index);
// A theme whose window is dark: the parts it does not colour itself (menu
// bar, push buttons, scroll bars) would stand out light in it.
bool IsDarkTheme(const TCalcTheme& theme);

// A key's face and caption colours in a theme.
struct TKeyColors {
    TColor Face = 0;
    TColor Text = 0;
};
// The colours a key of the given kind (TCalcButtonKind) wears; a kind
// outside the known ones wears the digits'.
TKeyColors KeyColors(const TCalcTheme& theme, qint32 kind);
