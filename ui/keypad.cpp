// The keypad: the rows of keys and the pressed look.
#include "calcbutton.h"
#include "commands.h"
#include "keyboardkeys.h"
#include "numbertext.h"
#include "window.h"

#include <QGridLayout>
#include <algorithm>
#include <iterator>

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

} // namespace

// Which bottom-row keys the View menu adds.
enum class TShownWhen { Always, Show00, Show000 };

// One keypad key: what it shows, what it does, its colours' kind, its tooltip
// and what a screen reader says for it (the meaning, not the glyph).
struct TKeyDef {
    int Row;
    const char* Caption; // UTF-8; null: the decimal separator in force
    int Kind;
    int Command;
    const char* Hint; // empty: no tooltip
    const char* SpokenName;
    TShownWhen Shown = TShownWhen::Always;
};

namespace {

const int KeyRowCount = 6;
// The bottom row, rebuilt when an optional key is switched on or off.
const int LastKeyRow = KeyRowCount - 1;

// Every key, row by row, left to right.
const TKeyDef Keys[] = {
    {0, "MC", bkMemory, cmdMemClear, "Borrar memoria", "Borrar memoria"},
    {0, "MR", bkMemory, cmdMemRecall, "Recuperar memoria", "Recuperar memoria"},
    {0, "MS", bkMemory, cmdMemStore, "Guardar en memoria", "Guardar en memoria"},
    {0, "M+", bkMemory, cmdMemAdd, "Sumar a memoria", "Sumar a memoria"},
    {0, "M-", bkMemory, cmdMemSubtract, "Restar de memoria", "Restar de memoria"},
    {1, "C", bkClear, cmdClear, "Borrar el calculo actual", "Borrar cálculo"},
    {1, "CT", bkClear, cmdClearAll, "Borrar todo (incluida la memoria)", "Borrar todo"},
    {1, "CE", bkClear, cmdClearEntry, "Borrar la entrada actual", "Borrar entrada"},
    {1, "\u232B", bkClear, cmdBackspace, "Retroceso (borrar caracter)", "Retroceso"},
    {1, "\u00F7", bkOperator, cmdDivide, "Dividir", "Dividir"},
    {2, "7", bkDigit, 7, "", "Siete"},
    {2, "8", bkDigit, 8, "", "Ocho"},
    {2, "9", bkDigit, 9, "", "Nueve"},
    {2, "\u00D7", bkOperator, cmdMultiply, "Multiplicar", "Multiplicar"},
    {2, "\u221A", bkFunction, cmdSqrt, "Raiz cuadrada", "Raíz cuadrada"},
    {3, "4", bkDigit, 4, "", "Cuatro"},
    {3, "5", bkDigit, 5, "", "Cinco"},
    {3, "6", bkDigit, 6, "", "Seis"},
    {3, "\u2212", bkOperator, cmdSubtract, "Restar", "Restar"},
    {3, "%", bkFunction, cmdPercent, "Porcentaje", "Porcentaje"},
    {4, "1", bkDigit, 1, "", "Uno"},
    {4, "2", bkDigit, 2, "", "Dos"},
    {4, "3", bkDigit, 3, "", "Tres"},
    {4, "+", bkOperator, cmdAdd, "Sumar", "Sumar"},
    {4, "x\u00B2", bkFunction, cmdSquare, "Elevar al cuadrado", "Elevar al cuadrado"},
    {5, "\u00B1", bkFunction, cmdSign, "Cambiar signo", "Cambiar signo"},
    {5, "0", bkDigit, 0, "", "Cero"},
    {5, "00", bkDigit, cmdDoubleZero, "Insertar 00", "Doble cero", TShownWhen::Show00},
    {5, "000", bkDigit, cmdTripleZero, "Insertar 000", "Triple cero", TShownWhen::Show000},
    {5, nullptr, bkDigit, cmdDecimal, "Separador decimal", "Separador decimal"},
    {5, "=", bkEquals, cmdEquals, "Calcular resultado", "Igual"},
    {5, "1/x", bkFunction, cmdReciprocal, "Inverso", "Inverso"},
};

} // namespace

QWidget* TfrmCalc::AddKeypadRow(int perLine) {
    auto* row = new QWidget(FKeypadPanel);
    row->setAutoFillBackground(true);
    MakeRowGrid(row, perLine);
    static_cast<QBoxLayout*>(FKeypadPanel->layout())->addWidget(row, 1);
    return row;
}

TCalcButton* TfrmCalc::AddCalcButton(QWidget* row, const TKeyDef& def) {
    auto* key = new TCalcButton(row);
    key->SetCaption(def.Caption ? QString::fromUtf8(def.Caption)
                                : TNumberFormat::Current().Decimal);
    key->FKind = def.Kind;
    key->FCommand = def.Command;
    key->setCursor(Qt::PointingHandCursor);
    if (*def.Hint) {
        key->setToolTip(HintWithKey(QString::fromUtf8(def.Hint), def.Command));
    }
    key->setAccessibleName(QString::fromUtf8(def.SpokenName));
    // Equal widths whatever the caption.
    key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    connect(key, &TCalcButton::clicked, this, [this, key] { KeypadButtonClick(key); });
    connect(key, &TCalcButton::mouseDown, this,
            [this, key](Qt::MouseButton b) { CalcButtonMouseDown(key, b); });
    connect(key, &TCalcButton::mouseUp, this,
            [this, key](Qt::MouseButton b) { CalcButtonMouseUp(key, b); });

    auto* grid = static_cast<QGridLayout*>(row->layout());
    const int perLine = row->property(PerLineProperty).toInt();
    const int index = grid->count();
    grid->addWidget(key, index / perLine, index % perLine);
    return key;
}

void TfrmCalc::BuildKeypadRows() {
    for (int r = 0; r < LastKeyRow; ++r) {
        QWidget* row = AddKeypadRow(5);
        for (const TKeyDef& k : Keys)
            if (k.Row == r)
                AddCalcButton(row, k);
    }
    FLastRow = AddKeypadRow(5);
    FLastRow->setObjectName(QStringLiteral("lastRow"));
    RebuildLastRow();
}

void TfrmCalc::RebuildLastRow() {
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

        const auto n = std::count_if(std::begin(Keys), std::end(Keys), [this](const TKeyDef& k) {
            return k.Row == LastKeyRow && IsShown(k);
        });
        MakeRowGrid(FLastRow, int(n))->setEnabled(false);

        for (const TKeyDef& k : Keys)
            if (k.Row == LastKeyRow && IsShown(k))
                AddCalcButton(FLastRow, k);
    }
    ColorButtons(FLastRow);
}

bool TfrmCalc::IsShown(const TKeyDef& key) const {
    switch (key.Shown) {
    case TShownWhen::Show00:
        return FShow00;
    case TShownWhen::Show000:
        return FShow000;
    case TShownWhen::Always:
        break;
    }
    return true;
}

void TfrmCalc::CalcButtonMouseDown(TCalcButton* sender, Qt::MouseButton) {
    sender->SetLowered(true);
}

void TfrmCalc::CalcButtonMouseUp(TCalcButton* sender, Qt::MouseButton) {
    sender->SetLowered(false);
}
