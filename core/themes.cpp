// The six colour themes and how their colours reach the window.
#include "themes.h"
#include "calcbutton.h"
#include "window.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>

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
    qint32 Kind;
    TColor TCalcTheme::*Face;
    TColor TCalcTheme::*Text;
};
const TKindColors DigitColors = {bkDigit, &TCalcTheme::DigitBg, &TCalcTheme::DigitText};
const TKindColors KindColors[] = {
    {bkOperator, &TCalcTheme::OperatorBg, &TCalcTheme::OperatorText},
    {bkFunction, &TCalcTheme::FunctionBg, &TCalcTheme::FunctionText},
    {bkMemory, &TCalcTheme::MemoryBg, &TCalcTheme::MemoryText},
    {bkClear, &TCalcTheme::ClearBg, &TCalcTheme::ClearText},
    {bkEquals, &TCalcTheme::EqualsBg, &TCalcTheme::EqualsText},
};

void SetBackground(QWidget* w, TColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void SetTextColor(QWidget* w, TColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ToQColor(c));
    w->setPalette(p);
}

void SetBoxColors(QWidget* w, TColor bg, TColor text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ToQColor(bg));
    p.setColor(QPalette::Text, ToQColor(text));
    w->setPalette(p);
}

// The window's colour reaches its children through palette inheritance; the
// menu bar keeps the application's look by holding every role of its own.
void KeepDefaultLook(QWidget* w) {
    const QPalette app = QApplication::palette(w);
    QPalette p;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            p.setBrush(group, role, app.brush(group, role));
        }
    w->setPalette(p);
}

} // namespace

QString ThemeName(int index) {
    if (index < 0 || index >= ThemeCount)
        return QString();
    return Themes[index].Name;
}

TCalcTheme GetTheme(int index) {
    if (index < 0 || index >= ThemeCount)
        return TCalcTheme();
    return Themes[index];
}

void TfrmCalc::ApplyTheme() {
    SetBackground(this, FTheme.FormBg);
    KeepDefaultLook(FMainMenu);
    // The main, keypad, display, info and accept panels and the keypad rows
    // fill their background (set when they are made) in the window's colour
    // by inheritance: a palette of their own would only be passed down to
    // every key again.
    SetBoxColors(FDisplayEdit, FTheme.DisplayBg, FTheme.DisplayText);
    SetTextColor(FExprLabel, FTheme.DisplayInfoText);
    SetTextColor(FMemoryLabel, FTheme.DisplayInfoText);
    SetBackground(FHistoryPanel, FTheme.HistoryBg);
    SetBackground(FHistoryTitlePanel, FTheme.HistoryBg);
    SetBackground(FHistoryButtonsPanel, FTheme.FormBg);
    SetTextColor(FHistoryTitle, FTheme.HistoryText);
    SetBoxColors(FHistoryList, FTheme.HistoryBg, FTheme.HistoryText);
    ColorButtons(this);
}

void TfrmCalc::ColorButtons(QWidget* container) {
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w)
            continue;
        if (auto* key = qobject_cast<TCalcButton*>(w)) {
            const TKindColors* colors = &DigitColors;
            for (const TKindColors& kind : KindColors)
                if (kind.Kind == key->FKind)
                    colors = &kind;
            key->SetColors(FTheme.*colors->Face, FTheme.*colors->Text);
        }
        ColorButtons(w);
    }
}

void TfrmCalc::ThemeItemClick(QAction* sender) {
    const int index = sender->data().toInt();
    // Only the themes in the table exist; anything else would break the window's invariant.
    if (index < 0 || index >= ThemeCount)
        return;
    FThemeIndex = index;
    FTheme = GetTheme(FThemeIndex);
    FMenuThemes[FThemeIndex]->setChecked(true);
    ApplyTheme();
    SaveSettings();
}
