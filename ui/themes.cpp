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

// Turns a theme number into a record of eighteen colours and paints the window with it. GetTheme
// copies one palette row into a TCalcTheme; ApplyTheme then reads FTheme and hands its colours to
// the panels, labels, display and history list through their palettes, while ColorButtons walks
// the widget tree and colours the keys by kind. FTheme must therefore be assigned, and the widgets
// built, before ApplyTheme runs. The constructor keeps that order at start, and ThemeItemClick
// fills FTheme again before repainting.
QColor ToQColor(TColor c) {
    // Red sits in the low byte: RGBColor(0, 120, 215) is 0x00D77800, which unpacks here to red
    // 0x00, green 0x78 = 120 and blue 0xD7 = 215.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

namespace {

// The position is the theme's index and must match the row order of Palettes. ThemeName decodes
// these as Latin-1, so plain ASCII reads the same whatever encoding the source is saved in.
const char* const ThemeNames[6] = {"Sistema", "Claro", "Oscuro", "Azul", "Verde", "Alto contraste"};

// One palette per theme, fields in the record's order.
const TColor Palettes[6][18] = {
    // Sistema
    {RGBColor(240, 240, 240), RGBColor(255, 255, 255), RGBColor(10, 10, 10),
     RGBColor(128, 128, 128), RGBColor(250, 250, 250), RGBColor(10, 10, 10),
     RGBColor(225, 225, 232), RGBColor(10, 10, 10), RGBColor(238, 238, 238), RGBColor(20, 20, 20),
     RGBColor(232, 232, 232), RGBColor(20, 20, 20), RGBColor(242, 226, 226), RGBColor(150, 40, 40),
     RGBColor(0, 120, 215), RGBColor(255, 255, 255), RGBColor(255, 255, 255), RGBColor(20, 20, 20)},
    // Claro
    {RGBColor(250, 250, 250), RGBColor(255, 255, 255), RGBColor(20, 20, 20),
     RGBColor(130, 130, 130), RGBColor(245, 245, 245), RGBColor(20, 20, 20),
     RGBColor(226, 236, 250), RGBColor(20, 60, 120), RGBColor(238, 238, 240), RGBColor(40, 40, 40),
     RGBColor(236, 244, 236), RGBColor(30, 80, 30), RGBColor(251, 233, 233), RGBColor(160, 30, 30),
     RGBColor(33, 120, 205), RGBColor(255, 255, 255), RGBColor(255, 255, 255),
     RGBColor(30, 30, 30)},
    // Oscuro
    {RGBColor(32, 32, 36), RGBColor(22, 22, 26), RGBColor(240, 240, 240), RGBColor(150, 150, 160),
     RGBColor(52, 52, 58), RGBColor(240, 240, 240), RGBColor(60, 66, 78), RGBColor(210, 225, 250),
     RGBColor(46, 46, 52), RGBColor(220, 220, 220), RGBColor(44, 54, 44), RGBColor(200, 230, 200),
     RGBColor(72, 48, 48), RGBColor(245, 200, 200), RGBColor(40, 110, 200), RGBColor(255, 255, 255),
     RGBColor(28, 28, 32), RGBColor(225, 225, 225)},
    // Azul
    {RGBColor(30, 45, 70), RGBColor(20, 32, 52), RGBColor(235, 240, 250), RGBColor(150, 170, 200),
     RGBColor(45, 62, 92), RGBColor(235, 240, 250), RGBColor(60, 85, 130), RGBColor(255, 255, 255),
     RGBColor(52, 72, 108), RGBColor(230, 235, 245), RGBColor(40, 70, 90), RGBColor(220, 235, 245),
     RGBColor(90, 60, 70), RGBColor(255, 220, 225), RGBColor(240, 160, 40), RGBColor(40, 30, 10),
     RGBColor(24, 38, 60), RGBColor(225, 232, 245)},
    // Verde
    {RGBColor(235, 242, 235), RGBColor(250, 255, 250), RGBColor(20, 40, 20),
     RGBColor(110, 140, 110), RGBColor(240, 247, 240), RGBColor(20, 40, 20),
     RGBColor(210, 235, 215), RGBColor(20, 80, 40), RGBColor(232, 242, 232), RGBColor(30, 60, 30),
     RGBColor(220, 238, 225), RGBColor(20, 90, 50), RGBColor(250, 232, 232), RGBColor(150, 40, 40),
     RGBColor(40, 150, 80), RGBColor(255, 255, 255), RGBColor(248, 252, 248), RGBColor(25, 45, 25)},
    // Alto contraste
    {RGBColor(0, 0, 0), RGBColor(0, 0, 0), RGBColor(255, 255, 0), RGBColor(0, 255, 0),
     RGBColor(0, 0, 0), RGBColor(255, 255, 255), RGBColor(0, 0, 0), RGBColor(0, 255, 255),
     RGBColor(0, 0, 0), RGBColor(255, 255, 0), RGBColor(0, 0, 0), RGBColor(0, 255, 0),
     RGBColor(0, 0, 0), RGBColor(255, 90, 90), RGBColor(255, 255, 0), RGBColor(0, 0, 0),
     RGBColor(0, 0, 0), RGBColor(255, 255, 255)},
};

// Works on a copy of the widget's current palette, so colours set earlier for other roles survive.
// A null widget is skipped.
void SetBackground(QWidget* w, TColor c) {
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(c));
    w->setPalette(p);
    // A child widget does not fill its own background by default; without this the Window colour
    // would be set but not painted.
    w->setAutoFillBackground(true);
}

void SetTextColor(QWidget* w, TColor c) {
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ToQColor(c));
    w->setPalette(p);
}

