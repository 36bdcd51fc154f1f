// The keypad as the user meets it: the keys, their captions and hints, the
// bottom row with its optional keys, the pressed look and the commands sent.
#include "calcbutton.h"
#include "calcprobe.h"
#include "commands.h"
#include "decimaltext.h"
#include "keyboardkeys.h"
#include "testutil.h"
#include "themes.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QList<TCalcButton*> RowKeys(QWidget* row) {
    return row->findChildren<TCalcButton*>(Qt::FindDirectChildrenOnly);
}

QList<QWidget*> Rows(TfrmCalc& w) {
    QList<QWidget*> rows;
    for (QWidget* child :
         Part(&w, QStringLiteral("keypad"))->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        rows << child;
    return rows;
}

QList<TCalcButton*> AllKeys(TfrmCalc& w) {
    QList<TCalcButton*> keys;
    for (QWidget* row : Rows(w))
        keys << RowKeys(row);
    return keys;
}

TCalcButton* KeyByCaption(TfrmCalc& w, const QString& caption) {
    for (TCalcButton* key : AllKeys(w))
        if (key->Caption() == caption)
            return key;
    return nullptr;
}

QStringList Captions(const QList<TCalcButton*>& keys) {
    QStringList out;
    for (TCalcButton* key : keys)
        out << key->Caption();
    return out;
}

// Lays out whatever a rebuild left pending.
void Settle(QWidget* w) {
    QCoreApplication::sendPostedEvents();
    if (w->layout())
        w->layout()->activate();
    QCoreApplication::processEvents();
}

class KeypadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TfrmCalcProbe>(nullptr, Dir.filePath(QStringLiteral("calc.ini")));
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        ASSERT_NE(LastRow(), nullptr);
    }
    void TearDown() override { Form.reset(); }

    // Through the View menu's ticks; a row whose options stay is rebuilt all the same.
    void Rebuild(bool show00, bool show000) {
        bool toggled = false;
        for (auto [caption, on] :
             {std::pair{"Mostrar boton &00", show00}, std::pair{"Mostrar boton 0&00", show000}}) {
            QAction* item = MenuItem(Form.get(), QString::fromUtf8(caption));
            if (item->isChecked() != on) {
                item->trigger();
                toggled = true;
            }
        }
        if (!toggled)
            Form->RebuildLastRow();
        Settle(LastRow());
    }

    std::string Display() const { return DisplayText(Form.get()).toStdString(); }
    QWidget* LastRow() const { return Part(Form.get(), QStringLiteral("lastRow")); }

    ScopedNumberFormat Format{QStringLiteral("."), QStringLiteral(",")};
    QTemporaryDir Dir;
    std::unique_ptr<TfrmCalcProbe> Form;
};

struct ExpectedKey {
    const char* Caption;
    int Kind;
    int Command;
    const char* Hint;
};

// The keypad as shipped, top-left to bottom-right, without "00" and "000".
const ExpectedKey DefaultKeypad[] = {
    {"MC", bkMemory, 120, "Borrar memoria"},
    {"MR", bkMemory, 121, "Recuperar memoria"},
    {"MS", bkMemory, 122, "Guardar en memoria"},
    {"M+", bkMemory, 123, "Sumar a memoria"},
    {"M-", bkMemory, 124, "Restar de memoria"},
    {"C", bkClear, 112, "Borrar el calculo actual"},
    {"CT", bkClear, 113, "Borrar todo (incluida la memoria)"},
    {"CE", bkClear, 111, "Borrar la entrada actual"},
    {"\u232B", bkClear, 114, "Retroceso (borrar caracter)"},
    {"\u00F7", bkOperator, 104, "Dividir"},
    {"7", bkDigit, 7, ""},
    {"8", bkDigit, 8, ""},
    {"9", bkDigit, 9, ""},
    {"\u00D7", bkOperator, 103, "Multiplicar"},
    {"\u221A", bkFunction, 108, "Raiz cuadrada"},
    {"4", bkDigit, 4, ""},
    {"5", bkDigit, 5, ""},
    {"6", bkDigit, 6, ""},
    {"\u2212", bkOperator, 102, "Restar"},
    {"%", bkFunction, 107, "Porcentaje"},
    {"1", bkDigit, 1, ""},
    {"2", bkDigit, 2, ""},
    {"3", bkDigit, 3, ""},
    {"+", bkOperator, 101, "Sumar"},
    {"x\u00B2", bkFunction, 109, "Elevar al cuadrado"},
    {"\u00B1", bkFunction, 106, "Cambiar signo"},
    {"0", bkDigit, 0, ""},
    {".", bkDigit, 100, "Separador decimal"},
    {"=", bkEquals, 105, "Calcular resultado"},
    {"1/x", bkFunction, 110, "Inverso"},
};

