#include "run.h"
#include "settingsplace.h"
#include "startup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The application's identity decides the settings folder of the package
// (~/.config/calculadora) and ties the windows to the desktop entry.
TEST(SetUpApplication, NamesTheProgramAndItsDesktopEntry) {
    SetUpApplication(*qApp);
    EXPECT_EQ(QCoreApplication::applicationName(), "calculadora");
    EXPECT_EQ(QCoreApplication::organizationName(), "");
    EXPECT_EQ(QGuiApplication::desktopFileName(), "com.norvale.Calculadora");
}

// Qt's own buttons (save and print dialogs, message boxes) come out in Spanish
// whatever the locale, when Qt's translation is installed.
TEST(SetUpApplication, GivesQtsOwnDialogsSpanishTexts) {
    const QString catalog =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm");
    if (!QFileInfo::exists(catalog))
        GTEST_SKIP() << "no " << catalog.toStdString();
    SetUpApplication(*qApp);
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), "Cancelar");
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().remove(u'&'), "Guardar");
}

// The icon reaches the window once it is on the screen: the drawing's pixels,
// colours and transparency included, in each of its four sizes.
TEST(SetUpApplication, GivesTheShownWindowTheIconInFourSizes) {
    SetUpApplication(*qApp);
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow* handle = window.windowHandle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handle->icon().isNull(); }));
    const QIcon icon = handle->icon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
    for (int size : {16, 32, 48, 64}) {
        SCOPED_TRACE(size);
        const QImage png = QImage(QStringLiteral(CALC_ICON_DIR "/%1x%1/calculadora.png").arg(size))
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(png.isNull());
        const QImage shown =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown.size(), png.size());
        EXPECT_TRUE(shown == png);
    }
}

// A run keeps its settings where this build says: beside the executable, or,
// in the packaged build, in the user's configuration folder.
TEST(SettingsFilePath, TheSettingsLandWhereTheBuildKeepsThem) {
    SetUpApplication(*qApp);
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
#ifdef CALC_USER_SETTINGS
    const QString expected = config.filePath(QStringLiteral("calculadora/calculadora.ini"));
#else
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString expected = exe.absolutePath() + "/" + exe.completeBaseName() + ".ini";
    QFile::remove(expected);
#endif
    StartCalculator({QStringLiteral("calculadora")}, SettingsFilePath())->Window->close();
    EXPECT_TRUE(QFile::exists(expected)) << expected.toStdString();
    QFile::remove(expected);
    if (hadXdg)
        qputenv("XDG_CONFIG_HOME", savedXdg);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

// Qt's fatal messages (a platform that fails after the start) end the run
// with the code of a program that cannot go on, not an abort.
TEST(EndOnFatalMessages, AFatalMessageEndsWithCodeOne) {
    EXPECT_EXIT(
        {
            EndOnFatalMessages();
            qFatal("prueba");
        },
        ::testing::ExitedWithCode(1),
#ifdef Q_OS_WIN
        // A windowed program's Qt messages go to the debugger, not stderr.
        "calculadora: error grave, el programa termina");
#else
        "prueba\n.*calculadora: error grave, el programa termina");
#endif
}

} // namespace
