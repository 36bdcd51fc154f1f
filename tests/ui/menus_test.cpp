// The main menu: its tree, initial ticks, the option items and their
// shortcuts, in normal and in pick mode.
#include "About.h"
#include "calcbutton.h"
#include "commandcodes.h"
#include "historymodel.h"
#include "qttexts.h"
#include "settings.h"
#include "testutil.h"
#include "themes.h"
#include "window.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Walk works these out from an action's properties. Qt has no such field, and the same values
// describe both the real tree and the expected one.
enum TKind { kCommand, kSeparator, kSubmenu, kCheck, kRadio };

// A flat record of one menu entry, so that two whole trees can be compared row by row. The path
// tells apart entries that share a caption, such as the separators of different menus.
struct TItem {
    QString Path; // menus from the bar down, joined by " > "
    QString Caption;
    QList<QKeySequence> Keys;
    TKind Kind;
    QVariant Tag;
    bool Enabled;
    // Filled in for the real tree and null throughout the expected one, so the two are not
    // compared. The tree test just requires a group on radio items and checks that it is
    // exclusive.
    const QActionGroup* Group;
};

// The extra modifier is there for the numeric keypad: Qt treats Ctrl with the keypad's plus and
// Ctrl with the main plus as two different sequences, and the tree expects both.
QKeySequence Ctrl(Qt::Key key, Qt::KeyboardModifiers extra = Qt::NoModifier) {
    return QKeySequence(QKeyCombination(Qt::ControlModifier | extra, key));
}

