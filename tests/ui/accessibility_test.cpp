// What a screen reader finds in the window: every key as a named push button
// and the display by its name.
#include "calcbutton.h"
#include "testutil.h"
#include "window.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a shown window with both optional zero keys switched on, so that the checks over all keys
// cover them too.
class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TfrmCalc>(nullptr, Dir.filePath(QStringLiteral("calc.ini")));
        // A trigger flips the option. The new folder holds no ini file, so both keys start hidden
        // and one trigger each shows them; with saved options this could hide them instead.
        MenuItem(Form.get(), QStringLiteral("Mostrar botón &00"))->trigger();
        MenuItem(Form.get(), QStringLiteral("&Mostrar botón 000"))->trigger();
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    // The window goes first, while its folder and the number format are still in place.
    void TearDown() override { Form.reset(); }

    QList<TCalcButton*> Keys() const { return KeypadKeys(Form.get()); }

    // Every interface reachable from the window's, by its object.
    QHash<QObject*, QAccessibleInterface*> Tree() const {
        // Walks breadth first from the window. Interfaces without an object share the null key, so
        // only the first of them is kept and followed.
        QHash<QObject*, QAccessibleInterface*> found;
        QList<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(Form.get())};
        while (!todo.isEmpty()) {
            QAccessibleInterface* iface = todo.takeFirst();
            // Skips null children, and objects already met, so that an interface reached twice is
            // neither listed again nor walked forever.
            if (!iface || found.contains(iface->object()))
                continue;
            found.insert(iface->object(), iface);
            for (int i = 0; i < iface->childCount(); ++i)
                todo << iface->child(i);
        }
        return found;
    }

    // Declared before Form because the window's engine takes its decimal separator when it is
    // created.
    ScopedNumberFormat Format{QStringLiteral("."), QStringLiteral(",")};
    QTemporaryDir Dir;
    std::unique_ptr<TfrmCalc> Form;
};

TEST_F(AccessibilityTest, EveryKeyIsANamedButtonInTheTree) {
    const auto tree = Tree();
    const QList<TCalcButton*> keys = Keys();
    ASSERT_FALSE(keys.isEmpty());
    QSet<QString> names;
    for (TCalcButton* key : keys) {
        SCOPED_TRACE(key->Caption().toStdString());
        // value() gives null for a key the walk did not reach, which the next check reports under
        // the traced caption.
        QAccessibleInterface* iface = tree.value(key);
        ASSERT_NE(iface, nullptr) << "key not reachable from the window";
        EXPECT_EQ(iface->role(), QAccessible::Button);
        const QString name = iface->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty());
        // A set drops repeats: if two of 20 keys shared a name, it would hold 19 and the size
        // comparison after the loop would fail.
        names.insert(name);
        ASSERT_NE(iface->actionInterface(), nullptr);
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }
    // Names tell the keys apart.
    EXPECT_EQ(names.size(), keys.size());

    QAccessibleInterface* display = tree.value(DisplayField(Form.get()));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->text(QAccessible::Name), QStringLiteral("Resultado: 0"));
}

TEST_F(AccessibilityTest, PressActionRunsTheKey) {
    TCalcButton* seven = KeyNamed(Form.get(), QStringLiteral("Siete"));
    ASSERT_NE(seven, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(seven);
    ASSERT_NE(iface, nullptr);
    // No events are processed before the display is read, so the key has to do its work within
    // doAction().
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(DisplayText(Form.get()), QStringLiteral("7"));
}

TEST_F(AccessibilityTest, AcceptButtonIsNamedAfterItsCaption) {
    // Asked of the button directly, since KeypadKeys() leaves it out; this does not show that the
    // button can be reached from the window.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(AcceptButton(Form.get()));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
    // Its keyboard key, as every keypad key names its own.
    EXPECT_EQ(AcceptButton(Form.get())->toolTip(), QStringLiteral("Tecla: Ctrl+Intro"));
    // Checked apart from the tooltip: one is what the mouse user sees, the other what a screen
    // reader speaks, and both must name the same key.
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Tecla: Ctrl+Intro"));
}

} // namespace
