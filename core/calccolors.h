// What the themes and the keypad keys share: the colour type and the colour
// kinds of keys.
#pragma once

#include <QtGlobal>

// 0x00BBGGRR: red in the low byte.
using TColor = quint32;
constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}

// Which of a theme's colour pairs a key wears.
enum TCalcButtonKind : qint32 {
    bkDigit = 0,
    bkOperator = 1,
    bkFunction = 2,
    bkMemory = 3,
    bkClear = 4,
    bkEquals = 5,
};
