// main() of the Qt tests: one QApplication for the whole run, headless unless
// the caller chose a platform.
#include "deferredicons.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
#ifndef Q_OS_WIN
    // Qt for Windows is built without the offscreen platform: there the
    // tests show real windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    // The style the program runs with, so the painted pixels are its own.
    InstallDeferredIconStyle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
