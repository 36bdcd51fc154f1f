// Small helpers shared by the Qt tests.
#pragma once

#include "numbertext.h"

#include <QString>
#include <QStringList>

class QAction;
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
TCalcButton* KeyNamed(QWidget* window, const QString& name);
// Clicks the keys one after another; fails the test on a name with no key.
void PressKeys(QWidget* window, const QStringList& names);
QAction* MenuItem(QWidget* window, const QString& text);
QString DisplayText(QWidget* window);
QListView* HistoryList(QWidget* window);
