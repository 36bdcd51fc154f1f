// main() of the Qt tests: one QApplication for the whole run, headless unless
// the caller chose a platform.
#include "deferredicons.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    // Qt for Windows is built without the offscreen platform: there the
    // tests show real windows. The system's file dialog has no widgets for
    // a test to fill in, so Qt's own stands in for it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    // The style the program runs with, so the painted pixels are its own.
    InstallDeferredIconStyle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
