// How the theme's colours reach the window.
#include "themes.h"
#include "calcbutton.h"
#include "window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>

namespace {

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
            const TKeyColors colors = KeyColors(FTheme, key->FKind);
            key->SetColors(colors.Face, colors.Text);
        }
        ColorButtons(w);
    }
}

void TfrmCalc::ThemeItemClick(QAction* sender) {
    const int index = sender->data().toInt();
    // Only the themes in the table exist; anything else would break the window's invariant.
    if (index < 0 || index >= ThemeCount)
        return;
    FOptions.FThemeIndex = index;
    FTheme = GetTheme(index);
    FMenuThemes[index]->setChecked(true);
    // Restyled, the list lays its rows out anew and may start again at its
    // top: the line at the top stays there.
    const QModelIndex top = FHistoryList->indexAt(QPoint(0, 0));
    ApplyTheme();
    if (top.isValid()) {
        FHistoryList->doItemsLayout();
        FHistoryList->scrollTo(top, QAbstractItemView::PositionAtTop);
    }
    SaveSettings();
}
