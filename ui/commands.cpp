// Keyboard input and key clicks sent to the engine, the display refresh, and
// the clipboard commands.
#include "calcbutton.h"
#include "keys.h"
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

bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

void TfrmCalc::ExecuteCommand(int code) {
    ClearNotice();
    if (const TKeyDef* key = FindKey(code))
        key->Call(*FEngine);
    AfterCommand();
}

void TfrmCalc::AfterCommand() {
    UpdateDisplay();
    FDisplayEdit->setFocus();
    if (FOptions.FShowHistory && !FEngine->HistoryLine().empty())
        AddHistory(FEngine->HistoryStep());
}

void TfrmCalc::UpdateDisplay() {
    FDisplayEdit->setText(GroupThousands(QString::fromStdString(FEngine->Display())));

    QString expr = QString::fromStdString(FEngine->ExpressionText());
    const qsizetype space = expr.indexOf(QLatin1Char(' '));
    if (space >= 0)
        expr = GroupThousands(expr.left(space)) + expr.mid(space);
    FExprLabel->setText(FNotice.isEmpty() ? expr : FNotice);

    FMemoryLabel->setText(FEngine->MemorySet() ? QStringLiteral("M") : QString());

    // A changed name is what a screen reader speaks for the focused display:
    // "Resultado: 15", or the error's message as shown.
    // A notice follows the number, so a refusal is heard as a result is.
    QString spoken = QStringLiteral("Resultado: ") + FDisplayEdit->text();
    if (!FNotice.isEmpty())
        spoken += QStringLiteral(". ") + FNotice;
    if (FDisplayEdit->accessibleName() != spoken)
        FDisplayEdit->setAccessibleName(spoken);
    // The pending operation, heard when an operator leaves the number as it was.
    const QString pending = expr.isEmpty() ? QString() : QStringLiteral("Pendiente: ") + expr;
    if (FDisplayEdit->accessibleDescription() != pending)
        FDisplayEdit->setAccessibleDescription(pending);
    const QString memory =
        FEngine->MemorySet() ? QStringLiteral("Memoria en uso") : QStringLiteral("Memoria vacía");
    if (FMemoryLabel->accessibleName() != memory)
        FMemoryLabel->setAccessibleName(memory);
}

void TfrmCalc::ShowNotice(const QString& text) {
    FNotice = text;
    UpdateDisplay();
}

void TfrmCalc::ClearNotice() {
    if (FNotice.isEmpty())
        return;
    FNotice.clear();
    UpdateDisplay();
}

void TfrmCalc::KeypadButtonClick(TCalcButton* sender) {
    ExecuteCommand(sender->FCommand);
}

bool TfrmCalc::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const int code = PressedKeyCommand(key, modifiers);
    if (code < 0)
        return false;
    ExecuteCommand(code);
    return true;
}

bool TfrmCalc::FormKeyPress(const QString& text, Qt::KeyboardModifiers modifiers) {
    const int code = TypedCharacterCommand(text, modifiers);
    if (code < 0)
        return false;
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
    // The next key takes a notice away and still does its own work; a
    // modifier alone is only the start of a key.
    if (!IsModifierKey(key->key()))
        ClearNotice();
    if (TriggerMissedShortcut(*key))
        return true;
    if (FormKeyDown(key->key(), key->modifiers()))
        return true;
    if (FormKeyPress(key->text(), key->modifiers()))
        return true;
    if (HistoryListKeyPress(widget, *key))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmCalc::TriggerMissedShortcut(const QKeyEvent& key) {
    // A shortcut the platform matched never arrives here as a key press. One
    // that does was missed: X11 drops the keypad flag when it matches
    // shortcuts (Ctrl + keypad plus), and a press that comes while Qt has not
    // yet made the window active finds no shortcut at all, so a cashier's
    // Ctrl+Intro would be lost.
    if (!(key.modifiers() & HeldModifiers))
        return false;
    if (TriggerShortcut(QKeySequence(key.keyCombination())))
        return true;
    // A sign typed with Mayús (+ is Mayús+= on a US keyboard) is the sign's
    // shortcut: Ctrl+Mayús+= is Ctrl++. Letters keep their Mayús.
    const int sign = key.key();
    const bool isSign = sign > Qt::Key_Space && sign <= Qt::Key_AsciiTilde &&
                        !(sign >= Qt::Key_0 && sign <= Qt::Key_9) &&
                        !(sign >= Qt::Key_A && sign <= Qt::Key_Z);
    if (isSign && (key.modifiers() & Qt::ShiftModifier) && (key.modifiers() & Qt::ControlModifier))
        return TriggerShortcut(
            QKeySequence(QKeyCombination(key.modifiers() & ~Qt::ShiftModifier, Qt::Key(sign))));
    return false;
}

bool TfrmCalc::TriggerShortcut(const QKeySequence& pressed) {
    for (QAction* action : findChildren<QAction*>()) {
        if (action->isEnabled() && action->shortcuts().contains(pressed)) {
            action->trigger();
            return true;
        }
    }
    return false;
}

bool TfrmCalc::HistoryListKeyPress(QWidget* focused, const QKeyEvent& key) {
    // Space recalls the selected line, as a double click.
    if (focused != FHistoryList || key.key() != Qt::Key_Space || (key.modifiers() & HeldModifiers))
        return false;
    const QModelIndex current = FHistoryList->currentIndex();
    if (current.isValid())
        FHistoryList->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    HistoryListDoubleClick();
    return true;
}

void TfrmCalc::CopyClick() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(FEngine->Display()));
}

void TfrmCalc::PasteClick() {
    ClearNotice();
    // No number is this long; a huge text is not worth reading through.
    const QString text = QGuiApplication::clipboard()->text();
    TDecimal value;
    if (text.size() > MaxPasteLength || !TryParseNumber(text, value)) {
        // The number on the display stays; the user must know it is not the
        // one copied.
        ShowNotice(QStringLiteral("El portapapeles no contiene un número"));
        return;
    }
    FEngine->SetValue(value);
    UpdateDisplay();
}
