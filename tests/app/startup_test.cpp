#include "startup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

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

#ifdef Q_OS_UNIX
// The configuration folder of the packaged build, under the environments
// that callers start it with.
TEST(UserSettingsFilePath, FollowsTheXdgRulesAndTheUserDatabase) {
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    const QString database = QString::fromLocal8Bit(entry->pw_dir);
    const struct {
        const char* Home; // null: unset
        const char* Xdg;  // null: unset
        QString Expected;
    } cases[] = {
        {"/h", nullptr, "/h/.config/calculadora/calculadora.ini"},
        {"/h", "/x/conf", "/x/conf/calculadora/calculadora.ini"},
        {"/h", "conf", "/h/.config/calculadora/calculadora.ini"},
        {"/h", "", "/h/.config/calculadora/calculadora.ini"},
        {nullptr, nullptr, database + "/.config/calculadora/calculadora.ini"},
        {"", "relative", database + "/.config/calculadora/calculadora.ini"},
    };
    for (const auto& c : cases) {
        if (c.Home)
            qputenv("HOME", c.Home);
        else
            qunsetenv("HOME");
        if (c.Xdg)
            qputenv("XDG_CONFIG_HOME", c.Xdg);
        else
            qunsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(UserSettingsFilePath(), c.Expected)
            << (c.Home ? c.Home : "(unset)") << " " << (c.Xdg ? c.Xdg : "(unset)");
    }
    qputenv("HOME", savedHome);
    if (hadXdg)
        qputenv("XDG_CONFIG_HOME", savedXdg);
    else
        qunsetenv("XDG_CONFIG_HOME");
}
#endif

} // namespace