TEST_F(KeypadTest, SixRowsOfFiveKeysAsInTheKeyTable) {
    const QList<QWidget*> rows = Rows(*Form);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.last(), LastRow());
    for (QWidget* row : rows)
        EXPECT_EQ(RowKeys(row).size(), 5);

    const QList<TCalcButton*> keys = AllKeys(*Form);
    ASSERT_EQ(keys.size(), int(std::size(DefaultKeypad)));
    for (int i = 0; i < keys.size(); ++i) {
        const ExpectedKey& want = DefaultKeypad[i];
        TCalcButton* key = keys[i];
        SCOPED_TRACE(want.Caption);
        EXPECT_EQ(key->Caption(), QString::fromUtf8(want.Caption));
        EXPECT_EQ(key->FKind, want.Kind);
        EXPECT_EQ(key->FCommand, want.Command);
        // The hint, and the keyboard key on a second line.
        EXPECT_EQ(key->toolTip(), HintWithKey(QString::fromUtf8(want.Hint), want.Command));
        EXPECT_EQ(key->font().pointSize(), 13);
        EXPECT_TRUE(key->font().bold());
        EXPECT_EQ(key->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(key->frameShadow(), QFrame::Raised);
        EXPECT_EQ(key->lineWidth(), 1);
    }
}

TEST_F(KeypadTest, KeysOfARowLineUpLeftToRightWithEqualWidths) {
    for (QWidget* row : Rows(*Form)) {
        const QList<TCalcButton*> keys = RowKeys(row);
        for (int i = 1; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i]->x(), keys[i - 1]->geometry().right() + 1 + 5);
            EXPECT_NEAR(keys[i]->width(), keys[0]->width(), 1);
            EXPECT_EQ(keys[i]->height(), keys[0]->height());
        }
        EXPECT_EQ(keys.first()->x(), 0);
        EXPECT_EQ(keys.last()->geometry().right(), row->width() - 1);
    }
}

TEST_F(KeypadTest, BottomRowFollowsTheZeroKeyOptions) {
    const QList<QWidget*> rowsBefore = Rows(*Form);
    QList<TCalcButton*> upperKeys;
    for (int i = 0; i < 5; ++i)
        upperKeys << RowKeys(rowsBefore[i]);
    QWidget* lastRow = LastRow();

    struct Case {
        bool Show00, Show000;
        QStringList Captions;
    };
    const Case cases[] = {
        {true, false, {"\u00B1", "0", "00", ".", "=", "1/x"}},
        {false, true, {"\u00B1", "0", "000", ".", "=", "1/x"}},
        {true, true, {"\u00B1", "0", "00", "000", ".", "=", "1/x"}},
        {false, false, {"\u00B1", "0", ".", "=", "1/x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Captions.join(' ').toStdString());
        Rebuild(c.Show00, c.Show000);
        const QList<TCalcButton*> keys = RowKeys(LastRow());
        EXPECT_EQ(Captions(keys), c.Captions);

        // One line of equal keys sharing the row's width, 5 px apart.
        const int n = keys.size();
        const int share = (LastRow()->width() - 5 * (n - 1)) / n;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(keys[i]->y(), 0);
            EXPECT_NEAR(keys[i]->width(), share, 1);
            if (i > 0) {
                EXPECT_EQ(keys[i]->x(), keys[i - 1]->geometry().right() + 1 + 5);
            }
        }

        TCalcButton* zeros = KeyByCaption(*Form, QStringLiteral("00"));
        if (zeros) {
            EXPECT_EQ(zeros->toolTip(), QStringLiteral("Insertar 00\nTecla: 0 0"));
        }
        TCalcButton* triple = KeyByCaption(*Form, QStringLiteral("000"));
        if (triple) {
            EXPECT_EQ(triple->toolTip(), QStringLiteral("Insertar 000\nTecla: 0 0 0"));
        }

        // The rest of the keypad is left alone.
        EXPECT_EQ(LastRow(), lastRow);
        EXPECT_EQ(Rows(*Form), rowsBefore);
        QList<TCalcButton*> upperNow;
        for (int i = 0; i < 5; ++i)
            upperNow << RowKeys(Rows(*Form)[i]);
        EXPECT_EQ(upperNow, upperKeys);
    }
}

TEST_F(KeypadTest, DecimalKeyShowsTheRegionalSeparatorWhenTheRowIsBuilt) {
    {
        ScopedNumberFormat comma(QStringLiteral(","), QStringLiteral("."));
        Rebuild(false, false);
        TCalcButton* key = RowKeys(LastRow()).at(2);
        EXPECT_EQ(key->Caption(), QStringLiteral(","));
        EXPECT_EQ(key->FCommand, cmdDecimal);
    }
    Rebuild(false, false);
    EXPECT_EQ(RowKeys(LastRow()).at(2)->Caption(), QStringLiteral("."));
}

// Colour at the middle of the key's left edge, inside the bevel, clear of the caption.
QColor FaceOnScreen(TCalcButton* key) {
    const QImage img = key->grab().toImage();
    return img.pixelColor(4, img.height() / 2);
}

bool ShowsColour(QWidget* w, const QColor& c) {
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c)
                return true;
    return false;
}

