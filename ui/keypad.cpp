// The keypad: the rows of keys and the pressed look.
#include "calcbutton.h"
#include "commands.h"
#include "keyboardkeys.h"
#include "numbertext.h"
#include "window.h"

#include <QGridLayout>
#include <utility>

namespace {

const char* const PerLineProperty = "calcPerLine";

// A fresh grid for a row: perLine equal columns, 5 px between keys, nothing
// between lines and no margins.
QGridLayout* MakeRowGrid(QWidget* row, int perLine) {
    delete row->layout();
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(0);
    for (int c = 0; c < perLine; ++c)
        grid->setColumnStretch(c, 1);
    row->setProperty(PerLineProperty, perLine);
    return grid;
}

struct TKeyDef {
    const char* Caption; // UTF-8
    int Kind;
    int Command;
    const char* Hint;
};

// Rows 1 to 5; the bottom row is made by RebuildLastRow.
const TKeyDef KeyRows[5][5] = {
    {{"MC", bkMemory, cmdMemClear, "Borrar memoria"},
     {"MR", bkMemory, cmdMemRecall, "Recuperar memoria"},
     {"MS", bkMemory, cmdMemStore, "Guardar en memoria"},
     {"M+", bkMemory, cmdMemAdd, "Sumar a memoria"},
     {"M-", bkMemory, cmdMemSubtract, "Restar de memoria"}},
    {{"C", bkClear, cmdClear, "Borrar el calculo actual"},
     {"CT", bkClear, cmdClearAll, "Borrar todo (incluida la memoria)"},
     {"CE", bkClear, cmdClearEntry, "Borrar la entrada actual"},
     {"\u232B", bkClear, cmdBackspace, "Retroceso (borrar caracter)"},
     {"\u00F7", bkOperator, cmdDivide, "Dividir"}},
    {{"7", bkDigit, 7, ""},
     {"8", bkDigit, 8, ""},
     {"9", bkDigit, 9, ""},
     {"\u00D7", bkOperator, cmdMultiply, "Multiplicar"},
     {"\u221A", bkFunction, cmdSqrt, "Raiz cuadrada"}},
    {{"4", bkDigit, 4, ""},
     {"5", bkDigit, 5, ""},
     {"6", bkDigit, 6, ""},
     {"\u2212", bkOperator, cmdSubtract, "Restar"},
     {"%", bkFunction, cmdPercent, "Porcentaje"}},
    {{"1", bkDigit, 1, ""},
     {"2", bkDigit, 2, ""},
     {"3", bkDigit, 3, ""},
     {"+", bkOperator, cmdAdd, "Sumar"},
     {"x\u00B2", bkFunction, cmdSquare, "Elevar al cuadrado"}},
};

// What a screen reader says for each key: the meaning, not the glyph.
const std::pair<int, const char*> SpokenNames[] = {
    {0, "Cero"},
    {1, "Uno"},
    {2, "Dos"},
    {3, "Tres"},
    {4, "Cuatro"},
    {5, "Cinco"},
    {6, "Seis"},
    {7, "Siete"},
    {8, "Ocho"},
    {9, "Nueve"},
    {cmdDecimal, "Separador decimal"},
    {cmdAdd, "Sumar"},
    {cmdSubtract, "Restar"},
    {cmdMultiply, "Multiplicar"},
    {cmdDivide, "Dividir"},
    {cmdEquals, "Igual"},
    {cmdSign, "Cambiar signo"},
    {cmdPercent, "Porcentaje"},
    {cmdSqrt, "Raíz cuadrada"},
    {cmdSquare, "Elevar al cuadrado"},
    {cmdReciprocal, "Inverso"},
    {cmdClearEntry, "Borrar entrada"},
    {cmdClear, "Borrar cálculo"},
    {cmdClearAll, "Borrar todo"},
    {cmdBackspace, "Retroceso"},
    {cmdDoubleZero, "Doble cero"},
    {cmdTripleZero, "Triple cero"},
    {cmdMemClear, "Borrar memoria"},
    {cmdMemRecall, "Recuperar memoria"},
    {cmdMemStore, "Guardar en memoria"},
    {cmdMemAdd, "Sumar a memoria"},
    {cmdMemSubtract, "Restar de memoria"},
};

QString SpokenName(int command) {
    for (const auto& [code, name] : SpokenNames)
        if (code == command)
            return QString::fromUtf8(name);
    return QString();
}

} // namespace

