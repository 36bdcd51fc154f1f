// Keyboard input and key clicks sent to the engine, the display refresh, and
// the clipboard commands.
#include "commands.h"
#include "calcbutton.h"
#include "keyboardkeys.h"
#include "numbertext.h"
#include "window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>

namespace {

// Longer than any number the display can show, with room for blanks and grouping.
constexpr qsizetype MaxPasteLength = 1000;

// Held modifier keys; the keypad flag only says where a key sits.
constexpr Qt::KeyboardModifiers HeldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

QString FromEngine(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

void TfrmCalc::ExecuteCommand(int code) {
    TCalcEngine& e = *FEngine;
    if (code >= cmdDigit0 && code <= cmdDigit9) {
        e.InputDigit(code);
    } else {
        switch (code) {
        case cmdDecimal:
            e.InputDecimal();
            break;
        case cmdAdd:
            e.SetOperator(opAdd);
            break;
        case cmdSubtract:
            e.SetOperator(opSubtract);
            break;
        case cmdMultiply:
            e.SetOperator(opMultiply);
            break;
        case cmdDivide:
            e.SetOperator(opDivide);
            break;
        case cmdEquals:
            e.Equals();
            break;
        case cmdSign:
            e.ToggleSign();
            break;
        case cmdPercent:
            e.Percent();
            break;
        case cmdSqrt:
            e.SquareRoot();
            break;
        case cmdSquare:
            e.Square();
            break;
        case cmdReciprocal:
            e.Reciprocal();
            break;
        case cmdClearEntry:
            e.ClearEntry();
            break;
        case cmdClear:
            e.Clear();
            break;
        case cmdClearAll:
            e.ClearAll();
            break;
        case cmdBackspace:
            e.Backspace();
            break;
        case cmdDoubleZero:
            e.InputDigit(0);
            e.InputDigit(0);
            break;
        case cmdTripleZero:
            e.InputDigit(0);
            e.InputDigit(0);
            e.InputDigit(0);
            break;
        case cmdMemClear:
            e.MemoryClear();
            break;
        case cmdMemRecall:
            e.MemoryRecall();
            break;
        case cmdMemStore:
            e.MemoryStore();
            break;
        case cmdMemAdd:
            e.MemoryAdd();
            break;
        case cmdMemSubtract:
            e.MemorySubtract();
            break;
        default:
            break;
        }
    }
    AfterCommand();
}

void TfrmCalc::AfterCommand() {
    UpdateDisplay();
    FDisplayEdit->setFocus();
    if (FShowHistory && !FEngine->HistoryLine().empty())
        AddHistory(GroupNumbersInText(FromEngine(FEngine->HistoryLine())));
}

void TfrmCalc::UpdateDisplay() {
    FDisplayEdit->setText(GroupThousands(FromEngine(FEngine->Display())));

    QString expr = FromEngine(FEngine->ExpressionText());
    const qsizetype space = expr.indexOf(QLatin1Char(' '));
    if (space >= 0)
        expr = GroupThousands(expr.left(space)) + expr.mid(space);
    FExprLabel->setText(expr);

    FMemoryLabel->setText(FEngine->MemorySet() ? QStringLiteral("M") : QString());

    // A changed name is what a screen reader speaks for the focused display.
    const QString spoken = SpokenDisplay(FDisplayEdit->text());
    if (FDisplayEdit->accessibleName() != spoken)
        FDisplayEdit->setAccessibleName(spoken);
    // The pending operation, heard when an operator leaves the number as it was.
    const QString pending =
        expr.isEmpty() ? QString() : QStringLiteral("Pendiente: ") + SpokenText(expr);
    if (FDisplayEdit->accessibleDescription() != pending)
        FDisplayEdit->setAccessibleDescription(pending);
    const QString memory =
        FEngine->MemorySet() ? QStringLiteral("Memoria en uso") : QStringLiteral("Memoria vacía");
    if (FMemoryLabel->accessibleName() != memory)
        FMemoryLabel->setAccessibleName(memory);
}

void TfrmCalc::KeypadButtonClick(TCalcButton* sender) {
    ExecuteCommand(sender->FCommand);
}

bool TfrmCalc::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & HeldModifiers)
        return false;
    int code;
    switch (key) {
    case Qt::Key_Backspace:
        code = cmdBackspace;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        code = cmdEquals;
        break;
    case Qt::Key_Escape:
        code = cmdClear;
        break;
    case Qt::Key_Delete:
        code = cmdClearEntry;
        break;
    default:
        return false;
    }
    ExecuteCommand(code);
    return true;
}