// The item as a screen reader finds it: a child of its menu.
QAccessibleInterface* SpokenItem(QAction* item) {
    // An action can be attached to several objects, so the loop takes the first that is a menu
    // with an accessible interface. The child index equals the action's place in the menu,
    // separators included.
    for (QObject* owner : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            if (QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(menu))
                return spoken->child(int(menu->actions().indexOf(item)));
    // Reached by an item that sits in no menu. The caller asserts on null before reading the name.
    return nullptr;
}

// Goes depth first and writes an entry before the entries of its submenu, so the result reads from
// top to bottom like an unfolded menu. ExpectedTree has to list its rows in the same order.
void Walk(const QList<QAction*>& actions, const QString& path, QList<TItem>& out) {
    for (QAction* a : actions) {
        // The order of the tests below decides the kind. A radio item is checkable as well, so its
        // group is looked at before isCheckable(), or it would be taken for a plain tick.
        TKind kind = kCommand;
        if (a->isSeparator())
            kind = kSeparator;
        else if (a->menu())
            kind = kSubmenu;
        else if (a->actionGroup())
            kind = kRadio;
        else if (a->isCheckable())
            kind = kCheck;
        out.append(
            {path, a->text(), a->shortcuts(), kind, a->data(), a->isEnabled(), a->actionGroup()});
        // Top-level menus have an empty path, and their captions start it without a separator. A
        // theme item thus ends up under "&Ver > &Apariencia".
        if (QMenu* sub = a->menu())
            Walk(sub->actions(), path.isEmpty() ? a->text() : path + " > " + a->text(), out);
    }
}

QList<TItem> MenuTree(TfrmCalc& form) {
    QList<TItem> items;
    Walk(form.menuBar()->actions(), QString(), items);
    return items;
}

// Written in the order Walk produces: each submenu's own row comes first and its contents follow
// at once. Inserting a row anywhere shifts all later comparisons, so a new menu item must be added
// here at its exact place.
QList<TItem> ExpectedTree() {
    const QString file = "&Archivo", edit = "&Edición", view = "&Ver", help = "A&yuda";
    const QString font = view + " > Le&tra del historial", looks = view + " > &Apariencia";
    QList<TItem> t = {
        {"", file, {}, kSubmenu, {}, true, nullptr},
        {file, "&Guardar historial...", {Ctrl(Qt::Key_S)}, kCommand, {}, true, nullptr},
        {file, "&Imprimir historial...", {Ctrl(Qt::Key_P)}, kCommand, {}, true, nullptr},
        {file, "", {}, kSeparator, {}, true, nullptr},
        {file,
         "&Devolver resultado",
         {Ctrl(Qt::Key_Return), Ctrl(Qt::Key_Enter, Qt::KeypadModifier)},
         kCommand,
         {},
         false,
         nullptr},
        {file, "", {}, kSeparator, {}, true, nullptr},
        {file, "&Salir", {Ctrl(Qt::Key_Q)}, kCommand, {}, true, nullptr},
        {"", edit, {}, kSubmenu, {}, true, nullptr},
        {edit, "&Deshacer", {Ctrl(Qt::Key_Z)}, kCommand, {}, false, nullptr},
        {edit, "", {}, kSeparator, {}, true, nullptr},
        {edit, "&Copiar", {Ctrl(Qt::Key_C)}, kCommand, {}, true, nullptr},
        {edit, "&Pegar", {Ctrl(Qt::Key_V)}, kCommand, {}, true, nullptr},
        {"", view, {}, kSubmenu, {}, true, nullptr},
        {view, "Mostrar &historial", {Ctrl(Qt::Key_H)}, kCheck, {}, true, nullptr},
        {view, "Anotar &cada paso", {}, kCheck, {}, true, nullptr},
        {view, "Conser&var historial", {}, kCheck, {}, true, nullptr},
        {view, "&Limpiar historial", {}, kCommand, {}, true, nullptr},
        {view, "Le&tra del historial", {}, kSubmenu, {}, true, nullptr},
        {font,
         "&Aumentar",
         {Ctrl(Qt::Key_Plus, Qt::KeypadModifier), Ctrl(Qt::Key_Plus)},
         kCommand,
         {},
         true,
         nullptr},
        {font,
         "&Disminuir",
         {Ctrl(Qt::Key_Minus, Qt::KeypadModifier), Ctrl(Qt::Key_Minus)},
         kCommand,
         {},
         true,
         nullptr},
        {font, "", {}, kSeparator, {}, true, nullptr},
    };
    // The tag carries the point size as a number, next to the caption built from it: size 10 gives
    // "10 pt" with tag 10. Sizes come from the program's own list, so their number is checked
    // separately in the tree test.
    for (int size : HistFontSizes)
        t.append({font, QString::number(size) + " pt", {}, kRadio, size, true, nullptr});
    t.append({view, "", {}, kSeparator, {}, true, nullptr});
    t.append({view, "Mostrar botón &00", {}, kCheck, {}, true, nullptr});
    t.append({view, "&Mostrar botón 000", {}, kCheck, {}, true, nullptr});
    t.append({view, "", {}, kSeparator, {}, true, nullptr});
    t.append({view, "&Siempre visible", {}, kCheck, {}, true, nullptr});
    t.append({view, "", {}, kSeparator, {}, true, nullptr});
    t.append({view, "&Apariencia", {}, kSubmenu, {}, true, nullptr});
    // The position in this array is the theme number expected as the item's tag, from 0 for
    // "Sistema" to 5 for "Alto contraste". Reordering the names would change what each tag stands
    // for.
    const char* themes[] = {"Sistema", "Claro", "Oscuro", "Azul", "Verde", "Alto contraste"};
    for (int i = 0; i < 6; ++i)
        t.append({looks, themes[i], {}, kRadio, i, true, nullptr});
    t.append({"", help, {}, kSubmenu, {}, true, nullptr});
    t.append({help, "&Acerca de...", {}, kCommand, {}, true, nullptr});
    return t;
}

// Each test gets its own temporary directory, holding the settings file and the file that receives
// a returned result. A test can make several windows in turn on the same settings file, which is
// how a later start of the program is played through.
class MenusTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    // Dir has to stay declared above this line, since members are initialised in order of
    // declaration and both paths are built from it.
    QString Ini = Dir.filePath("calculadora.ini");
    QString Out = Dir.filePath("resultado.txt");

    // Makes a window on the fixture's settings file. Tests that merely read the menus pass show =
    // false and skip the wait for activation, while those that send shortcuts need the window
    // active.
    std::unique_ptr<TfrmCalc> NewForm(bool pick = false, bool show = true) {
        auto form = std::make_unique<TfrmCalc>(nullptr, Ini);
        SendResultsTo(form.get(), Out);
        // Set before the window is shown, so the mode is settled by the time the first event
        // reaches it.
        form->SetPickMode(pick);
        if (show) {
            form->show();
            form->activateWindow();
            // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
            // function that returns the window.
            EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        }
        return form;
    }

    // Writes the settings file as a user or an earlier run left it.
    void WriteIni(const QByteArray& text) {
        QFile f(Ini);
        // A failed ASSERT leaves just this helper, not the test that called it, though the test is
        // still marked as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // "Section/Key" read straight from the file: QSettings caches files by
    // their time stamp and misses two saves within the same second.
    QVariant Saved(const QString& key) const {
        // Splits at the first slash: "Historial/Ancho" becomes section "Historial" and name
        // "Ancho".
        const QString section = key.section('/', 0, 0);
        const QString name = key.section('/', 1);
        QFile f(Ini);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Holds the section the loop is in. Names are compared only inside the wanted one, so the
        // same name under another heading does not match.
        QString current;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            // Splitting at the line feed leaves the carriage return of a Windows line ending on
            // the text. Trimming removes it, without which a heading would not end in "]" and
            // values would carry it along.
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith('[') && line.endsWith(']'))
                current = line.mid(1, line.size() - 2);
            else if (current.compare(section, Qt::CaseInsensitive) == 0 &&
                     line.section('=', 0, 0).compare(name, Qt::CaseInsensitive) == 0)
                return line.section('=', 1);
        }
        // A key that is absent gives an invalid QVariant, which reads as an empty string or as 0.
        // Tests that expect "0" for a switched-off option therefore compare strings, where absent
        // and "0" differ.
        return {};
    }

    // Follows the captions from the menu bar down, each exactly as written, ampersand included. A
    // caption that is not found fails the test with its name and returns null, and most callers
    // use the result without a further check.
    static QAction* Item(TfrmCalc& form, const QStringList& path) {
        QList<QAction*> actions = form.menuBar()->actions();
        QAction* found = nullptr;
        for (const QString& caption : path) {
            // Cleared on each level, or a caption that is not found would return its parent menu's
            // item as if it were the match.
            found = nullptr;
            for (QAction* a : actions)
                if (a->text() == caption)
                    found = a;
            if (!found) {
                ADD_FAILURE() << "no menu item " << caption.toStdString();
                return nullptr;
            }
            // An item without a submenu leaves an empty list, so a path that goes on below it ends
            // in the failure above.
            actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
        }
        return found;
    }

    // Reads the commands rather than the captions, so the answer does not depend on the region's
    // decimal sign. The row is looked up on each call, which makes it usable right after a
    // rebuild.
    static QList<int> LastRowCommands(TfrmCalc& form) {
        QList<int> commands;
        for (auto* key : Part(&form, "lastRow")->findChildren<TCalcButton*>())
            commands << key->FCommand;
        return commands;
    }

    // Returns each ticked caption instead of the first, so two ticks in one group, or none, show
    // up in the comparison.
    static QStringList Ticked(TfrmCalc& form, const QString& submenu) {
        QStringList ticked;
        for (QAction* a : Item(form, {"&Ver", submenu})->menu()->actions())
            if (a->isChecked())
                ticked << a->text();
        return ticked;
    }
};

