// The keyboard keys of the keypad functions that have no character of their
// own (memory, sign, square root...), the key names shown in the hints, and
// the texts a screen reader speaks.
#pragma once

#include <QString>
#include <Qt>

// The command of a key press, or -1. Only the keys that the character and
// Enter/Escape/Delete/Backspace rules leave free: F9, "@", "q", "r",
// Shift+Escape, Ctrl+L, Ctrl+R, Ctrl+M, Ctrl+J and Ctrl+K.
int ExtraKeyCommand(int key, Qt::KeyboardModifiers modifiers, const QString& text);

// The keyboard key of a command as shown to the user ("F9", "Ctrl+L"), or
// empty for the digits.
QString KeyboardKeyText(int command);

// A key's hint with its keyboard key on a second line.
QString HintWithKey(const QString& hint, int command);

// The text of a window text as it should be spoken: the same words with their
// accents ("Raiz cuadrada" becomes "Raíz cuadrada"), line breaks as pauses.
QString SpokenText(const QString& shown);

// What the display says to a screen reader: "Resultado: 15".
QString SpokenDisplay(const QString& shown);
