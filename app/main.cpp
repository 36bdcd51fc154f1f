#include "cmdline.h"
#include "deferredicons.h"
#include "display.h"
#include "run.h"
#include "settingsplace.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    SetUpProcessLimits();
    KeepStandardStreamsOpen();
    const QStringList args = ProcessArguments(argc, argv);

    // --help and --version answer without a window, so without a display.
    if (const std::optional<int> code = AnswerTerminalOption(args))
        return *code;
    if (const std::optional<int> code = RefuseTooFewFiles())
        return *code;
    MarkRunning();

    // Qt sees only the program's name: its own options (-reverse, -platform,
    // -qwindowgeometry...) are parameters like any other, and ignored.
    // Qt 6 scales to the screen's pixel density by itself, .ui forms included.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const std::unique_ptr<QApplication> app = OpenApplication(qtArgc, qtArgv);
    EndOnFatalMessages();
    InstallDeferredIconStyle();
    SetUpApplication(*app);

    const std::unique_ptr<TCalculatorRun> run = StartCalculator(args, SettingsFilePath());
    run->Window->show();
    app->exec();
    return run->Session.ExitCode();
}