TEST_F(MenusTest, TreeCaptionsShortcutsKindsAndTags) {
    // The menu is complete once the window has been constructed, so nothing needs to be shown
    // here.
    auto form = NewForm(false, false);
    const QList<TItem> actual = MenuTree(*form);
    const QList<TItem> expected = ExpectedTree();
    // Fatal, since the loop reads both lists by the same index.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const TItem& a = actual[i];
        const TItem& e = expected[i];
        SCOPED_TRACE(QString("row %1: %2 %3").arg(i).arg(e.Path, e.Caption).toStdString());
        EXPECT_EQ(a.Path, e.Path);
        EXPECT_EQ(a.Kind, e.Kind);
        // A separator shows no text, so whatever caption its action carries is left out of the
        // comparison.
        if (e.Kind != kSeparator) {
            EXPECT_EQ(a.Caption, e.Caption);
        }
        EXPECT_EQ(a.Keys, e.Keys);
        EXPECT_EQ(a.Enabled, e.Enabled);
        if (e.Kind == kRadio) {
            EXPECT_EQ(a.Tag, e.Tag);
            ASSERT_NE(a.Group, nullptr);
            EXPECT_EQ(a.Group->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
        }
    }

    // One group for the sizes and another for the themes.
    EXPECT_EQ(
        Item(*form, {"&Ver", "Le&tra del historial", "8 pt"})->actionGroup()->actions().size(), 10);
    // Six actions for the six themes. Were sizes and themes in one exclusive group, ticking a size
    // would untick the theme, and these counts would be higher.
    EXPECT_EQ(Item(*form, {"&Ver", "&Apariencia", ThemeName(0)})->actionGroup()->actions().size(),
              6);

    // The font sizes sit in their own submenu, the window's menu bar holds the tree.
    EXPECT_EQ(MenuNamed(form.get(), "Le&tra del historial"),
              Item(*form, {"&Ver", "Le&tra del historial"})->menu());
    EXPECT_EQ(form->findChildren<QMenuBar*>().size(), 1);

    // Every item lives and dies with the menu bar.
    QPointer<QAction> item = Item(*form, {"&Ver", "&Apariencia", ThemeName(5)});
    EXPECT_EQ(item->parent(), form->menuBar());
    delete form->menuBar();
    EXPECT_TRUE(item.isNull());
}

// Alt, then a letter: within one menu every letter leads to one item only.
TEST_F(MenusTest, AccessKeysAreUniqueWithinEachMenu) {
    auto form = NewForm(false, false);
    QList<QWidget*> menus = {form->menuBar()};
    // Searches all levels, so the submenus for the letter size and the appearance are examined as
    // well as the top menus.
    for (QMenu* menu : form->menuBar()->findChildren<QMenu*>())
        menus << menu;
    for (QWidget* menu : menus) {
        // Starts empty for every menu. The letter c may therefore serve "&Copiar" under one menu
        // and "Anotar &cada paso" under another.
        QMap<QChar, QString> taken;
        for (QAction* item : menu->actions()) {
            const QString text = item->text();
            // The letter after the first ampersand is the access key: "Le&tra del historial" gives
            // t. Separators, captions without an ampersand and captions ending in one have no
            // letter to compare and are skipped.
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (item->isSeparator() || amp < 0 || amp + 1 >= text.size())
                continue;
            // Access keys ignore case, so "&Mostrar" and a lower-case "&m" in the same menu would
            // have to count as a clash.
            const QChar key = text.at(amp + 1).toLower();
            EXPECT_FALSE(taken.contains(key))
                << menu->windowTitle().toStdString() << ": " << text.toStdString() << " and "
                << taken.value(key).toStdString() << " share " << QString(key).toStdString();
            taken.insert(key, text);
        }
    }
}

