#include "cmdline.h"
#include "deferredicons.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Taken first: QApplication removes the options it knows from argv.
    const QStringList args = ProcessArguments(argc, argv);

    // Qt 6 scales to the screen's pixel density by itself, .ui forms included.
    QApplication app(argc, argv);
    InstallDeferredIconStyle();

    const std::unique_ptr<TfrmCalc> form = StartCalculator(args);
    form->show();
    app.exec();
    return 0;
}
