#include "cmdline.h"
#include "deferredicons.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    const QStringList args = ProcessArguments(argc, argv);

    // Qt sees only the program's name: its own options (-reverse, -platform,
    // -qwindowgeometry...) are parameters like any other, and ignored.
    // Qt 6 scales to the screen's pixel density by itself, .ui forms included.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    InstallDeferredIconStyle();

    const std::unique_ptr<TfrmCalc> form = StartCalculator(args);
    form->show();
    app.exec();
    return 0;
}