TEST_F(KeypadTest, RebuiltKeysTakeTheThemeInForce) {
    QAction dark;
    dark.setData(2);
    Form->ThemeItemClick(&dark);
    const TCalcTheme theme = GetTheme(2);

    Rebuild(true, true);
    for (const char* caption : {"0", "00", "000", "="}) {
        SCOPED_TRACE(caption);
        TCalcButton* key = KeyByCaption(*Form, QString::fromUtf8(caption));
        ASSERT_NE(key, nullptr);
        const bool equals = key->FKind == bkEquals;
        const QColor face = ToQColor(equals ? theme.EqualsBg : theme.DigitBg);
        const QColor text = ToQColor(equals ? theme.EqualsText : theme.DigitText);
        EXPECT_EQ(FaceOnScreen(key), face);
        EXPECT_TRUE(ShowsColour(key, text));
    }
    const QImage row = LastRow()->grab().toImage();
    EXPECT_EQ(row.pixelColor(RowKeys(LastRow())[0]->geometry().right() + 3, row.height() / 2),
              ToQColor(theme.FormBg));
}

TEST_F(KeypadTest, PressedLookFollowsAnyButtonButOnlyALeftClickRunsTheCommand) {
    TCalcButton* seven = KeyByCaption(*Form, QStringLiteral("7"));
    ASSERT_NE(seven, nullptr);
    const QColor raisedTopLeft = seven->grab().toImage().pixelColor(0, 0);

    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(seven, button);
        EXPECT_TRUE(seven->Lowered());
        EXPECT_NE(seven->grab().toImage().pixelColor(0, 0), raisedTopLeft);
        QTest::mouseRelease(seven, button);
        EXPECT_FALSE(seven->Lowered());
        EXPECT_EQ(seven->grab().toImage().pixelColor(0, 0), raisedTopLeft);
    }
    EXPECT_EQ(Display(), "0");

    // Left press, release off the key: no click.
    QTest::mousePress(seven, Qt::LeftButton);
    QTest::mouseRelease(seven, Qt::LeftButton, {}, QPoint(-10, -10));
    EXPECT_FALSE(seven->Lowered());
    EXPECT_EQ(Display(), "0");

    QTest::mouseClick(seven, Qt::LeftButton);
    EXPECT_EQ(Display(), "7");
    EXPECT_FALSE(seven->Lowered());

    // Both clicks of a double click count, as the platform delivers them.
    QTest::mouseDClick(Form->windowHandle(), Qt::LeftButton, {},
                       seven->mapTo(Form.get(), seven->rect().center()));
    EXPECT_EQ(Display(), "777");
    EXPECT_FALSE(seven->Lowered());
}

