#include "startup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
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

} // namespace