// The key column as the menu draws it under the program's Spanish texts: Qt
// writes every shortcut, with the key names of the keys' hints. An item's
// text is its caption alone, and so is its spoken name.
TEST_F(MenusTest, KeyColumnWritesShortcutsAsTheHintsDo) {
    TQtTextsEs spanish;
    // The key names are translated at the moment a shortcut is turned into text, so the translator
    // has to stay installed until the loop is done. It is taken out at the end so that its Spanish
    // names do not reach other tests.
    QCoreApplication::installTranslator(&spanish);
    auto form = NewForm(false, false);
    // The expected text is that of an item's first shortcut. "&Aumentar" has the keypad's plus
    // first, hence "Ctrl+Núm++" and not "Ctrl++", and "&Devolver resultado" shows Return as
    // "Intro". An empty text means that the item has no shortcut.
    const QList<std::pair<QStringList, QString>> cases = {
        {{"&Archivo", "&Guardar historial..."}, "Ctrl+S"},
        {{"&Archivo", "&Imprimir historial..."}, "Ctrl+P"},
        {{"&Archivo", "&Devolver resultado"}, "Ctrl+Intro"},
        {{"&Archivo", "&Salir"}, "Ctrl+Q"},
        {{"&Edición", "&Deshacer"}, "Ctrl+Z"},
        {{"&Edición", "&Copiar"}, "Ctrl+C"},
        {{"&Edición", "&Pegar"}, "Ctrl+V"},
        {{"&Ver", "Mostrar &historial"}, "Ctrl+H"},
        {{"&Ver", "Anotar &cada paso"}, ""},
        {{"&Ver", "Conser&var historial"}, ""},
        {{"&Ver", "&Siempre visible"}, ""},
        {{"&Ver", "Le&tra del historial", "&Aumentar"}, "Ctrl+Núm++"},
        {{"&Ver", "Le&tra del historial", "&Disminuir"}, "Ctrl+Núm+-"},
    };
    for (const auto& [path, keys] : cases) {
        SCOPED_TRACE(path.join(" > ").toStdString());
        QAction* item = Item(*form, path);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), path.last());
        // NativeText is the form that goes through the translation. The portable form would give
        // the English key names under any translator.
        EXPECT_EQ(item->shortcut().toString(QKeySequence::NativeText), keys);

        QAccessibleInterface* spoken = SpokenItem(item);
        ASSERT_NE(spoken, nullptr);
        // The ampersand only marks the access key and must not reach a screen reader, so it is
        // removed from the expected name.
        EXPECT_EQ(spoken->text(QAccessible::Name), QString(path.last()).remove(u'&'));
    }
    QCoreApplication::removeTranslator(&spanish);
}

TEST_F(MenusTest, TicksOnAFirstStart) {
    // No settings file exists in the fresh directory, so every value checked here is a default of
    // the program.
    auto form = NewForm(false, false);
    EXPECT_TRUE(Item(*form, {"&Ver", "Mostrar &historial"})->isChecked());
    EXPECT_FALSE(Item(*form, {"&Ver", "Anotar &cada paso"})->isChecked());
    EXPECT_FALSE(Item(*form, {"&Ver", "Conser&var historial"})->isChecked());
    EXPECT_FALSE(Item(*form, {"&Ver", "&Siempre visible"})->isChecked());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(Item(*form, {"&Ver", "Mostrar botón &00"})->isChecked());
    EXPECT_FALSE(Item(*form, {"&Ver", "&Mostrar botón 000"})->isChecked());
    EXPECT_EQ(Ticked(*form, "&Apariencia"), QStringList{"Sistema"});
    EXPECT_EQ(Ticked(*form, "Le&tra del historial"), QStringList{"10 pt"});
    EXPECT_FALSE(Item(*form, {"&Archivo", "&Devolver resultado"})->isEnabled());
    // Building the window must not by itself write the settings: the file appears when an option
    // changes or the window closes normally.
    EXPECT_FALSE(QFile::exists(Ini));
}

