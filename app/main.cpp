#include "cmdline.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Taken first: QApplication removes the options it knows from argv.
    const QStringList args = ProcessArguments(argc, argv);

    // --help and --version answer without a window, so without a display.
    if (AnswerTerminalOption(args))
        return 0;

    // Qt 6 scales to the screen's pixel density by itself, .ui forms included.
    QApplication app(argc, argv);
    SetUpApplication(app);

    const std::unique_ptr<TfrmCalc> form = StartCalculator(args, SettingsFilePath());
    form->show();
    app.exec();
    return 0;
}
