// The key table and the lookups that read it.
#include "keys.h"

#include "calccolors.h"
#include "commands.h"
#include "numbertext.h"
#include "ucalcengine.h"

#include <algorithm>

namespace {

// The engine calls of the rows.
template <void (TCalcEngine::*Operation)()> void Call(TCalcEngine& e) {
    (e.*Operation)();
}
template <TCalcOp Op> void Operator(TCalcEngine& e) {
    e.SetOperator(Op);
}
template <int Digit, int Times = 1> void Digits(TCalcEngine& e) {
    for (int i = 0; i < Times; ++i)
        e.InputDigit(Digit);
}

using E = TCalcEngine;

constexpr TKeyboardKey Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {key, modifiers, 0};
}
constexpr TKeyboardKey Type(char16_t character) {
    return {0, Qt::NoModifier, character};
}

// The keyboard keys of a row.
constexpr std::array<TKeyboardKey, 3> On(TKeyboardKey a = {}, TKeyboardKey b = {},
                                         TKeyboardKey c = {}) {
    return {a, b, c};
}

constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

// Keyboard keys: letters of the menu shortcuts (S, P, Q, C, V, H) are avoided
// with Ctrl even with Shift, so that a slip of a finger never prints or quits.
// Key names as printed on Spanish keyboards.
// Row, caption, kind, command, engine call, keyboard keys, key name, hint, spoken name.
const TKeyDef Keys[] = {
    {0, "MC", bkMemory, cmdMemClear, Call<&E::MemoryClear>, On(Press(Qt::Key_L, Ctrl)), "Ctrl+L",
     "Borrar memoria", "Borrar memoria"},
    {0, "MR", bkMemory, cmdMemRecall, Call<&E::MemoryRecall>, On(Press(Qt::Key_R, Ctrl)), "Ctrl+R",
     "Recuperar memoria", "Recuperar memoria"},
    {0, "MS", bkMemory, cmdMemStore, Call<&E::MemoryStore>, On(Press(Qt::Key_M, Ctrl)), "Ctrl+M",
     "Guardar en memoria", "Guardar en memoria"},
    {0, "M+", bkMemory, cmdMemAdd, Call<&E::MemoryAdd>, On(Press(Qt::Key_J, Ctrl)), "Ctrl+J",
     "Sumar a memoria", "Sumar a memoria"},
    {0, "M-", bkMemory, cmdMemSubtract, Call<&E::MemorySubtract>, On(Press(Qt::Key_K, Ctrl)),
     "Ctrl+K", "Restar de memoria", "Restar de memoria"},
    {1, "C", bkClear, cmdClear, Call<&E::Clear>, On(Press(Qt::Key_Escape)), "Esc",
     "Borrar el cálculo actual", "Borrar cálculo"},
    {1, "CT", bkClear, cmdClearAll, Call<&E::ClearAll>,
     On(Press(Qt::Key_Escape, Qt::ShiftModifier)), "Mayús+Esc", "Borrar todo (incluida la memoria)",
     "Borrar todo"},
    {1, "CE", bkClear, cmdClearEntry, Call<&E::ClearEntry>, On(Press(Qt::Key_Delete)), "Supr",
     "Borrar la entrada actual", "Borrar entrada"},
    {1, "\u232B", bkClear, cmdBackspace, Call<&E::Backspace>, On(Press(Qt::Key_Backspace)),
     "Retroceso", "Retroceso (borrar carácter)", "Retroceso"},
    {1, "\u00F7", bkOperator, cmdDivide, Operator<opDivide>, On(Type('/')), "/", "Dividir",
     "Dividir"},
    {2, "7", bkDigit, 7, Digits<7>, On(Type('7')), "", "", "Siete"},
    {2, "8", bkDigit, 8, Digits<8>, On(Type('8')), "", "", "Ocho"},
    {2, "9", bkDigit, 9, Digits<9>, On(Type('9')), "", "", "Nueve"},
    {2, "\u00D7", bkOperator, cmdMultiply, Operator<opMultiply>, On(Type('*')), "*", "Multiplicar",
     "Multiplicar"},
    {2, "\u221A", bkFunction, cmdSqrt, Call<&E::SquareRoot>, On(Type('@')), "@", "Raíz cuadrada",
     "Raíz cuadrada"},
    {3, "4", bkDigit, 4, Digits<4>, On(Type('4')), "", "", "Cuatro"},
    {3, "5", bkDigit, 5, Digits<5>, On(Type('5')), "", "", "Cinco"},
    {3, "6", bkDigit, 6, Digits<6>, On(Type('6')), "", "", "Seis"},
    {3, "\u2212", bkOperator, cmdSubtract, Operator<opSubtract>, On(Type('-')), "-", "Restar",
     "Restar"},
    {3, "%", bkFunction, cmdPercent, Call<&E::Percent>, On(Type('%')), "%", "Porcentaje",
     "Porcentaje"},
    {4, "1", bkDigit, 1, Digits<1>, On(Type('1')), "", "", "Uno"},
    {4, "2", bkDigit, 2, Digits<2>, On(Type('2')), "", "", "Dos"},
    {4, "3", bkDigit, 3, Digits<3>, On(Type('3')), "", "", "Tres"},
    {4, "+", bkOperator, cmdAdd, Operator<opAdd>, On(Type('+')), "+", "Sumar", "Sumar"},
    {4, "x\u00B2", bkFunction, cmdSquare, Call<&E::Square>, On(Type('q'), Type('Q')), "Q",
     "Elevar al cuadrado", "Elevar al cuadrado"},
    {5, "\u00B1", bkFunction, cmdSign, Call<&E::ToggleSign>, On(Press(Qt::Key_F9)), "F9",
     "Cambiar signo", "Cambiar signo"},
    {5, "0", bkDigit, 0, Digits<0>, On(Type('0')), "", "", "Cero"},
    {5, "00", bkDigit, cmdDoubleZero, Digits<0, 2>, On(), "0 0", "Insertar 00", "Doble cero",
     TShownWhen::Show00},
    {5, "000", bkDigit, cmdTripleZero, Digits<0, 3>, On(), "0 0 0", "Insertar 000", "Triple cero",
     TShownWhen::Show000},
    {5, nullptr, bkDigit, cmdDecimal, Call<&E::InputDecimal>, On(Type('.'), Type(',')), ". o ,",
     "Separador decimal", "Separador decimal"},
    {5, "=", bkEquals, cmdEquals, Call<&E::Equals>,
     On(Press(Qt::Key_Return), Press(Qt::Key_Enter), Type('=')), "Intro o =", "Calcular resultado",
     "Igual"},
    {5, "1/x", bkFunction, cmdReciprocal, Call<&E::Reciprocal>, On(Type('r'), Type('R')), "R",
     "Inverso", "Inverso"},
};