TEST_F(MenusTest, TicksFollowTheSettingsFile) {
    // Each case leaves some settings out, and those must fall back to their defaults. The second
    // has no Historial and no Boton00, so it expects the history shown and the 00 key off. Its
    // letter size of 13 is accepted but lies between the presets, so no size is ticked.
    struct Case {
        const char* ini;
        bool history, show00, show000;
        QStringList theme, size;
    } cases[] = {
        {"[Opciones]\r\nBoton00=1\r\nBoton000=1\r\nHistorial=0\r\nTema=3\r\n"
         "[Historial]\r\nTamLetra=14\r\n",
         false,
         true,
         true,
         {"Azul"},
         {"14 pt"}},
        {"[Opciones]\r\nBoton000=1\r\nTema=5\r\n[Historial]\r\nTamLetra=13\r\n",
         true,
         false,
         true,
         {"Alto contraste"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        // Must come before NewForm, as the window takes its settings from the file when it starts.
        // The previous case's window is already gone, having been local to the loop.
        WriteIni(c.ini);
        auto form = NewForm(false, false);
        EXPECT_EQ(Item(*form, {"&Ver", "Mostrar &historial"})->isChecked(), c.history);
        EXPECT_EQ(Item(*form, {"&Ver", "Mostrar botón &00"})->isChecked(), c.show00);
        EXPECT_EQ(Item(*form, {"&Ver", "&Mostrar botón 000"})->isChecked(), c.show000);
        EXPECT_EQ(Ticked(*form, "&Apariencia"), c.theme);
        EXPECT_EQ(Ticked(*form, "Le&tra del historial"), c.size);
    }
}

// The option items in both modes: each changes its field, its tick, the
// window and the settings file at once.
class MenuOptionsTest : public MenusTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuOptionsTest, HistoryToggleHidesPanelAndHandleAndRestoresWidth) {
    auto form = NewForm(GetParam());
    // The total is shared out exactly: whatever the splitter's width is, 5 goes to the handle and
    // 260 to the history. At a width of 700 the main panel gets 435.
    Splitter(form.get())->setSizes({Splitter(form.get())->width() - 5 - 260, 260});
    QApplication::processEvents();
    // Confirms the starting width, so that a later 260 means it was restored and not that the
    // panel was at some default.
    ASSERT_EQ(Part(form.get(), QStringLiteral("historyPanel"))->width(), 260);
    const int fullWidth = Splitter(form.get())->width();

    Item(*form, {"&Ver", "Mostrar &historial"})->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(HistoryList(form.get())->isVisible());
    EXPECT_FALSE(Item(*form, {"&Ver", "Mostrar &historial"})->isChecked());
    EXPECT_FALSE(Part(form.get(), QStringLiteral("historyPanel"))->isVisible());
    // Handle 1 is the bar between the two panels. Qt keeps handle 0, left of the first panel,
    // hidden in any case.
    EXPECT_FALSE(Splitter(form.get())->handle(1)->isVisible());
    // With panel and handle both gone the main panel takes the splitter's full width, so no
    // 5-pixel strip is left behind.
    EXPECT_EQ(Part(form.get(), QStringLiteral("mainPanel"))->width(), fullWidth);
    EXPECT_EQ(Saved("Opciones/Historial").toString(), "0");
    // The save happens as the panel disappears. It must write the width from before, not the size
    // of the hidden widget.
    EXPECT_EQ(Saved("Historial/Ancho").toInt(), 260);

    Item(*form, {"&Ver", "Mostrar &historial"})->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(HistoryList(form.get())->isVisible());
    EXPECT_TRUE(Item(*form, {"&Ver", "Mostrar &historial"})->isChecked());
    EXPECT_TRUE(Part(form.get(), QStringLiteral("historyPanel"))->isVisible());
    EXPECT_TRUE(Splitter(form.get())->handle(1)->isVisible());
    EXPECT_EQ(Part(form.get(), QStringLiteral("historyPanel"))->width(), 260);
    EXPECT_EQ(Saved("Opciones/Historial").toString(), "1");
    EXPECT_EQ(Saved("Historial/Ancho").toInt(), 260);
}

// A hidden panel has no width of its own: saves made while it is hidden, and
// at a start with the history hidden, keep the width it was last shown with.
TEST_P(MenuOptionsTest, SavesWhileHistoryHiddenKeepItsWidth) {
    {
        // The braces end this window before the next one starts, as if the program had been closed
        // and opened again.
        auto form = NewForm(GetParam());
        Splitter(form.get())->setSizes({Splitter(form.get())->width() - 5 - 260, 260});
        QApplication::processEvents();
        Item(*form, {"&Ver", "Mostrar &historial"})->trigger();
        QApplication::processEvents();
        // Any option item saves the settings. The theme serves here to cause a save that has
        // nothing to do with the history while the panel is hidden.
        Item(*form, {"&Ver", "&Apariencia", ThemeName(2)})->trigger();
        EXPECT_EQ(Saved("Historial/Ancho").toInt(), 260);
    }
    auto form = NewForm(GetParam());
    ASSERT_FALSE(Part(form.get(), QStringLiteral("historyPanel"))->isVisible());
    // This window has not shown its history panel yet, so the width it saves can come only from
    // the settings file it was started with.
    Item(*form, {"&Ver", "&Apariencia", ThemeName(3)})->trigger();
    EXPECT_EQ(Saved("Historial/Ancho").toInt(), 260);
    Item(*form, {"&Ver", "Mostrar &historial"})->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Part(form.get(), QStringLiteral("historyPanel"))->width(), 260);
}

