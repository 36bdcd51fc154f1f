// Keyboard-only use: the display holds the focus, every keypad function has a
// key, the history line is recalled without the mouse; and what a screen
// reader is told.
#include "calcbutton.h"
#include "commands.h"
#include "historymodel.h"
#include "keyboardkeys.h"
#include "testutil.h"
#include "window.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TfrmCalc>(nullptr, Dir.filePath(QStringLiteral("calc.ini")));
        Form->show();
        QApplication::setActiveWindow(Form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    void Type(const char* keys, QWidget* target = nullptr) {
        for (const char* c = keys; *c; ++c)
            QTest::keyClick(target ? target : Form.get(), *c);
    }

    QString Display() const { return DisplayText(Form.get()); }

    ScopedNumberFormat Format{QStringLiteral("."), QStringLiteral(",")};
    QTemporaryDir Dir;
    std::unique_ptr<TfrmCalc> Form;
};

TEST_F(KeyboardTest, TheDisplayHasTheFocusAtStartAndAfterEveryCommand) {
    EXPECT_EQ(QApplication::focusWidget(), DisplayField(Form.get()));
    // Space at start presses no history button.
    Type("2+3=");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(Form->HistoryLines().size(), 1);

    // Tab leaves the display for the history list, a command brings it back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), DisplayField(Form.get()));
    Type("7", QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget(), DisplayField(Form.get()));
    EXPECT_EQ(DisplayField(Form.get())->focusPolicy() & Qt::TabFocus, 0) << "not a tab stop";
}

