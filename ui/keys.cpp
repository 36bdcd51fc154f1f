// The key table and the lookups that read it.
#include "keys.h"

#include "calccolors.h"
#include "commandcodes.h"
#include "numbertext.h"
#include "ucalcengine.h"

#include <algorithm>

namespace {

// The engine calls of the rows.
template <void (TCalcEngine::*Operation)()> void Call(TCalcEngine& e) {
    (e.*Operation)();
}
// The operator is a template argument, so each instance is a plain function taking just the
// engine, the shape shared by the Call entries of the table.
template <TCalcOp Op> void Operator(TCalcEngine& e) {
    e.SetOperator(Op);
}
// Digits<0, 3> enters 0 three times through InputDigit, so 000 meets the same engine rules as
// three presses of the 0 key. Times defaults to 1 for the ordinary digits.
template <int Digit, int Times = 1> void Digits(TCalcEngine& e) {
    for (int i = 0; i < Times; ++i)
        e.InputDigit(Digit);
}

using E = TCalcEngine;

// A key known by its Qt code and exact modifiers. Character stays 0, and PressedKeyCommand is the
// lookup that finds it.
constexpr TKeyboardKey Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {key, modifiers, 0};
}
// A key known by the character it types, whatever key or Shift state the keyboard layout needs for
// it. Key stays 0, and TypedCharacterCommand finds it without comparing the modifiers stored here.
constexpr TKeyboardKey Type(char16_t character) {
    return {0, Qt::NoModifier, character};
}
// The numeric keypad's key as it comes with Num Lock off (Inicio for 7,
// Supr for the decimal key): a cashier's keypad types digits either way.
constexpr TKeyboardKey Pad(int key) {
    // The last value sets NumPad, which keeps these entries apart from the same Qt codes on the
    // main block: Pad(Qt::Key_Delete) is the decimal key, while Press(Qt::Key_Delete) is CE.
    return {key, Qt::NoModifier, 0, true};
}

// The keyboard keys of a row.
constexpr std::array<TKeyboardKey, 5> On(TKeyboardKey a = {}, TKeyboardKey b = {},
                                         TKeyboardKey c = {}, TKeyboardKey d = {},
                                         TKeyboardKey e = {}) {
    // Slots not given keep Key and Character at 0, which CommandOfKeyboardKey passes over. The "="
    // row fills all five, so a sixth key for a row needs a larger array.
    return {a, b, c, d, e};
}

constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