// Ctrl or Alt with a key gives no character (Ctrl+Alt together is AltGr).
bool TypesCharacter(Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    return ctrl == alt && !(modifiers & Qt::MetaModifier);
}

template <typename Match> int CommandOfKeyboardKey(Match match) {
    for (const TKeyDef& k : Keys)
        for (const TKeyboardKey& key : k.Keyboard)
            if ((key.Key != 0 || key.Character != 0) && match(key))
                return k.Command;
    return -1;
}

QString HintText(const TKeyDef& key, QLatin1StringView lineBreak) {
    QString hint = QString::fromUtf8(key.Hint);
    if (!hint.isEmpty() && *key.KeyName)
        hint += lineBreak + QStringLiteral("Tecla: ") + QString::fromUtf8(key.KeyName);
    return hint;
}

} // namespace

std::span<const TKeyDef> KeyTable() {
    return Keys;
}

const TKeyDef* FindKey(int command) {
    const auto* key = std::find_if(std::begin(Keys), std::end(Keys),
                                   [command](const TKeyDef& k) { return k.Command == command; });
    return key == std::end(Keys) ? nullptr : key;
}

int PressedKeyCommand(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held = modifiers & HeldModifiers;
    return CommandOfKeyboardKey(
        [&](const TKeyboardKey& k) { return k.Key == key && k.Modifiers == held; });
}

int TypedCharacterCommand(const QString& text, Qt::KeyboardModifiers modifiers) {
    if (!TypesCharacter(modifiers) || text.size() != 1)
        return -1;
    char16_t c = text.at(0).unicode();
    if (const int digit = DigitValue(text.at(0)); digit >= 0)
        c = char16_t(u'0' + digit);
    else if (text == TNumberFormat::Current().Decimal)
        // The locale's own sign, such as U+066B.
        c = u'.';
    return CommandOfKeyboardKey([c](const TKeyboardKey& k) { return k.Character == c; });
}

QString ShownHint(const TKeyDef& key) {
    return HintText(key, QLatin1StringView("\n"));
}

QString SpokenHint(const TKeyDef& key) {
    return HintText(key, QLatin1StringView(". "));
}

QString WithoutAccents(const QString& text) {
    // Acute accents and diaeresis go; the tilde of ñ stays.
    QString plain = text.normalized(QString::NormalizationForm_D);
    plain.remove(QChar(0x0301));
    plain.remove(QChar(0x0308));
    return plain.normalized(QString::NormalizationForm_C);
}