TEST_F(KeypadTest, EveryKeySendsItsCommand) {
    Rebuild(true, true);
    TCalcEngine* e = nullptr;
    auto type = [&](std::initializer_list<int> digits) {
        for (int d : digits)
            e->InputDigit(d);
    };
    struct Case {
        const char* Caption;
        std::function<void()> Before;
        std::function<void()> Check;
    };
    const Case cases[] = {
        {"MC",
         [&] {
             type({7});
             e->MemoryStore();
         },
         [&] { EXPECT_FALSE(e->MemorySet()); }},
        {"MR",
         [&] {
             type({7});
             e->MemoryStore();
             e->Clear();
         },
         [&] { EXPECT_EQ(e->Display(), "7"); }},
        {"MS", [&] { type({7}); },
         [&] {
             EXPECT_TRUE(e->MemorySet());
             EXPECT_EQ(e->Memory(), D("7"));
         }},
        {"M+",
         [&] {
             type({7});
             e->MemoryStore();
             e->ClearEntry();
             type({3});
         },
         [&] { EXPECT_EQ(e->Memory(), D("10")); }},
        {"M-",
         [&] {
             type({7});
             e->MemoryStore();
             e->ClearEntry();
             type({3});
         },
         [&] { EXPECT_EQ(e->Memory(), D("4")); }},
        {"C",
         [&] {
             type({7});
             e->MemoryStore();
             e->SetOperator(opAdd);
             type({3});
         },
         [&] {
             EXPECT_EQ(e->PendingOp(), opNone);
             EXPECT_EQ(e->Display(), "0");
             EXPECT_TRUE(e->MemorySet());
         }},
        {"CT",
         [&] {
             type({7});
             e->MemoryStore();
             e->SetOperator(opAdd);
             type({3});
         },
         [&] {
             EXPECT_EQ(e->PendingOp(), opNone);
             EXPECT_FALSE(e->MemorySet());
         }},
        {"CE",
         [&] {
             type({2});
             e->SetOperator(opAdd);
             type({3});
         },
         [&] {
             EXPECT_EQ(e->PendingOp(), opAdd);
             EXPECT_EQ(e->Display(), "0");
         }},
        {"\u232B",
         [&] {
             type({1, 2});
         },
         [&] { EXPECT_EQ(e->Display(), "1"); }},
        {"\u00F7", [&] { type({8}); }, [&] { EXPECT_EQ(e->PendingOp(), opDivide); }},
        {"\u00D7", [&] { type({8}); }, [&] { EXPECT_EQ(e->PendingOp(), opMultiply); }},
        {"\u2212", [&] { type({8}); }, [&] { EXPECT_EQ(e->PendingOp(), opSubtract); }},
        {"+", [&] { type({8}); }, [&] { EXPECT_EQ(e->PendingOp(), opAdd); }},
        {"\u221A", [&] { type({9}); }, [&] { EXPECT_EQ(e->Display(), "3"); }},
        {"%",
         [&] {
             type({5, 0});
         },
         [&] { EXPECT_EQ(e->Display(), "0.5"); }},
        {"x\u00B2", [&] { type({3}); }, [&] { EXPECT_EQ(e->Display(), "9"); }},
        {"\u00B1", [&] { type({5}); }, [&] { EXPECT_EQ(e->Display(), "-5"); }},
        {"00", [&] { type({5}); }, [&] { EXPECT_EQ(e->Display(), "500"); }},
        {"000", [&] { type({5}); }, [&] { EXPECT_EQ(e->Display(), "5000"); }},
        {".", [&] { type({5}); }, [&] { EXPECT_EQ(e->Display(), "5."); }},
        {"=",
         [&] {
             type({2});
             e->SetOperator(opAdd);
             type({3});
         },
         [&] { EXPECT_EQ(e->Display(), "5"); }},
        {"1/x", [&] { type({4}); }, [&] { EXPECT_EQ(e->Display(), "0.25"); }},
    };

    QStringList covered;
    for (const Case& c : cases) {
        const QString caption = QString::fromUtf8(c.Caption);
        SCOPED_TRACE(c.Caption);
        e = Form->FEngine.get();
        e->ClearAll();
        c.Before();
        TCalcButton* key = KeyByCaption(*Form, caption);
        ASSERT_NE(key, nullptr);
        QTest::mouseClick(key, Qt::LeftButton);
        c.Check();
        covered << caption;
    }
    for (int d = 0; d <= 9; ++d) {
        SCOPED_TRACE(d);
        e->ClearAll();
        TCalcButton* key = KeyByCaption(*Form, QString::number(d));
        ASSERT_NE(key, nullptr);
        QTest::mouseClick(key, Qt::LeftButton);
        EXPECT_EQ(e->Display(), std::to_string(d));
        EXPECT_EQ(Display(), std::to_string(d));
        covered << QString::number(d);
    }
    // No key left out of the table above.
    for (TCalcButton* key : AllKeys(*Form))
        EXPECT_TRUE(covered.contains(key->Caption())) << key->Caption().toStdString();
}

} // namespace