// Keyboard keys: letters of the menu shortcuts (S, P, Q, C, V, H) are avoided
// with Ctrl even with Shift, so that a slip of a finger never prints or quits.
// Key names as printed on Spanish keyboards.
const TKeyDef Keys[] = {
    {.Row = 0,
     .Caption = "MC",
     .Kind = bkMemory,
     .Command = cmdMemClear,
     .Call = Call<&E::MemoryClear>,
     .Keyboard = On(Press(Qt::Key_L, Ctrl)),
     .KeyName = "Ctrl+L",
     .Hint = "Borrar memoria",
     .SpokenName = "Borrar memoria"},
    {.Row = 0,
     .Caption = "MR",
     .Kind = bkMemory,
     .Command = cmdMemRecall,
     .Call = Call<&E::MemoryRecall>,
     .Keyboard = On(Press(Qt::Key_R, Ctrl)),
     .KeyName = "Ctrl+R",
     .Hint = "Recuperar memoria",
     .SpokenName = "Recuperar memoria"},
    {.Row = 0,
     .Caption = "MS",
     .Kind = bkMemory,
     .Command = cmdMemStore,
     .Call = Call<&E::MemoryStore>,
     .Keyboard = On(Press(Qt::Key_M, Ctrl)),
     .KeyName = "Ctrl+M",
     .Hint = "Guardar en memoria",
     .SpokenName = "Guardar en memoria"},
    {.Row = 0,
     .Caption = "M+",
     .Kind = bkMemory,
     .Command = cmdMemAdd,
     .Call = Call<&E::MemoryAdd>,
     .Keyboard = On(Press(Qt::Key_J, Ctrl)),
     .KeyName = "Ctrl+J",
     .Hint = "Sumar a memoria",
     .SpokenName = "Sumar a memoria"},
    {.Row = 0,
     .Caption = "M-",
     .Kind = bkMemory,
     .Command = cmdMemSubtract,
     .Call = Call<&E::MemorySubtract>,
     .Keyboard = On(Press(Qt::Key_K, Ctrl)),
     .KeyName = "Ctrl+K",
     .Hint = "Restar de memoria",
     .SpokenName = "Restar de memoria"},
    {.Row = 1,
     .Caption = "C",
     .Kind = bkClear,
     .Command = cmdClear,
     .Call = Call<&E::Clear>,
     .Keyboard = On(Press(Qt::Key_Escape)),
     .KeyName = "Esc",
     .Hint = "Borrar el cálculo actual",
     .SpokenName = "Borrar cálculo"},
    {.Row = 1,
     .Caption = "CT",
     .Kind = bkClear,
     .Command = cmdClearAll,
     .Call = Call<&E::ClearAll>,
     .Keyboard = On(Press(Qt::Key_Escape, Qt::ShiftModifier)),
     .KeyName = "Mayús+Esc",
     .Hint = "Borrar todo (incluida la memoria)",
     .SpokenName = "Borrar todo"},
    {.Row = 1,
     .Caption = "CE",
     .Kind = bkClear,
     .Command = cmdClearEntry,
     .Call = Call<&E::ClearEntry>,
     .Keyboard = On(Press(Qt::Key_Delete)),
     .KeyName = "Supr",
     .Hint = "Borrar la entrada actual",
     .SpokenName = "Borrar entrada"},
    {.Row = 1,
     .Caption = "\u232B",
     .Kind = bkClear,
     .Command = cmdBackspace,
     .Call = Call<&E::Backspace>,
     .Keyboard = On(Press(Qt::Key_Backspace)),
     .KeyName = "Retroceso",
     .Hint = "Retroceso (borrar carácter)",
     .SpokenName = "Retroceso"},
    {.Row = 1,
     .Caption = "\u00F7",
     .Kind = bkOperator,
     .Command = cmdDivide,
     .Call = Operator<opDivide>,
     .Keyboard = On(Type('/')),
     .KeyName = "/",
     .Hint = "Dividir",
     .SpokenName = "Dividir"},
    {.Row = 2,
     .Caption = "7",
     .Kind = bkDigit,
     .Command = 7,
     .Call = Digits<7>,
     .Keyboard = On(Type('7'), Pad(Qt::Key_Home)),
     .KeyName = "7",
     .SpokenName = "Siete"},
    {.Row = 2,
     .Caption = "8",
     .Kind = bkDigit,
     .Command = 8,
     .Call = Digits<8>,
     .Keyboard = On(Type('8'), Pad(Qt::Key_Up)),
     .KeyName = "8",
     .SpokenName = "Ocho"},
    {.Row = 2,
     .Caption = "9",
     .Kind = bkDigit,
     .Command = 9,
     .Call = Digits<9>,
     .Keyboard = On(Type('9'), Pad(Qt::Key_PageUp)),
     .KeyName = "9",
     .SpokenName = "Nueve"},
    {.Row = 2,
     .Caption = "\u00D7",
     .Kind = bkOperator,
     .Command = cmdMultiply,
     .Call = Operator<opMultiply>,
     .Keyboard = On(Type('*')),
     .KeyName = "*",
     .Hint = "Multiplicar",
     .SpokenName = "Multiplicar"},
    {.Row = 2,
     .Caption = "\u221A",
     .Kind = bkFunction,
     .Command = cmdSqrt,
     .Call = Call<&E::SquareRoot>,
     .Keyboard = On(Type('@')),
     .KeyName = "@",
     .Hint = "Raíz cuadrada",
     .SpokenName = "Raíz cuadrada"},
    {.Row = 3,
     .Caption = "4",
     .Kind = bkDigit,
     .Command = 4,
     .Call = Digits<4>,
     .Keyboard = On(Type('4'), Pad(Qt::Key_Left)),
     .KeyName = "4",
     .SpokenName = "Cuatro"},
    {.Row = 3,
     .Caption = "5",
     .Kind = bkDigit,
     .Command = 5,
     .Call = Digits<5>,
     .Keyboard = On(Type('5'), Pad(Qt::Key_Clear)),
     .KeyName = "5",
     .SpokenName = "Cinco"},
    {.Row = 3,
     .Caption = "6",
     .Kind = bkDigit,
     .Command = 6,
     .Call = Digits<6>,
     .Keyboard = On(Type('6'), Pad(Qt::Key_Right)),
     .KeyName = "6",
     .SpokenName = "Seis"},
    {.Row = 3,
     .Caption = "\u2212",
     .Kind = bkOperator,
     .Command = cmdSubtract,
     .Call = Operator<opSubtract>,
     .Keyboard = On(Type('-')),
     .KeyName = "-",
     .Hint = "Restar",
     .SpokenName = "Restar"},
    {.Row = 3,
     .Caption = "%",
     .Kind = bkFunction,
     .Command = cmdPercent,
     .Call = Call<&E::Percent>,
     .Keyboard = On(Type('%')),
     .KeyName = "%",
     .Hint = "Porcentaje",
     .SpokenName = "Porcentaje"},
    {.Row = 4,
     .Caption = "1",
     .Kind = bkDigit,
     .Command = 1,
     .Call = Digits<1>,
     .Keyboard = On(Type('1'), Pad(Qt::Key_End)),
     .KeyName = "1",
     .SpokenName = "Uno"},
    {.Row = 4,
     .Caption = "2",
     .Kind = bkDigit,
     .Command = 2,
     .Call = Digits<2>,
     .Keyboard = On(Type('2'), Pad(Qt::Key_Down)),
     .KeyName = "2",
     .SpokenName = "Dos"},
    {.Row = 4,
     .Caption = "3",
     .Kind = bkDigit,
     .Command = 3,
     .Call = Digits<3>,
     .Keyboard = On(Type('3'), Pad(Qt::Key_PageDown)),
     .KeyName = "3",
     .SpokenName = "Tres"},
    {.Row = 4,
     .Caption = "+",
     .Kind = bkOperator,
     .Command = cmdAdd,
     .Call = Operator<opAdd>,
     .Keyboard = On(Type('+')),
     .KeyName = "+",
     .Hint = "Sumar",
     .SpokenName = "Sumar"},
    {.Row = 4,
     .Caption = "x\u00B2",
     .Kind = bkFunction,
     .Command = cmdSquare,
     .Call = Call<&E::Square>,
     .Keyboard = On(Type('q'), Type('Q')),
     .KeyName = "Q",
     .Hint = "Elevar al cuadrado",
     .SpokenName = "Elevar al cuadrado"},
    {.Row = 5,
     .Caption = "\u00B1",
     .Kind = bkFunction,
     .Command = cmdSign,
     .Call = Call<&E::ToggleSign>,
     .Keyboard = On(Press(Qt::Key_F9)),
     .KeyName = "F9",
     .Hint = "Cambiar signo",
     .SpokenName = "Cambiar signo"},
    {.Row = 5,
     .Caption = "0",
     .Kind = bkDigit,
     .Command = 0,
     .Call = Digits<0>,
     .Keyboard = On(Type('0'), Pad(Qt::Key_Insert)),
     .KeyName = "0",
     .SpokenName = "Cero"},
    {.Row = 5,
     .Caption = "00",
     .Kind = bkDigit,
     .Command = cmdDoubleZero,
     .Call = Digits<0, 2>,
     .KeyName = "0 0",
     .Hint = "Insertar 00",
     .SpokenName = "Doble cero",
     .Shown = TShownWhen::Show00},
    {.Row = 5,
     .Caption = "000",
     .Kind = bkDigit,
     .Command = cmdTripleZero,
     .Call = Digits<0, 3>,
     .KeyName = "0 0 0",
     .Hint = "Insertar 000",
     .SpokenName = "Triple cero",
     .Shown = TShownWhen::Show000},
    {.Row = 5,
     .Caption = nullptr,
     .Kind = bkDigit,
     .Command = cmdDecimal,
     .Call = Call<&E::InputDecimal>,
     .Keyboard = On(Type('.'), Type(','), Pad(Qt::Key_Delete)),
     .KeyName = ". o ,",
     .Hint = "Separador decimal",
     .SpokenName = "Separador decimal"},
    {.Row = 5,
     .Caption = "=",
     .Kind = bkEquals,
     .Command = cmdEquals,
     .Call = Call<&E::Equals>,
     // Mayús+Intro is a slip of the finger on the way to Intro, never a confirm.
     .Keyboard = On(Press(Qt::Key_Return), Press(Qt::Key_Return, Qt::ShiftModifier),
                    Press(Qt::Key_Enter), Press(Qt::Key_Enter, Qt::ShiftModifier), Type('=')),
     .KeyName = "Intro o =",
     .Hint = "Calcular resultado",
     .SpokenName = "Igual"},
    {.Row = 5,
     .Caption = "1/x",
     .Kind = bkFunction,
     .Command = cmdReciprocal,
     .Call = Call<&E::Reciprocal>,
     .Keyboard = On(Type('r'), Type('R')),
     .KeyName = "R",
     .Hint = "Inverso",
     .SpokenName = "Inverso"},
};

