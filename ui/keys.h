// The calculator's keys: one row per key holds everything about it, from its
// caption on the keypad to its keys on the keyboard and what is spoken for it.
#pragma once

#include <QString>
#include <Qt>
#include <array>
#include <span>

class TCalcEngine;

// Held modifier keys; the keypad flag only says where a key sits.
constexpr Qt::KeyboardModifiers HeldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Which bottom-row keys the View menu adds.
enum class TShownWhen { Always, Show00, Show000 };

// A keyboard key of a function: a key pressed with exactly the given held
// modifiers, or a character typed. Both zero: no key. A NumPad key is the
// numeric keypad's key that sends Key while Num Lock is off, with or without
// Mayús.
struct TKeyboardKey {
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    char16_t Character = 0;
    bool NumPad = false;
};

// One key: where it sits and how it looks, the engine call it runs, its
// keyboard keys, its hint and its spoken name. Texts are UTF-8; the tooltip
// and a screen reader get the same words.
struct TKeyDef {
    int Row = 0;                   // 0 at the top
    const char* Caption = nullptr; // null: the decimal separator in force
    int Kind = 0;                  // TCalcButtonKind
    int Command = -1;
    void (*Call)(TCalcEngine&) = nullptr;
    std::array<TKeyboardKey, 5> Keyboard{}; // besides the digits and the regional decimal sign
    const char* KeyName = "";               // the keyboard key as named in the hint; empty: none
    const char* Hint = "";                  // empty: the keyboard key alone
    const char* SpokenName = "";
    TShownWhen Shown = TShownWhen::Always;
};

// Every key, row by row, left to right.
std::span<const TKeyDef> KeyTable();
// The key of a command, or null.
const TKeyDef* FindKey(int command);

// The command of a key pressed with the given modifiers, or -1.
int PressedKeyCommand(int key, Qt::KeyboardModifiers modifiers);
// The command of a typed character, or -1. Digits of any script the number
// text knows, and the regional decimal sign, count as their ASCII forms.
int TypedCharacterCommand(const QString& text, Qt::KeyboardModifiers modifiers);

// The hint with its keyboard key on a second line ("Tecla: ..."), as the
// tooltip shows it; a key without a hint shows that line alone.
QString ShownHint(const TKeyDef& key);
// The same as a screen reader speaks it, a pause for the line break.
QString SpokenHint(const TKeyDef& key);
