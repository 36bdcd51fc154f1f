// The six colour themes and which colours each kind of key wears.
#include "themes.h"

namespace {

// One palette per theme; the index is the theme's number in the settings file.
const TCalcTheme Themes[ThemeCount] = {
    {
        .Name = QStringLiteral("Sistema"),
        .FormBg = RGBColor(240, 240, 240),
        .DisplayBg = RGBColor(255, 255, 255),
        .DisplayText = RGBColor(10, 10, 10),
        .DisplayInfoText = RGBColor(128, 128, 128),
        .DigitBg = RGBColor(250, 250, 250),
        .DigitText = RGBColor(10, 10, 10),
        .OperatorBg = RGBColor(225, 225, 232),
        .OperatorText = RGBColor(10, 10, 10),
        .FunctionBg = RGBColor(238, 238, 238),
        .FunctionText = RGBColor(20, 20, 20),
        .MemoryBg = RGBColor(232, 232, 232),
        .MemoryText = RGBColor(20, 20, 20),
        .ClearBg = RGBColor(242, 226, 226),
        .ClearText = RGBColor(150, 40, 40),
        .EqualsBg = RGBColor(0, 120, 215),
        .EqualsText = RGBColor(255, 255, 255),
        .HistoryBg = RGBColor(255, 255, 255),
        .HistoryText = RGBColor(20, 20, 20),
    },
    {
        .Name = QStringLiteral("Claro"),
        .FormBg = RGBColor(250, 250, 250),
        .DisplayBg = RGBColor(255, 255, 255),
        .DisplayText = RGBColor(20, 20, 20),
        .DisplayInfoText = RGBColor(130, 130, 130),
        .DigitBg = RGBColor(245, 245, 245),
        .DigitText = RGBColor(20, 20, 20),
        .OperatorBg = RGBColor(226, 236, 250),
        .OperatorText = RGBColor(20, 60, 120),
        .FunctionBg = RGBColor(238, 238, 240),
        .FunctionText = RGBColor(40, 40, 40),
        .MemoryBg = RGBColor(236, 244, 236),
        .MemoryText = RGBColor(30, 80, 30),
        .ClearBg = RGBColor(251, 233, 233),
        .ClearText = RGBColor(160, 30, 30),
        .EqualsBg = RGBColor(33, 120, 205),
        .EqualsText = RGBColor(255, 255, 255),
        .HistoryBg = RGBColor(255, 255, 255),
        .HistoryText = RGBColor(30, 30, 30),
    },
    {
        .Name = QStringLiteral("Oscuro"),
        .FormBg = RGBColor(32, 32, 36),
        .DisplayBg = RGBColor(22, 22, 26),
        .DisplayText = RGBColor(240, 240, 240),
        .DisplayInfoText = RGBColor(150, 150, 160),
        .DigitBg = RGBColor(52, 52, 58),
        .DigitText = RGBColor(240, 240, 240),
        .OperatorBg = RGBColor(60, 66, 78),
        .OperatorText = RGBColor(210, 225, 250),
        .FunctionBg = RGBColor(46, 46, 52),
        .FunctionText = RGBColor(220, 220, 220),
        .MemoryBg = RGBColor(44, 54, 44),
        .MemoryText = RGBColor(200, 230, 200),
        .ClearBg = RGBColor(72, 48, 48),
        .ClearText = RGBColor(245, 200, 200),
        .EqualsBg = RGBColor(40, 110, 200),
        .EqualsText = RGBColor(255, 255, 255),
        .HistoryBg = RGBColor(28, 28, 32),
        .HistoryText = RGBColor(225, 225, 225),
    },
    {
        .Name = QStringLiteral("Azul"),
        .FormBg = RGBColor(30, 45, 70),
        .DisplayBg = RGBColor(20, 32, 52),
        .DisplayText = RGBColor(235, 240, 250),
        .DisplayInfoText = RGBColor(150, 170, 200),
        .DigitBg = RGBColor(45, 62, 92),
        .DigitText = RGBColor(235, 240, 250),
        .OperatorBg = RGBColor(60, 85, 130),
        .OperatorText = RGBColor(255, 255, 255),
        .FunctionBg = RGBColor(52, 72, 108),
        .FunctionText = RGBColor(230, 235, 245),
        .MemoryBg = RGBColor(40, 70, 90),
        .MemoryText = RGBColor(220, 235, 245),
        .ClearBg = RGBColor(90, 60, 70),
        .ClearText = RGBColor(255, 220, 225),
        .EqualsBg = RGBColor(240, 160, 40),
        .EqualsText = RGBColor(40, 30, 10),
        .HistoryBg = RGBColor(24, 38, 60),
        .HistoryText = RGBColor(225, 232, 245),
    },
    {
        .Name = QStringLiteral("Verde"),
        .FormBg = RGBColor(235, 242, 235),
        .DisplayBg = RGBColor(250, 255, 250),
        .DisplayText = RGBColor(20, 40, 20),
        .DisplayInfoText = RGBColor(110, 140, 110),
        .DigitBg = RGBColor(240, 247, 240),
        .DigitText = RGBColor(20, 40, 20),
        .OperatorBg = RGBColor(210, 235, 215),
        .OperatorText = RGBColor(20, 80, 40),
        .FunctionBg = RGBColor(232, 242, 232),
        .FunctionText = RGBColor(30, 60, 30),
        .MemoryBg = RGBColor(220, 238, 225),
        .MemoryText = RGBColor(20, 90, 50),
        .ClearBg = RGBColor(250, 232, 232),
        .ClearText = RGBColor(150, 40, 40),
        .EqualsBg = RGBColor(40, 150, 80),
        .EqualsText = RGBColor(255, 255, 255),
        .HistoryBg = RGBColor(248, 252, 248),
        .HistoryText = RGBColor(25, 45, 25),
    },
    {
        .Name = QStringLiteral("Alto contraste"),
        .FormBg = RGBColor(0, 0, 0),
        .DisplayBg = RGBColor(0, 0, 0),
        .DisplayText = RGBColor(255, 255, 0),
        .DisplayInfoText = RGBColor(0, 255, 0),
        .DigitBg = RGBColor(0, 0, 0),
        .DigitText = RGBColor(255, 255, 255),
        .OperatorBg = RGBColor(0, 0, 0),
        .OperatorText = RGBColor(0, 255, 255),
        .FunctionBg = RGBColor(0, 0, 0),
        .FunctionText = RGBColor(255, 255, 0),
        .MemoryBg = RGBColor(0, 0, 0),
        .MemoryText = RGBColor(0, 255, 0),
        .ClearBg = RGBColor(0, 0, 0),
        .ClearText = RGBColor(255, 90, 90),
        .EqualsBg = RGBColor(255, 255, 0),
        .EqualsText = RGBColor(0, 0, 0),
        .HistoryBg = RGBColor(0, 0, 0),
        .HistoryText = RGBColor(255, 255, 255),
    },
};

// Which of a theme's colours each kind of key wears; any other kind wears the
// digits'.
struct TKindColors {
    // Compared with the kind passed to KeyColors, which has the same integer type, so a number
    // outside the known kinds can be looked up too.
    qint32 Kind;
    // A pointer to a member, not a colour: it names the field to read, and the theme is supplied
    // only at the lookup. One row per kind therefore serves all six palettes, and a new palette
    // needs no change here.
    TColor TCalcTheme::*Face;
    TColor TCalcTheme::*Text;
};
// The fallback row, kept out of KindColors so that KeyColors can start from it before it searches.
const TKindColors DigitColors = {bkDigit, &TCalcTheme::DigitBg, &TCalcTheme::DigitText};
// bkDigit has no row here because the fallback already covers it. A new kind of key that needs its
// own colours takes a pair of fields in TCalcTheme, values in each palette and a row here; without
// the row it looks like a digit.
const TKindColors KindColors[] = {
    {bkOperator, &TCalcTheme::OperatorBg, &TCalcTheme::OperatorText},
    {bkFunction, &TCalcTheme::FunctionBg, &TCalcTheme::FunctionText},
    {bkMemory, &TCalcTheme::MemoryBg, &TCalcTheme::MemoryText},
    {bkClear, &TCalcTheme::ClearBg, &TCalcTheme::ClearText},
    {bkEquals, &TCalcTheme::EqualsBg, &TCalcTheme::EqualsText},
};

} // namespace

