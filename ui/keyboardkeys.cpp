#include "keyboardkeys.h"

#include "commands.h"

#include <QRegularExpression>
#include <iterator>
#include <utility>
#include <vector>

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
    // Built once: compiling a pattern costs far more than matching it, and
    // this runs for every key at start-up and after every command.
    static const std::vector<QRegularExpression> Words = [] {
        std::vector<QRegularExpression> words;
        for (const auto& [plain, accented] : Accents)
            words.emplace_back(QStringLiteral("\\b%1\\b").arg(QLatin1String(plain)),
                               QRegularExpression::CaseInsensitiveOption);
        return words;
    }();
    for (std::size_t i = 0; i < std::size(Accents); ++i) {
        const auto& [plain, accented] = Accents[i];
        // Most texts hold none of the words: skip the pattern outright.
        if (!s.contains(QLatin1String(plain), Qt::CaseInsensitive))
            continue;
        const QRegularExpression& word = Words[i];
        QRegularExpressionMatch m;
        qsizetype from = 0;
        while ((m = word.match(s, from)).hasMatch()) {
            QString replacement = QString::fromUtf8(accented);
            if (s.at(m.capturedStart()).isUpper())
                replacement[0] = replacement.at(0).toUpper();
            s.replace(m.capturedStart(), m.capturedLength(), replacement);
            from = m.capturedStart() + replacement.size();
        }
    }
    return s;
}

QString SpokenDisplay(const QString& shown) {
    return QStringLiteral("Resultado: ") + SpokenText(shown);
}