// Base and Text are the roles that entry fields and item views draw with, unlike the Window and
// WindowText used for panels and labels.
void SetBoxColors(QWidget* w, TColor bg, TColor text) {
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ToQColor(bg));
    p.setColor(QPalette::Text, ToQColor(text));
    w->setPalette(p);
}

// The window's colour reaches its children through palette inheritance; the
// menu bar keeps the application's look by holding every role of its own.
void KeepDefaultLook(QWidget* w) {
    if (!w)
        return;
    const QPalette app = QApplication::palette(w);
    QPalette p;
    // Setting a role explicitly, even to the value it already has, marks it as the widget's own,
    // and only such roles stop inheriting from the parent. Hence the copy of each brush in each
    // group instead of a plain assignment of the application's palette.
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
    if (index < 0 || index >= 6)
        return QString();
    return QString::fromLatin1(ThemeNames[index]);
}

// An index outside 0..5 gives an empty name and leaves the colours at 0, which is black on black;
// callers that take an index from outside check it first.
TCalcTheme GetTheme(int index) {
    TCalcTheme t;
    t.Name = ThemeName(index);
    if (index < 0 || index >= 6)
        return t;
    const TColor* c = Palettes[index];
    // The order here must be that of the Palettes columns, since the two are paired by position
    // alone. For index 2, c[14] is RGBColor(40, 110, 200) and lands in EqualsBg.
    TColor* fields[18] = {&t.FormBg,     &t.DisplayBg,    &t.DisplayText, &t.DisplayInfoText,
                          &t.DigitBg,    &t.DigitText,    &t.OperatorBg,  &t.OperatorText,
                          &t.FunctionBg, &t.FunctionText, &t.MemoryBg,    &t.MemoryText,
                          &t.ClearBg,    &t.ClearText,    &t.EqualsBg,    &t.EqualsText,
                          &t.HistoryBg,  &t.HistoryText};
    for (int i = 0; i < 18; ++i)
        *fields[i] = c[i];
    return t;
}

void TfrmCalc::ApplyTheme() {
    SetBackground(this, FTheme.FormBg);
    KeepDefaultLook(FMainMenu ? static_cast<QWidget*>(FMainMenu) : menuWidget());
    for (QWidget* w : {FMainPanel, FKeypadPanel, FDisplayPanel, FInfoPanel, FAcceptPanel})
        SetBackground(w, FTheme.FormBg);
    // The direct children that are not keys are the row containers, which need the form's colour
    // themselves; keys are left to ColorButtons.
    if (FKeypadPanel)
        for (QWidget* row : FKeypadPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<TCalcButton*>(row))
                SetBackground(row, FTheme.FormBg);
    SetBoxColors(FDisplayEdit, FTheme.DisplayBg, FTheme.DisplayText);
    SetTextColor(FExprLabel, FTheme.DisplayInfoText);
    SetTextColor(FMemoryLabel, FTheme.DisplayInfoText);
    SetBackground(FHistoryPanel, FTheme.HistoryBg);
    SetBackground(FHistoryTitlePanel, FTheme.HistoryBg);
    SetBackground(FHistoryButtonsPanel, FTheme.FormBg);
    SetTextColor(FHistoryTitle, FTheme.HistoryText);
    SetBoxColors(FHistoryList, FTheme.HistoryBg, FTheme.HistoryText);
    // Starts at the window itself, so the accept button in its own panel is reached as well as the
    // keypad.
    ColorButtons(this);
}

// Depth-first walk over the object tree below container; the container itself is not coloured. It
// can be run on a part of the window, and a null container does nothing.
void TfrmCalc::ColorButtons(QWidget* container) {
    if (!container)
        return;
    // children() also lists layouts, actions and other objects that are not widgets; the cast
    // filters them out.
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w)
            continue;
        if (auto* key = qobject_cast<TCalcButton*>(w)) {
            switch (key->FKind) {
            case bkOperator:
                key->SetColors(FTheme.OperatorBg, FTheme.OperatorText);
                break;
            case bkFunction:
                key->SetColors(FTheme.FunctionBg, FTheme.FunctionText);
                break;
            case bkMemory:
                key->SetColors(FTheme.MemoryBg, FTheme.MemoryText);
                break;
            case bkClear:
                key->SetColors(FTheme.ClearBg, FTheme.ClearText);
                break;
            case bkEquals:
                key->SetColors(FTheme.EqualsBg, FTheme.EqualsText);
                break;
            // Digit colours serve as the fallback for a kind without a case above.
            default:
                key->SetColors(FTheme.DigitBg, FTheme.DigitText);
                break;
            }
        }
        ColorButtons(w);
    }
}

void TfrmCalc::ThemeItemClick(QAction* sender) {
    if (!sender)
        return;
    // Data that does not convert to a number reads as 0, which passes the range check and selects
    // the first theme.
    const int index = sender->data().toInt();
    // Only the six themes exist; anything else would break the window's invariant.
    if (index < 0 || index >= 6)
        return;
    FThemeIndex = index;
    FTheme = GetTheme(FThemeIndex);
    // setChecked does not emit triggered, so marking the item does not count as another click on
    // it.
    if (QAction* item = FMenuThemes[FThemeIndex])
        item->setChecked(true);
    ApplyTheme();
    SaveSettings();
}