QWidget* TfrmCalc::AddKeypadRow(int perLine) {
    auto* row = new QWidget(FKeypadPanel);
    row->setAutoFillBackground(true);
    MakeRowGrid(row, perLine);
    if (FKeypadPanel) {
        if (auto* box = qobject_cast<QBoxLayout*>(FKeypadPanel->layout()))
            box->addWidget(row, 1);
        else if (FKeypadPanel->layout())
            FKeypadPanel->layout()->addWidget(row);
    }
    return row;
}

TCalcButton* TfrmCalc::AddCalcButton(QWidget* row, const QString& caption, int kind, int command,
                                     const QString& hint) {
    auto* key = new TCalcButton(row);
    key->SetCaption(caption);
    key->FKind = kind;
    key->FCommand = command;
    key->setFrameShadow(QFrame::Raised);
    key->setLineWidth(1);
    QFont f = key->font();
    f.setPointSize(13);
    f.setBold(true);
    key->setFont(f);
    key->setCursor(Qt::PointingHandCursor);
    if (!hint.isEmpty()) {
        key->setToolTip(HintWithKey(hint, command));
        key->setAccessibleDescription(SpokenText(key->toolTip()));
    }
    key->setAccessibleName(SpokenName(command));
    // Equal widths whatever the caption.
    key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    connect(key, &TCalcButton::clicked, this, [this, key] { KeypadButtonClick(key); });
    connect(key, &TCalcButton::mouseDown, this,
            [this, key](Qt::MouseButton b) { CalcButtonMouseDown(key, b); });
    connect(key, &TCalcButton::mouseUp, this,
            [this, key](Qt::MouseButton b) { CalcButtonMouseUp(key, b); });

    if (row) {
        if (auto* grid = qobject_cast<QGridLayout*>(row->layout())) {
            const int perLine = qMax(1, row->property(PerLineProperty).toInt());
            const int index = grid->count();
            grid->addWidget(key, index / perLine, index % perLine);
        } else if (row->layout()) {
            row->layout()->addWidget(key);
        }
    }
    return key;
}

void TfrmCalc::BuildKeypadRows() {
    for (const auto& keys : KeyRows) {
        QWidget* row = AddKeypadRow(5);
        for (const TKeyDef& k : keys)
            AddCalcButton(row, QString::fromUtf8(k.Caption), k.Kind, k.Command,
                          QString::fromUtf8(k.Hint));
    }
    FLastRow = AddKeypadRow(5);
    RebuildLastRow();
}

void TfrmCalc::RebuildLastRow() {
    if (!FLastRow)
        return;
    {
        // Layout and painting resume even if building a key throws.
        struct TResume {
            QWidget* Row;
            ~TResume() {
                if (Row->layout()) {
                    Row->layout()->setEnabled(true);
                    Row->layout()->activate();
                }
                Row->setUpdatesEnabled(true);
            }
        } resume{FLastRow};
        FLastRow->setUpdatesEnabled(false);
        if (FLastRow->layout())
            FLastRow->layout()->setEnabled(false);

        for (QWidget* child : FLastRow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete child;

        const int n = 5 + (FShow00 ? 1 : 0) + (FShow000 ? 1 : 0);
        MakeRowGrid(FLastRow, n)->setEnabled(false);

        AddCalcButton(FLastRow, QStringLiteral("\u00B1"), bkFunction, cmdSign,
                      QStringLiteral("Cambiar signo"));
        AddCalcButton(FLastRow, QStringLiteral("0"), bkDigit, 0, QString());
        if (FShow00)
            AddCalcButton(FLastRow, QStringLiteral("00"), bkDigit, cmdDoubleZero,
                          QStringLiteral("Insertar 00"));
        if (FShow000)
            AddCalcButton(FLastRow, QStringLiteral("000"), bkDigit, cmdTripleZero,
                          QStringLiteral("Insertar 000"));
        AddCalcButton(FLastRow, TNumberFormat::Current().Decimal, bkDigit, cmdDecimal,
                      QStringLiteral("Separador decimal"));
        AddCalcButton(FLastRow, QStringLiteral("="), bkEquals, cmdEquals,
                      QStringLiteral("Calcular resultado"));
        AddCalcButton(FLastRow, QStringLiteral("1/x"), bkFunction, cmdReciprocal,
                      QStringLiteral("Inverso"));
    }
    ColorButtons(FLastRow);
}

void TfrmCalc::CalcButtonMouseDown(TCalcButton* sender, Qt::MouseButton) {
    if (sender)
        sender->SetLowered(true);
}

void TfrmCalc::CalcButtonMouseUp(TCalcButton* sender, Qt::MouseButton) {
    if (sender)
        sender->SetLowered(false);
}