// Ctrl or Alt with a key gives no character (Ctrl+Alt together is AltGr).
bool TypesCharacter(Qt::KeyboardModifiers modifiers) {
    // With Ctrl alone the two flags differ and the result is false, so Ctrl+R is not taken for the
    // "r" of 1/x. With AltGr both are set, they agree, and a character such as "@" still counts.
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    return ctrl == alt && !(modifiers & Qt::MetaModifier);
}

// Offers each filled slot to match, row by row in table order, and returns the command of the
// first one accepted. Two rows accepting the same key would therefore be settled by their order.
// Commands start at 0, the digit zero, so "none" is -1 and callers must compare with 0 rather than
// test for truth.
template <typename Match> int CommandOfKeyboardKey(Match match) {
    for (const TKeyDef& k : Keys)
        for (const TKeyboardKey& key : k.Keyboard)
            if ((key.Key != 0 || key.Character != 0) && match(key))
                return k.Command;
    return -1;
}

// A digit's caption says what it does: its hint is its keyboard key alone.
QString HintText(const TKeyDef& key, QLatin1StringView lineBreak) {
    // The digit rows set no Hint, which gives an empty string here and leaves the key name to
    // stand alone.
    QString hint = QString::fromUtf8(key.Hint);
    // An empty KeyName means there is no key to mention. The pointer is read directly, so it must
    // not be null.
    if (!*key.KeyName)
        return hint;
    // The break goes only between two parts. With "\n", the divide row gives "Dividir", a line
    // break and "Tecla: /"; the 7 row gives just "Tecla: 7", with no blank first line.
    if (!hint.isEmpty())
        hint += lineBreak;
    return hint + QStringLiteral("Tecla: ") + QString::fromUtf8(key.KeyName);
}

} // namespace