// The name comes back as a copy, and a null string stands for an index outside 0 to ThemeCount -
// 1. With six themes, 5 gives "Alto contraste" while 6 and -1 give the null string.
QString ThemeName(int index) {
    if (index < 0 || index >= ThemeCount)
        return QString();
    // The check above keeps this read inside the array. ThemeCount sizes the array and also bounds
    // the "Tema" value accepted from the settings file, so raising it without adding a palette
    // would let a blank theme be chosen.
    return Themes[index].Name;
}

// Returns a copy, so a caller may alter its theme without touching the table. An index out of
// range gives a default theme with an empty name and every colour 0, which IsDarkTheme counts as
// dark; a caller that needs real colours has to pass a valid index.
TCalcTheme GetTheme(int index) {
    if (index < 0 || index >= ThemeCount)
        return TCalcTheme();
    return Themes[index];
}

// Judges by the window background alone, so the display, key and history colours have no say in
// the answer.
bool IsDarkTheme(const TCalcTheme& theme) {
    // The colour holds red in its lowest byte, then green, then blue, which is why the shifts
    // below pair 299 with no shift, 587 with 8 and 114 with 16.
    const TColor c = theme.FormBg;
    // Rec. 601 luma of the window colour, below the middle grey.
    const int luma =
        (299 * int(c & 0xFF) + 587 * int((c >> 8) & 0xFF) + 114 * int((c >> 16) & 0xFF));
    // The weights add up to 1000, so the limit is scaled by 1000 as well and no division or
    // rounding is needed. "Oscuro", with 32, 32, 36, gives 9568 + 18784 + 4104 = 32456, below
    // 128000 and so dark; "Verde", with 235, 242, 235, gives 239109 and is not. The largest sum,
    // 255000, fits easily in an int.
    return luma < 128 * 1000;
}

TKeyColors KeyColors(const TCalcTheme& theme, qint32 kind) {
    // Starting from the digits' row means the pointer is never null, whatever kind is passed.
    const TKindColors* colors = &DigitColors;
    // The search runs through the whole table without stopping at a match, so if a kind were
    // listed twice the later row would win.
    for (const TKindColors& k : KindColors)
        if (k.Kind == kind)
            colors = &k;
    // The arrow binds tighter than the member access through a pointer, so the field is picked
    // from the row first and then read from the theme. For bkEquals in "Azul" this gives the face
    // 240, 160, 40 and the text 40, 30, 10. The order must match that of the fields in TKeyColors.
    return {theme.*colors->Face, theme.*colors->Text};
}