// "Anotar cada paso": chained operators and the memory keys write their
// lines while it is ticked; the settings file keeps it for the next start.
TEST_P(MenuOptionsTest, EveryStepItemWritesChainsAndMemoryLines) {
    // The bare numbers are digit commands. The run enters 12 + 3, chains another plus that yields
    // 15, adds the 15 to an empty memory, then enters 4 and equals for 19.
    const QList<int> basket = {cmdClearAll, 1, 2, cmdAdd, 3, cmdAdd, cmdMemAdd, 4, cmdEquals};
    {
        auto form = NewForm(GetParam());
        QAction* item = Item(*form, {"&Ver", "Anotar &cada paso"});
        for (int c : basket)
            form->ExecuteCommand(c);
        // With the option off, the intermediate sum and the memory key leave no line. The last
        // line still starts from 15, the result carried over by the chained plus.
        EXPECT_EQ(form->HistoryLines(), QStringList{"15 + 4 = 19"});

        item->trigger();
        EXPECT_TRUE(item->isChecked());
        EXPECT_EQ(Saved("Historial/CadaPaso").toString(), "1");
        // Removes the line from the first run, so the list compared below holds just what the
        // second run wrote. Clearing the memory is part of the basket itself.
        form->ClearHistoryClick();
        for (int c : basket)
            form->ExecuteCommand(c);
        EXPECT_EQ(form->HistoryLines(),
                  QStringList({"12 + 3 = 15", "M+ 15 (memoria 15)", "15 + 4 = 19"}));
    }
    // A second start on the same file. Keeping the history is off by default, so this window
    // begins with an empty list, and the MC line must be its first.
    auto form = NewForm(GetParam());
    QAction* item = Item(*form, {"&Ver", "Anotar &cada paso"});
    EXPECT_TRUE(item->isChecked());
    form->ExecuteCommand(cmdMemClear);
    EXPECT_EQ(form->HistoryLines(), QStringList{"MC (memoria 0)"});
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(Saved("Historial/CadaPaso").toString(), "0");
    form->ExecuteCommand(cmdMemClear);
    // The count stays at 1 because the second MC came after the option was switched off, while the
    // line already written is left in place.
    EXPECT_EQ(form->HistoryLines().size(), 1);
}

// "Siempre visible" gives the shown window the stay-on-top hint at once,
// keeps it on the screen, and is kept for the next start.
TEST_P(MenuOptionsTest, StayOnTopItemKeepsTheWindowAbove) {
    {
        auto form = NewForm(GetParam());
        QAction* item = Item(*form, {"&Ver", "&Siempre visible"});
        // An item hidden on some platform would make the rest of the test pointless, so it is
        // checked before being triggered.
        ASSERT_TRUE(item->isVisible());
        item->trigger();
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        // Qt hides a window when its flags are changed while it is shown, so this holds only if
        // the window is shown again after the hint is set. The same goes for taking the hint away
        // further down.
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Saved("Ventana/SiempreVisible").toString(), "1");
    }
    // The next start must apply the hint as well as the tick, hence both checks on a window whose
    // item has not been triggered yet.
    auto form = NewForm(GetParam());
    QAction* item = Item(*form, {"&Ver", "&Siempre visible"});
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Saved("Ventana/SiempreVisible").toString(), "0");
}

TEST_P(MenuOptionsTest, KeyTogglesRebuildTheBottomRow) {
    auto form = NewForm(GetParam());
    // Makes sure the 00 key is absent at the start, so that its later appearance can be put down
    // to the menu item.
    ASSERT_FALSE(LastRowCommands(*form).contains(cmdDoubleZero));

    // The 000 key is switched on alone first, then 00 joins it, then 000 goes again. This shows
    // that the two options are independent and that each rebuild takes account of both.
    Item(*form, {"&Ver", "&Mostrar botón 000"})->trigger();
    EXPECT_TRUE(LastRowCommands(*form).contains(cmdTripleZero));
    EXPECT_TRUE(Item(*form, {"&Ver", "&Mostrar botón 000"})->isChecked());
    EXPECT_EQ(Saved("Opciones/Boton000").toString(), "1");

    Item(*form, {"&Ver", "Mostrar botón &00"})->trigger();
    EXPECT_TRUE(LastRowCommands(*form).contains(cmdDoubleZero));
    EXPECT_TRUE(Item(*form, {"&Ver", "Mostrar botón &00"})->isChecked());
    EXPECT_EQ(Saved("Opciones/Boton00").toString(), "1");
    QList<int> row = LastRowCommands(*form);
    EXPECT_TRUE(row.contains(cmdDoubleZero));
    EXPECT_TRUE(row.contains(cmdTripleZero));

    Item(*form, {"&Ver", "&Mostrar botón 000"})->trigger();
    EXPECT_FALSE(LastRowCommands(*form).contains(cmdTripleZero));
    EXPECT_FALSE(Item(*form, {"&Ver", "&Mostrar botón 000"})->isChecked());
    // Switching off writes an explicit "0" instead of dropping the entry, which a string
    // comparison can tell apart from an absent key.
    EXPECT_EQ(Saved("Opciones/Boton000").toString(), "0");
    row = LastRowCommands(*form);
    EXPECT_TRUE(row.contains(cmdDoubleZero));
    EXPECT_FALSE(row.contains(cmdTripleZero));
}

