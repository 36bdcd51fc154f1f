// Small helpers shared by the Qt tests.
#pragma once

#include "coreutil.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <ostream>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QListView;
class QWidget;
class TCalcButton;
class TfrmCalc;

// Folder for screenshots and other artifacts of a test run (not committed).
QString TestArtifactDir();

// True in a Windows test run under Wine, whose fonts (a serif stand-in for
// the system's) are wider and draw a pixel apart from their measure.
bool RunningUnderWine();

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

// A confirmed pick-mode value goes into the result file at path, as a run
// with "--out=path" writes it; path empty: the window hands it nowhere.
void SendResultsTo(TfrmCalc* window, const QString& path);

// Types on the keyboard into target: "\n" is Enter, "\x1b" Escape, "\x7f"
// Delete, "\b" Backspace, any other character itself.
void TypeKeys(QWidget* target, const QString& keys);

// Answers the modal dialogs and boxes that the code under test opens, one step
// per dialog, in the order they appear. A dialog without a step is closed and
// counted; one that stays open longer than a step should take fails the test
// and is closed. Either way a test never hangs on a dialog.
class ModalDriver {
public:
    using Step = std::function<void(QWidget*)>;
    explicit ModalDriver(std::initializer_list<Step> steps = {});
    // Dialogs that came without a step.
    int Unexpected = 0;
    bool Done() const { return FSteps.empty(); }

private:
    void Tick();
    std::deque<Step> FSteps;
    QList<QPointer<QWidget>> FSeen;
    QPointer<QWidget> FOpen;
    QElapsedTimer FOpenFor;
    QTimer FTimer;
};

// A step that expects a message box with only OK and this text, and closes it;
// with seen, it keeps the text instead of comparing it.
ModalDriver::Step ExpectBox(const QString& text, QString* seen = nullptr);
// A step for the box of a pick-mode confirm that could not write: keeps its
// text in seen, runs before, then answers Reintentar (retry) or Esc.
ModalDriver::Step AnswerResultBox(bool retry, QString* seen = nullptr,
                                  std::function<void()> before = {});
