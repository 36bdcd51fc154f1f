// How the theme's colours reach the window.
#include "calcbutton.h"
#include "themes.h"
#include "window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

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

// Windows' own style draws the menu bar, push buttons and scroll bars in the
// system's light colours, whatever the palette; in a dark theme they take
// Fusion, which paints with it. Elsewhere they keep the platform's look.
bool DarkPartsNeedOwnStyle() {
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

// The colours of a dark theme for the parts it has no colour of its own for:
// faces and text like a digit key's, on the window's colour.
QPalette DarkPartsPalette(const TCalcTheme& t) {
    // Light, mid, dark and shadow derived from the face and the window.
    QPalette p(ToQColor(t.DigitBg), ToQColor(t.FormBg));
    p.setColor(QPalette::WindowText, ToQColor(t.DigitText));
    p.setColor(QPalette::ButtonText, ToQColor(t.DigitText));
    p.setColor(QPalette::Text, ToQColor(t.HistoryText));
    p.setColor(QPalette::Base, ToQColor(t.HistoryBg));
    p.setColor(QPalette::Highlight, ToQColor(t.EqualsBg));
    p.setColor(QPalette::HighlightedText, ToQColor(t.EqualsText));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, ToQColor(t.DisplayInfoText));
    return p;
}

// A scroll bar's handle a third of the way from the list's colour to its
// text: seen on the list even where the keys are as black as it is.
QPalette DarkScrollBarPalette(const TCalcTheme& t) {
    QPalette p = DarkPartsPalette(t);
    const QColor list = ToQColor(t.HistoryBg), text = ToQColor(t.HistoryText);
    const auto mix = [](int a, int b) { return a + (b - a) / 3; };
    const QColor handle(mix(list.red(), text.red()), mix(list.green(), text.green()),
                        mix(list.blue(), text.blue()));
    p.setColor(QPalette::Button, handle);
    p.setColor(QPalette::Window, list);
    return p;
}

} // namespace

void TfrmCalc::ApplyDarkParts() {
    QList<QWidget*> parts{FMainMenu, FHistoryList->verticalScrollBar(),
                          FHistoryList->horizontalScrollBar()};
    for (QPushButton* button : FHistoryButtonsPanel->findChildren<QPushButton*>())
        parts.append(button);
    // The light themes keep the platform's own look.
    const bool own = IsDarkTheme(FTheme) && DarkPartsNeedOwnStyle();
    QStyle* fusion = nullptr;
    if (own) {
        fusion = findChild<QStyle*>(QString(), Qt::FindDirectChildrenOnly);
        if (!fusion) {
            fusion = QStyleFactory::create(QStringLiteral("Fusion"));
            fusion->setParent(this);
        }
    }
    for (QWidget* part : parts) {
        if (own || part->testAttribute(Qt::WA_SetStyle))
            part->setStyle(fusion);
        if (own)
            part->setPalette(qobject_cast<QScrollBar*>(part) ? DarkScrollBarPalette(FTheme)
                                                             : DarkPartsPalette(FTheme));
        else if (part == FMainMenu)
            KeepDefaultLook(FMainMenu);
        else if (part->testAttribute(Qt::WA_SetPalette))
            // Back to what the part's parent passes down.
            part->setPalette(QPalette());
    }
}

void TfrmCalc::ApplyTheme() {
    SetBackground(this, FTheme.FormBg);
    ApplyDarkParts();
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