bool TfrmCalc::FormKeyPress(const QString& text, Qt::KeyboardModifiers modifiers) {
    // Ctrl or Alt with a key gives no character (Ctrl+Alt together is AltGr).
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (ctrl != alt || (modifiers & Qt::MetaModifier))
        return false;
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    int code;
    if (const int digit = DigitValue(c); digit >= 0) {
        code = digit;
    } else if (text == TNumberFormat::Current().Decimal) {
        // The locale's own sign, such as U+066B, as well as "." and ",".
        code = cmdDecimal;
    } else {
        switch (c.unicode()) {
        case '.':
        case ',':
            code = cmdDecimal;
            break;
        case '+':
            code = cmdAdd;
            break;
        case '-':
            code = cmdSubtract;
            break;
        case '*':
            code = cmdMultiply;
            break;
        case '/':
            code = cmdDivide;
            break;
        case '%':
            code = cmdPercent;
            break;
        case '=':
            code = cmdEquals;
            break;
        default:
            return false;
        }
    }
    ExecuteCommand(code);
    return true;
}

bool TfrmCalc::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this || QApplication::activeModalWidget() != nullptr)
        return QMainWindow::eventFilter(watched, event);
    // The menu bar has the focus only while it is worked with the keyboard
    // (after Alt): Enter and Escape are then its own.
    if (qobject_cast<QMenuBar*>(widget))
        return QMainWindow::eventFilter(watched, event);

    auto* key = static_cast<QKeyEvent*>(event);
    if (TriggerKeypadShortcut(*key))
        return true;
    if (FormKeyDown(key->key(), key->modifiers()))
        return true;
    if (FormKeyPress(key->text(), key->modifiers()))
        return true;
    if (FormExtraKey(widget, *key))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmCalc::TriggerKeypadShortcut(const QKeyEvent& key) {
    // X11 drops the keypad flag when it matches shortcuts, so a keypad-only
    // shortcut such as Ctrl + keypad plus arrives here as a plain key press.
    // Where the platform matched it, the press never gets this far.
    const Qt::KeyboardModifiers mods = key.modifiers();
    if (!(mods & Qt::KeypadModifier) || !(mods & HeldModifiers))
        return false;
    const QKeySequence pressed(key.keyCombination());
    for (QAction* action : findChildren<QAction*>()) {
        if (action->isEnabled() && action->shortcuts().contains(pressed)) {
            action->trigger();
            return true;
        }
    }
    return false;
}

bool TfrmCalc::FormExtraKey(QWidget* focused, const QKeyEvent& key) {
    const int code = ExtraKeyCommand(key.key(), key.modifiers(), key.text());
    if (code >= 0) {
        ExecuteCommand(code);
        return true;
    }
    // Space on the history list recalls its selected line, as a double click.
    if (focused == FHistoryList && key.key() == Qt::Key_Space &&
        !(key.modifiers() & HeldModifiers)) {
        const QModelIndex current = FHistoryList->currentIndex();
        if (current.isValid())
            FHistoryList->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
        HistoryListDoubleClick();
        return true;
    }
    return false;
}

void TfrmCalc::CopyClick() {
    QGuiApplication::clipboard()->setText(FromEngine(FEngine->Display()));
}

void TfrmCalc::PasteClick() {
    // No number is this long; a huge text is not worth reading through.
    const QString text = QGuiApplication::clipboard()->text();
    if (text.size() > MaxPasteLength)
        return;
    TDecimal value;
    if (!TryParseNumber(text, value))
        return;
    FEngine->SetValue(value);
    UpdateDisplay();
}
