// The keypad: the rows of keys and the pressed look.
#include "calcbutton.h"
#include "keys.h"
#include "numbertext.h"
#include "window.h"

#include <QGridLayout>
#include <algorithm>

namespace {

// Names the dynamic property that carries a row's column count from MakeRowGrid, which writes it,
// to AddCalcButton, which reads it to place each key.
const char* const PerLineProperty = "calcPerLine";

// A fresh grid for a row: perLine equal columns, 5 px between keys, nothing
// between lines and no margins.
QGridLayout* MakeRowGrid(QWidget* row, int perLine) {
    // A widget takes a new layout only after the old one is gone. Deleting a layout leaves the
    // widgets it placed alive, so RebuildLastRow deletes the keys itself.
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

const int KeyRowCount = 6;
// The bottom row, rebuilt when an optional key is switched on or off.
const int LastKeyRow = KeyRowCount - 1;

} // namespace

QWidget* TfrmCalc::AddKeypadRow(int perLine) {
    auto* row = new QWidget(FKeypadPanel);
    row->setAutoFillBackground(true);
    MakeRowGrid(row, perLine);
    // The cast relies on FKeypadPanel already having a box layout. Stretch 1 on each row shares
    // the panel's height equally.
    static_cast<QBoxLayout*>(FKeypadPanel->layout())->addWidget(row, 1);
    return row;
}

TCalcButton* TfrmCalc::AddCalcButton(QWidget* row, const TKeyDef& def) {
    auto* key = new TCalcButton(row);
    // A null caption marks the decimal key, whose text is the separator in force when the key is
    // built.
    key->SetCaption(def.Caption ? QString::fromUtf8(def.Caption)
                                : TNumberFormat::Current().Decimal);
    key->FKind = def.Kind;
    key->FCommand = def.Command;
    key->setCursor(Qt::PointingHandCursor);
    key->setToolTip(ShownHint(def));
    key->setAccessibleName(QString::fromUtf8(def.SpokenName));
    // Equal widths whatever the caption.
    key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    // The lambdas hold a bare key pointer. The key is also the sender, so deleting it drops these
    // connections with it.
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
        for (const TKeyDef& k : KeyTable())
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
                // The layout is asked for again here because MakeRowGrid has replaced the one
                // disabled below. It is null if building stopped between the two.
                if (Row->layout()) {
                    Row->layout()->setEnabled(true);
                    // Places the keys while painting is still off, so the row is first painted
                    // with its final geometry.
                    Row->layout()->activate();
                }
                Row->setUpdatesEnabled(true);
            }
        } resume{FLastRow};
        FLastRow->setUpdatesEnabled(false);
        if (FLastRow->layout())
            FLastRow->layout()->setEnabled(false);

        // Direct children only: each key deletes its own descendants, so a recursive list would
        // hold dangling pointers.
        for (QWidget* child : FLastRow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete child;

        // Uses the same test as the loop below, so the keys fill exactly one line: 7 columns with
        // both options on.
        const auto n = std::ranges::count_if(
            KeyTable(), [this](const TKeyDef& k) { return k.Row == LastKeyRow && IsShown(k); });
        MakeRowGrid(FLastRow, int(n))->setEnabled(false);

        for (const TKeyDef& k : KeyTable())
            if (k.Row == LastKeyRow && IsShown(k))
                AddCalcButton(FLastRow, k);
    }
    ColorButtons(FLastRow);
}

bool TfrmCalc::IsShown(const TKeyDef& key) const {
    switch (key.Shown) {
    case TShownWhen::Show00:
        return FOptions.FShow00;
    case TShownWhen::Show000:
        return FOptions.FShow000;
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