// The span views the static table, so it and pointers to its rows stay valid while the program
// runs. Table order matters to the keypad, which places the keys of a row from left to right in
// it.
std::span<const TKeyDef> KeyTable() {
    return Keys;
}

// Returns the first row with this command, or null when no row has it, so the result needs a check
// before use. The pointer refers to the static table and is not to be deleted.
const TKeyDef* FindKey(int command) {
    const auto* key = std::find_if(std::begin(Keys), std::end(Keys),
                                   [command](const TKeyDef& k) { return k.Command == command; });
    return key == std::end(Keys) ? nullptr : key;
}

// Looks up a key by its Qt code, in two passes: numeric keypad entries first, then the others.
// Only the modifiers in HeldModifiers take part in the comparison. Returns -1 for keys the table
// knows by character, such as "/", which are left to TypedCharacterCommand.
int PressedKeyCommand(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held = modifiers & HeldModifiers;
    // The keypad's keys first: its Supr is the decimal key, not CE.
    if ((modifiers & Qt::KeypadModifier) && !(held & ~Qt::ShiftModifier)) {
        // With Num Lock off, the keypad's Supr arrives as Key_Delete with the keypad flag and
        // gives cmdDecimal here. Without the flag this pass is skipped and the second one gives
        // cmdClearEntry. Shift is let through, but Ctrl, Alt or Meta rule the pass out.
        const int pad =
            CommandOfKeyboardKey([&](const TKeyboardKey& k) { return k.NumPad && k.Key == key; });
        // Zero is a valid answer: the keypad's Insert key is the digit 0. A miss goes on to the
        // second pass, which is how the keypad's Enter reaches "=".
        if (pad >= 0)
            return pad;
    }
    // Modifiers must match exactly: Escape gives cmdClear, Shift+Escape gives cmdClearAll and
    // Ctrl+Escape gives -1. Leaving out NumPad entries keeps the main block's arrows and Inicio
    // from typing digits.
    return CommandOfKeyboardKey(
        [&](const TKeyboardKey& k) { return !k.NumPad && k.Key == key && k.Modifiers == held; });
}

// Looks up a key by the text it produced, after reducing digits and the decimal sign to the
// characters used in the table. Returns -1 when no row has the character.
int TypedCharacterCommand(const QString& text, Qt::KeyboardModifiers modifiers) {
    // Just one UTF-16 unit is accepted: a key that types nothing, or text of several characters,
    // is not a calculator key.
    if (!TypesCharacter(modifiers) || text.size() != 1)
        return -1;
    // A digit is rebuilt from its value, so 7 becomes u'0' + 7 = u'7', the form the table holds.
    // The current decimal sign becomes ".", so the decimal row need not list every locale's sign.
    char16_t c = text.at(0).unicode();
    if (const int digit = DigitValue(text.at(0)); digit >= 0)
        c = char16_t(u'0' + digit);
    else if (text == TNumberFormat::Current().Decimal)
        // The locale's own sign, such as U+066B.
        c = u'.';
    // The comparison is case-sensitive, which is why the table lists both "q" and "Q". "." and ","
    // are both on the decimal row, so either one enters the separator whichever is current.
    return CommandOfKeyboardKey([c](const TKeyboardKey& k) { return k.Character == c; });
}

// The tooltip form, with the keyboard key on a second line. AddCalcButton sets it on each key it
// builds.
QString ShownHint(const TKeyDef& key) {
    return HintText(key, QLatin1StringView("\n"));
}

// The same words on a single line, where the full stop takes the place of the line break:
// "Dividir. Tecla: /".
QString SpokenHint(const TKeyDef& key) {
    return HintText(key, QLatin1StringView(". "));
}