TEST_F(KeyboardTest, MenuShortcutsWorkWhileTheDisplayHasTheFocus) {
    ASSERT_EQ(QApplication::focusWidget(), DisplayField(Form.get()));
    QTest::keyClick(DisplayField(Form.get()), Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(HistoryList(Form.get())->isVisible());
    QTest::keyClick(DisplayField(Form.get()), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(HistoryList(Form.get())->isVisible());
}

TEST_F(KeyboardTest, EveryKeypadFunctionHasAKey) {
    struct Case {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Text;
        const char* Before; // typed first
        const char* Shown;
        const char* Memory;
    };
    const Case cases[] = {
        {Qt::Key_F9, Qt::NoModifier, "", "12", "-12", ""},
        {Qt::Key_At, Qt::ShiftModifier, "@", "81", "9", ""},
        {Qt::Key_Q, Qt::NoModifier, "q", "12", "144", ""},
        {Qt::Key_Q, Qt::ShiftModifier, "Q", "12", "144", ""},
        {Qt::Key_R, Qt::NoModifier, "r", "4", "0.25", ""},
        {Qt::Key_M, Qt::ControlModifier, "", "7", "7", "M"},
        {Qt::Key_J, Qt::ControlModifier, "", "7", "7", "M"},
        {Qt::Key_K, Qt::ControlModifier, "", "7", "7", "M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Before);
        SCOPED_TRACE(c.Key);
        QTest::keyClick(Form.get(), Qt::Key_Escape, Qt::ShiftModifier); // CT
        EXPECT_EQ(Display(), "0");
        EXPECT_EQ(MemoryIndicator(Form.get())->text(), "");
        Type(c.Before);
        QTest::keyClick(Form.get(), Qt::Key(c.Key), c.Modifiers);
        if (*c.Text) {
            EXPECT_GE(ExtraKeyCommand(c.Key, c.Modifiers, QString::fromLatin1(c.Text)), 0);
        }
        EXPECT_EQ(Display(), QString::fromLatin1(c.Shown));
        EXPECT_EQ(MemoryIndicator(Form.get())->text(), QString::fromLatin1(c.Memory));
    }
}

TEST_F(KeyboardTest, MemoryKeysWorkTogether) {
    Type("5");
    QTest::keyClick(Form.get(), Qt::Key_M, Qt::ControlModifier); // MS 5
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    Type("3");
    QTest::keyClick(Form.get(), Qt::Key_J, Qt::ControlModifier); // M+ 8
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    Type("1");
    QTest::keyClick(Form.get(), Qt::Key_K, Qt::ControlModifier); // M- 7
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    QTest::keyClick(Form.get(), Qt::Key_R, Qt::ControlModifier); // MR
    EXPECT_EQ(Display(), "7");
    QTest::keyClick(Form.get(), Qt::Key_L, Qt::ControlModifier); // MC
    EXPECT_EQ(MemoryIndicator(Form.get())->text(), "");
    Type("9");
    QTest::keyClick(Form.get(), Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(Form.get(), Qt::Key_Escape); // C keeps the memory
    EXPECT_EQ(MemoryIndicator(Form.get())->text(), "M");
    QTest::keyClick(Form.get(), Qt::Key_Escape, Qt::ShiftModifier); // CT does not
    EXPECT_EQ(MemoryIndicator(Form.get())->text(), "");
}

TEST(ExtraKeys, LeaveTheOtherKeysAlone) {
    struct Case {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Text;
    };
    const Case untouched[] = {
        {Qt::Key_Escape, Qt::NoModifier, "\x1b"}, // C
        {Qt::Key_Q, Qt::ControlModifier, "\x11"}, // Salir
        {Qt::Key_P, Qt::ControlModifier, "\x10"}, // Imprimir
        {Qt::Key_R, Qt::AltModifier, "r"},        // a menu accelerator
        {Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, ""},
        {Qt::Key_F9, Qt::ShiftModifier, ""},
        {Qt::Key_A, Qt::NoModifier, "a"},
        {Qt::Key_5, Qt::NoModifier, "5"},
    };
    for (const Case& c : untouched)
        EXPECT_EQ(ExtraKeyCommand(c.Key, c.Modifiers, QString::fromLatin1(c.Text)), -1)
            << c.Key << " " << c.Modifiers;
    // AltGr (Ctrl+Alt) types "@" on many layouts.
    EXPECT_EQ(ExtraKeyCommand(Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, "@"), cmdSqrt);
    EXPECT_EQ(ExtraKeyCommand(Qt::Key_F9, Qt::KeypadModifier, ""), cmdSign);
}

TEST_F(KeyboardTest, SpaceOnTheHistoryListRecallsTheSelectedLine) {
    Type("2+3=4*5=");
    QListView* list = HistoryList(Form.get());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(Display(), "5");
    EXPECT_EQ(Form->HistoryLines().size(), 2) << "recall adds no line";
}

TEST_F(KeyboardTest, EveryHintShowsItsKey) {
    for (TCalcButton* key : KeypadKeys(Form.get())) {
        SCOPED_TRACE(key->Caption().toStdString());
        if (key->FCommand >= cmdDigit0 && key->FCommand <= cmdDigit9) {
            EXPECT_TRUE(key->toolTip().isEmpty());
            continue;
        }
        EXPECT_TRUE(key->toolTip().contains(QStringLiteral("\nTecla: ")));
        EXPECT_FALSE(KeyboardKeyText(key->FCommand).isEmpty());
    }
}

TEST(SpokenText, PutsBackTheAccentsOfWindowTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"Raiz cuadrada", "Raíz cuadrada"},
        {"Borrar el calculo actual", "Borrar el cálculo actual"},
        {"Error: division entre 0", "Error: división entre 0"},
        {"Error: funcion no valida", "Error: función no válida"},
        {"Borrar todo\nTecla: Mayus+Esc", "Borrar todo. Tecla: Mayús+Esc"},
        {"Calculo", "Cálculo"},
        {"1,234.5", "1,234.5"},
        // Whole words only, wherever they stand.
        {"RAIZ(9) y raiz", "Raíz(9) y raíz"},
        {"raices calculos_ xvalida", "raices calculos_ xvalida"},
        {"vacio.", "vacío."},
    };
    for (const auto& [shown, spoken] : cases)
        EXPECT_EQ(SpokenText(QString::fromUtf8(shown)), QString::fromUtf8(spoken));
}

TEST_F(KeyboardTest, TheDisplayAndIndicatorsSpeakTheirState) {
    EXPECT_EQ(DisplayField(Form.get())->accessibleName(), QStringLiteral("Resultado: 0"));
    Type("12+");
    EXPECT_EQ(DisplayField(Form.get())->accessibleDescription(), QStringLiteral("Pendiente: 12 +"));
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    EXPECT_EQ(DisplayField(Form.get())->accessibleDescription(), QString());
    Type("5/0=");
    EXPECT_EQ(DisplayField(Form.get())->accessibleName(),
              QString::fromUtf8("Resultado: Error: división entre 0"));
    EXPECT_EQ(MemoryIndicator(Form.get())->accessibleName(), QString::fromUtf8("Memoria vacía"));
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    Type("3");
    QTest::keyClick(Form.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(MemoryIndicator(Form.get())->accessibleName(), QStringLiteral("Memoria en uso"));
    EXPECT_EQ(HistoryList(Form.get())->accessibleName(), QStringLiteral("Historial"));

    QAccessibleInterface* key = nullptr;
    for (TCalcButton* k : KeypadKeys(Form.get()))
        if (k->FCommand == cmdSqrt)
            key = QAccessible::queryAccessibleInterface(k);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->text(QAccessible::Name), QString::fromUtf8("Raíz cuadrada"));
    EXPECT_EQ(key->text(QAccessible::Description), QString::fromUtf8("Raíz cuadrada. Tecla: @"));
}

} // namespace
