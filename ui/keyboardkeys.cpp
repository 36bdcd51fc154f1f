#include "keyboardkeys.h"

#include "commands.h"

#include <utility>

namespace {

constexpr Qt::KeyboardModifiers HeldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

struct TChordKey {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    int Command;
};

// Keys pressed with exactly these modifiers. Letters of the menu shortcuts
// (S, P, Q, C, V, H) are avoided even with Shift, so that a slip of a finger
// never prints or quits.
const TChordKey ChordKeys[] = {
    {Qt::Key_F9, Qt::NoModifier, cmdSign},
    {Qt::Key_Escape, Qt::ShiftModifier, cmdClearAll},
    {Qt::Key_L, Qt::ControlModifier, cmdMemClear},
    {Qt::Key_R, Qt::ControlModifier, cmdMemRecall},
    {Qt::Key_M, Qt::ControlModifier, cmdMemStore},
    {Qt::Key_J, Qt::ControlModifier, cmdMemAdd},
    {Qt::Key_K, Qt::ControlModifier, cmdMemSubtract},
};

struct TKeyName {
    int Command;
    const char* Text;
};

// As printed on Spanish keyboards, without accents like every window text.
const TKeyName KeyNames[] = {
    {cmdDecimal, ". o ,"},
    {cmdAdd, "+"},
    {cmdSubtract, "-"},
    {cmdMultiply, "*"},
    {cmdDivide, "/"},
    {cmdEquals, "Intro o ="},
    {cmdSign, "F9"},
    {cmdPercent, "%"},
    {cmdSqrt, "@"},
    {cmdSquare, "Q"},
    {cmdReciprocal, "R"},
    {cmdClearEntry, "Supr"},
    {cmdClear, "Esc"},
    {cmdClearAll, "Mayus+Esc"},
    {cmdBackspace, "Retroceso"},
    {cmdDoubleZero, "0 0"},
    {cmdTripleZero, "0 0 0"},
    {cmdMemClear, "Ctrl+L"},
    {cmdMemRecall, "Ctrl+R"},
    {cmdMemStore, "Ctrl+M"},
    {cmdMemAdd, "Ctrl+J"},
    {cmdMemSubtract, "Ctrl+K"},
};

// Window texts are written without accents; these are the words they lose.
const std::pair<const char*, const char*> Accents[] = {
    {"calculo", "cálculo"}, {"caracter", "carácter"}, {"raiz", "raíz"},   {"division", "división"},
    {"funcion", "función"}, {"valida", "válida"},     {"mayus", "mayús"}, {"vacio", "vacío"},
    {"boton", "botón"},     {"edicion", "edición"},
};

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

int ExtraKeyCommand(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    const Qt::KeyboardModifiers held = modifiers & HeldModifiers;
    for (const TChordKey& k : ChordKeys)
        if (k.Key == key && k.Modifiers == held)
            return k.Command;
    // Characters, as FormKeyPress reads them: Ctrl or Alt alone types none.
    const bool ctrl = held & Qt::ControlModifier;
    const bool alt = held & Qt::AltModifier;
    if (ctrl != alt || (held & Qt::MetaModifier) || text.size() != 1)
        return -1;
    switch (text.at(0).unicode()) {
    case '@':
        return cmdSqrt;
    case 'q':
    case 'Q':
        return cmdSquare;
    case 'r':
    case 'R':
        return cmdReciprocal;
    default:
        return -1;
    }
}

QString KeyboardKeyText(int command) {
    for (const TKeyName& k : KeyNames)
        if (k.Command == command)
            return QString::fromLatin1(k.Text);
    return QString();
}

QString HintWithKey(const QString& hint, int command) {
    const QString key = KeyboardKeyText(command);
    if (hint.isEmpty() || key.isEmpty())
        return hint;
    return hint + QStringLiteral("\nTecla: ") + key;
}

QString SpokenText(const QString& shown) {
    QString s = shown;
    s.replace(QLatin1Char('\n'), QStringLiteral(". "));
    // Whole words only, in any case; a plain search rather than a regular
    // expression, whose engine would cost a start-up its pages and its compiler.
    for (const auto& [plain, accented] : Accents) {
        const QLatin1String word(plain);
        qsizetype at = 0;
        while ((at = s.indexOf(word, at, Qt::CaseInsensitive)) >= 0) {
            const qsizetype end = at + word.size();
            if ((at > 0 && IsWordChar(s.at(at - 1))) || (end < s.size() && IsWordChar(s.at(end)))) {
                at = end;
                continue;
            }
            QString replacement = QString::fromUtf8(accented);
            if (s.at(at).isUpper())
                replacement[0] = replacement.at(0).toUpper();
            s.replace(at, word.size(), replacement);
            at += replacement.size();
        }
    }
    return s;
}

QString SpokenDisplay(const QString& shown) {
    return QStringLiteral("Resultado: ") + SpokenText(shown);
}
