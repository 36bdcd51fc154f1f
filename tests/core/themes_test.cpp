// The theme table: the six palettes and their names.
#include "coreutil.h"
#include "themes.h"

#include <gtest/gtest.h>

namespace {

TEST(ThemeData, NamesAndIndexRange) {
    const char* names[] = {"Sistema", "Claro", "Oscuro", "Azul", "Verde", "Alto contraste"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ThemeName(i), QString::fromUtf8(names[i]));
        EXPECT_EQ(GetTheme(i).Name, ThemeName(i));
    }
    for (int i : {-1, 6, 1000})
        EXPECT_TRUE(ThemeName(i).isEmpty()) << i;
}

// A handful of colours that tell the themes apart; the window's test of the
// painted pixels covers the painted ones for every theme.
TEST(ThemeData, DistinctiveColours) {
    const TCalcTheme sys = GetTheme(0);
    EXPECT_EQ(sys.FormBg, RGBColor(240, 240, 240));
    EXPECT_EQ(sys.DisplayBg, RGBColor(255, 255, 255));
    EXPECT_EQ(sys.EqualsText, RGBColor(255, 255, 255));

    const TCalcTheme blue = GetTheme(3);
    EXPECT_EQ(blue.EqualsBg, RGBColor(240, 160, 40));
    EXPECT_EQ(blue.EqualsText, RGBColor(40, 30, 10));

    const TCalcTheme hc = GetTheme(5);
    for (TColor face : {hc.DigitBg, hc.OperatorBg, hc.FunctionBg, hc.MemoryBg, hc.ClearBg})
        EXPECT_EQ(face, RGBColor(0, 0, 0));
    EXPECT_EQ(hc.EqualsBg, RGBColor(255, 255, 0));
    EXPECT_EQ(hc.EqualsText, RGBColor(0, 0, 0));
    EXPECT_EQ(hc.OperatorText, RGBColor(0, 255, 255));
    EXPECT_EQ(hc.MemoryText, RGBColor(0, 255, 0));
    EXPECT_EQ(hc.ClearText, RGBColor(255, 90, 90));

    // Every theme is a full palette: no field left at its zero default
    // unless the theme really uses black there.
    for (int i = 0; i < 5; ++i) {
        const TCalcTheme t = GetTheme(i);
        for (TColor c : {t.FormBg, t.DisplayBg, t.DigitBg, t.OperatorBg, t.FunctionBg, t.MemoryBg,
                         t.ClearBg, t.HistoryBg, t.DisplayText, t.HistoryText})
            EXPECT_NE(c, RGBColor(0, 0, 0)) << i;
    }
}

// The themes whose menu bar, buttons and scroll bars must be darkened too.
TEST(ThemeData, DarkThemes) {
    const bool dark[] = {false, false, true, true, false, true};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(IsDarkTheme(GetTheme(i)), dark[i]) << ThemeName(i).toStdString();
    TCalcTheme grey;
    grey.FormBg = RGBColor(127, 127, 127);
    EXPECT_TRUE(IsDarkTheme(grey));
    grey.FormBg = RGBColor(129, 129, 129);
    EXPECT_FALSE(IsDarkTheme(grey));
}

} // namespace
