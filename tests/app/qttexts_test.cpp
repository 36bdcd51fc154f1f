// Qt's save and print dialogs as the program shows them: no text left in
// English, whatever Qt's own Spanish catalogue lacks.
#include "keys.h"
#include "qttexts.h"
#include "startup.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Every text a user can meet in the dialog, hidden parts and tooltips too, in
// the order of the widget tree.
QStringList TextsOf(QWidget* root) {
    QStringList texts{root->windowTitle()};
    for (QWidget* w : root->findChildren<QWidget*>()) {
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
    }
    for (QAction* action : root->findChildren<QAction*>())
        texts << action->text();
    return texts;
}

QStringList DialogTexts() {
    QStringList texts;
    {
        QFileDialog save(nullptr, QString(), QDir::rootPath());
        // The dialog Qt shows where the desktop offers none of its own.
        save.setOption(QFileDialog::DontUseNativeDialog);
        save.setAcceptMode(QFileDialog::AcceptSave);
        texts << TextsOf(&save);
    }
    {
        QPrinter printer;
        QPrintDialog print(&printer);
        texts << TextsOf(&print);
    }
    // The save dialog's type column.
    const QAbstractFileIconProvider icons;
    texts << icons.type(QFileInfo(QDir::tempPath())) << icons.type(QFileInfo(QDir::rootPath()));
    return texts;
}

// Texts that read the same in both languages, or are no words at all.
bool SameInSpanish(const QString& text) {
    static const QRegularExpression noWord(QStringLiteral("^[^A-Za-z]*$"));
    return noWord.match(text).hasMatch() || text == QLatin1String("Color");
}

TEST(QtTexts, TheSaveAndPrintDialogsShowNoEnglishText) {
    const QString catalog =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm");
    if (!QFileInfo::exists(catalog))
        GTEST_SKIP() << "no " << catalog.toStdString();
    // Before any translator is installed: what Qt says in English.
    const QStringList english = DialogTexts();
    SetUpApplication(*qApp);
    const QStringList shown = DialogTexts();
    ASSERT_EQ(shown.size(), english.size());
    QStringList left;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (shown[i] == english[i] && !SameInSpanish(shown[i]) && !left.contains(shown[i]))
            left << shown[i];
    EXPECT_TRUE(left.isEmpty()) << "still in English: " << left.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Carpeta")));
}

// Qt writes a menu's shortcut with the key names that the keys' hints use
// ("Tecla: Mayús+Esc"), so that a key reads the same everywhere.
TEST(QtTexts, ShortcutsNameTheirKeysAsTheHintsDo) {
    TQtTextsEs spanish;
    QCoreApplication::installTranslator(&spanish);
    for (const TKeyDef& key : KeyTable()) {
        const TKeyboardKey& pressed = key.Keyboard[0];
        if (pressed.Key == 0)
            continue;
        const QKeySequence sequence(QKeyCombination(pressed.Modifiers, Qt::Key(pressed.Key)));
        // "Intro o =": the pressed key comes first.
        EXPECT_EQ(sequence.toString(QKeySequence::NativeText),
                  QString::fromUtf8(key.KeyName).section(QStringLiteral(" o "), 0, 0))
            << key.SpokenName;
    }
    QCoreApplication::removeTranslator(&spanish);
}

#ifdef Q_OS_UNIX
// With no file descriptor left, the catalogue's own open fails and Qt asks
// for the error text ("Too many open files") from inside the load: the
// answer comes without the catalogue instead of the load waiting on itself.
TEST(QtTexts, ACatalogueThatCannotBeOpenedAnswersAll) {
    EXPECT_EXIT(
        {
            // Guards against a hang: a request that waits on itself never ends.
            ::alarm(60);
            TQtTextsEs spanish;
            QCoreApplication::installTranslator(&spanish);
            struct rlimit files {};
            ::getrlimit(RLIMIT_NOFILE, &files);
            files.rlim_cur = 0;
            ::setrlimit(RLIMIT_NOFILE, &files);
            const QString text = QCoreApplication::translate("QIODevice", "Too many open files");
            std::_Exit(text.isEmpty() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace
