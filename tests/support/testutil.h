// Small helpers shared by the Qt tests.
#pragma once

#include "numbertext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QListView;
class QWidget;
class TCalcButton;

// Puts regional separators in place for the lifetime of the object.
class ScopedNumberFormat {
public:
    ScopedNumberFormat(const QString& decimal, const QString& thousands) {
        TNumberFormat f;
        f.Decimal = decimal;
        f.Thousands = thousands;
        TNumberFormat::SetOverride(f);
    }
    ~ScopedNumberFormat() { TNumberFormat::SetOverride(std::nullopt); }
    ScopedNumberFormat(const ScopedNumberFormat&) = delete;
    ScopedNumberFormat& operator=(const ScopedNumberFormat&) = delete;
};

// Folder for screenshots and other artifacts of a test run (not committed).
QString TestArtifactDir();

// The window as the user meets it: keys by their spoken names ("Uno",
// "Sumar"), menu items by their text ("&Aumentar"), the display's text.
// Only keys the keypad holds now, also before the window is shown.
TCalcButton* KeyNamed(QWidget* window, const QString& name);
// Clicks the keys one after another; fails the test on a name with no key.
void PressKeys(QWidget* window, const QStringList& names);
// The caption may leave out the key name that follows a tab.
QAction* MenuItem(QWidget* window, const QString& text);
QString DisplayText(QWidget* window);
QListView* HistoryList(QWidget* window);
// The point size of the history list's lines.
int HistoryFontSize(QWidget* window);
QLineEdit* DisplayField(QWidget* window);
// The pending operation above the number ("12 +").
QString ExpressionText(QWidget* window);
// The "M" beside the expression; spoken as "Memoria en uso" or "Memoria vacía".
QLabel* MemoryIndicator(QWidget* window);
// The history list's rows, oldest first.
QStringList HistoryLines(QWidget* window);
// A part of the window by its object name: "mainPanel", "keypad", "lastRow",
// "displayPanel", "infoPanel", "expression", "historyPanel", "historyTitle",
// "historyTitlePanel", "historyButtonsPanel", "acceptPanel".
template <class T = QWidget> T* Part(QWidget* window, const QString& name) {
    return window->findChild<T*>(name);
}
// The visible keys of the keypad, the accept button excluded.
QList<TCalcButton*> KeypadKeys(QWidget* window);
TCalcButton* AcceptButton(QWidget* window);
QSplitter* Splitter(QWidget* window);
// A top-level menu of the menu bar or a submenu, by its title ("&Ver").
QMenu* MenuNamed(QWidget* window, const QString& title);
// The index of the theme whose menu item is ticked; -1 when none is.
int ThemeInForce(QWidget* window);
// Chooses a theme or a history font size ("16 pt") from the menu, as a click does.
void ChooseTheme(QWidget* window, int index);
void ChooseHistoryFontSize(QWidget* window, int size);