TEST_P(MenuOptionsTest, ThemeAndFontSizeItems) {
    auto form = NewForm(GetParam());

    Item(*form, {"&Ver", "&Apariencia", ThemeName(4)})->trigger();
    // The display's palette shows that the theme was applied at once to the open window, besides
    // being ticked and saved.
    EXPECT_EQ(DisplayField(form.get())->palette().color(QPalette::Base),
              ToQColor(GetTheme(4).DisplayBg));
    EXPECT_EQ(Ticked(*form, "&Apariencia"), QStringList{"Verde"});
    EXPECT_EQ(Saved("Opciones/Tema").toInt(), 4);
    // Choosing the ticked theme again keeps it ticked.
    Item(*form, {"&Ver", "&Apariencia", ThemeName(4)})->trigger();
    // Triggering a ticked checkable action could untick it. The exclusive group prevents that, so
    // one theme stays chosen.
    EXPECT_EQ(Ticked(*form, "&Apariencia"), QStringList{"Verde"});

    // One step after the other: a preset size is ticked, a size between them is not.
    struct Step {
        const char* Item;
        int Size;
        QStringList Ticked;
    };
    // The steps build on each other and cannot be reordered: 14 is chosen directly, one step down
    // gives 13, which has no item and so no tick, and one step up brings back 14 with its tick.
    const Step steps[] = {
        {"14 pt", 14, {"14 pt"}},
        {"&Disminuir", 13, {}},
        {"&Aumentar", 14, {"14 pt"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Item);
        Item(*form, {"&Ver", "Le&tra del historial", s.Item})->trigger();
        EXPECT_EQ(HistoryFontSize(form.get()), s.Size);
        EXPECT_EQ(Ticked(*form, "Le&tra del historial"), s.Ticked);
        // Sizes between the presets are saved too, so the next start can restore 13 as well as 14.
        EXPECT_EQ(Saved("Historial/TamLetra").toInt(), s.Size);
    }
}

// Runs each option test twice, with false for normal and true for pick mode. The lambda supplies
// the suffix that names the two runs in the test report.
INSTANTIATE_TEST_SUITE_P(BothModes, MenuOptionsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Pick" : "Normal"; });

TEST_F(MenusTest, ShortcutsReachTheirItems) {
    // Shown and active, since Qt delivers shortcuts to the active window's actions.
    auto form = NewForm();

    QTest::keyClick(form.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(HistoryList(form.get())->isVisible());
    EXPECT_FALSE(Part(form.get(), QStringLiteral("historyPanel"))->isVisible());
    QTest::keyClick(form.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(HistoryList(form.get())->isVisible());

    // Starts at 24 so that one step up reaches 25, a size without an item of its own. The tick has
    // to disappear at 25 and come back at 24.
    Item(*form, {"&Ver", "Le&tra del historial", "24 pt"})->trigger();
    QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(HistoryFontSize(form.get()), 25);
    EXPECT_EQ(Ticked(*form, "Le&tra del historial"), QStringList{});
    EXPECT_EQ(Saved("Historial/TamLetra").toInt(), 25);
    QTest::keyClick(form.get(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(HistoryFontSize(form.get()), 24);
    EXPECT_EQ(Ticked(*form, "Le&tra del historial"), QStringList{"24 pt"});
    // The main keyboard's + and -: + is its own key on a Spanish keyboard,
    // Mayús+= on a US one.
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Size;
    } fontKeys[] = {
        {Qt::Key_Minus, Qt::ControlModifier, 23},
        {Qt::Key_Plus, Qt::ControlModifier, 24},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 25},
        {Qt::Key_Minus, Qt::ControlModifier, 24},
        // Ctrl+Mayús+- is "_" on a US keyboard, a key of no item.
        {Qt::Key_Underscore, Qt::ControlModifier | Qt::ShiftModifier, 24},
    };
    for (const auto& k : fontKeys) {
        QTest::keyClick(form.get(), k.Key, k.Modifiers);
        // The size is checked after every key, so a wrong step is reported with the key that
        // caused it instead of surfacing as a wrong total.
        EXPECT_EQ(HistoryFontSize(form.get()), k.Size) << k.Key << " " << k.Modifiers;
    }
    EXPECT_EQ(Saved("Historial/TamLetra").toInt(), 24);

    QTest::keyClicks(form.get(), "12");
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");
    // The entry still shows 12 when the paste comes. The expected "345" shows that pasted text
    // replaces the entry and is not appended to it as 12345.
    QGuiApplication::clipboard()->setText("345");
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(DisplayText(form.get()), "345");
}

TEST_F(MenusTest, CtrlEnterReturnsTheResultOnlyInPickMode) {
    // Return on the main keyboard and Enter on the keypad are different keys to Qt, and the second
    // also carries the keypad modifier. Both have to lead to the same item.
    const QKeyCombination enters[] = {
        Qt::ControlModifier | Qt::Key_Return,
        Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Enter,
    };
    for (const QKeyCombination enter : enters) {
        for (const bool pick : {false, true}) {
            SCOPED_TRACE(QKeySequence(enter).toString().toStdString());
            SCOPED_TRACE(pick ? "pick mode" : "not in pick mode");
            // A pick-mode round writes this file, and the next key starts again in normal mode.
            // Left in place, it would look as if normal mode had returned a result.
            QFile::remove(Out);
            auto form = NewForm(pick);
            EXPECT_EQ(Item(*form, {"&Archivo", "&Devolver resultado"})->isEnabled(), pick);
            // The sum is left unfinished on purpose. In pick mode the confirm has to complete it
            // to 8, while in normal mode the display stays at the 3 just typed.
            QTest::keyClicks(form.get(), "5+3");
            QTest::keyClick(form.get(), enter.key(), enter.keyboardModifiers());
            EXPECT_EQ(form->isVisible(), !pick);
            // The confirm completes the sum; elsewhere the keys do nothing.
            EXPECT_EQ(DisplayText(form.get()), pick ? "8" : "3");
            QFile f(Out);
            // Existence is tested before the content, so normal mode is held to writing nothing
            // and pick mode to writing something.
            EXPECT_EQ(f.exists(), pick);
            if (pick && f.open(QIODevice::ReadOnly)) {
                // The result is one line with a carriage return and line feed, compared as raw
                // bytes because a text-mode read would hide the line ending.
                EXPECT_EQ(f.readAll(), QByteArray("8\r\n"));
            }
        }
    }
}

TEST_F(MenusTest, ReturnResultItemInPickMode) {
    auto form = NewForm(true);
    // Here the sum is already completed with "=", unlike in the shortcut test. The item must hand
    // over the finished 42 as it stands.
    QTest::keyClicks(form.get(), "7*6=");
    Item(*form, {"&Archivo", "&Devolver resultado"})->trigger();
    EXPECT_FALSE(form->isVisible());
    QFile f(Out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("42\r\n"));
}

TEST_F(MenusTest, SalirClosesLikeTheCloseBox) {
    for (bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "pick mode" : "normal");
        // Clears what the normal round saved. Otherwise the pick round would find that file and
        // seem to have written settings of its own.
        QFile::remove(Ini);
        auto form = NewForm(pick);
        QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_FALSE(form->isVisible());
        // Leaving in normal mode saves the settings. In pick mode the window closes without
        // creating the file.
        EXPECT_EQ(QFile::exists(Ini), !pick);
        // Quitting is not confirming, so no result is written in pick mode either.
        EXPECT_FALSE(QFile::exists(Out));
    }
}

TEST_F(MenusTest, AboutItemShowsAFreshDialogAndWritesNothing) {
    auto form = NewForm();
    QAction* about = Item(*form, {"A&yuda", "&Acerca de..."});
    // Two rounds show that the dialog can be opened again after it was closed and that each
    // showing is cleaned up on its own.
    for (int i = 0; i < 2; ++i) {
        QPointer<TAboutF> shown;
        // Has to exist before the item is triggered, as the dialog is answered while trigger() is
        // still running. The ASSERT inside returns from the callback alone, so the test goes on to
        // the checks below.
        ModalDriver driver({[&](QWidget* w) {
            shown = qobject_cast<TAboutF*>(w);
            ASSERT_NE(shown, nullptr);
            shown->AceptarBtn->click();
        }});
        about->trigger();
        // Fatal because an empty pointer further down proves nothing if no dialog was ever shown.
        ASSERT_TRUE(driver.Done()) << "no About box was shown";
        EXPECT_EQ(driver.Unexpected, 0);
        EXPECT_TRUE(shown.isNull()) << "the dialog outlived its showing";
    }
    // The dialog must not linger as a child of the window, where each showing would add another
    // one until the program ends.
    EXPECT_TRUE(form->findChildren<TAboutF*>().isEmpty());
    EXPECT_FALSE(QFile::exists(Ini));
}

} // namespace
