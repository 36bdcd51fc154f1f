#include "display.h"

#include <QList>
#include <cstdio>
#include <cstdlib>

namespace {

struct THeldMessage {
    QtMsgType Type;
    const char* File;
    int Line;
    const char* Function;
    const char* Category;
    QString Text;
};

QList<THeldMessage> HeldMessages;

// Qt ends a start without a usable platform with a fatal message, after
// warnings of its own; the fatal one never returns here.
void HoldWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs("calculadora: no hay pantalla disponible\n", stderr);
        std::fflush(stderr);
        std::_Exit(NoDisplayExitCode);
    }
    HeldMessages.append(
        {type, context.file, context.line, context.function, context.category, text});
}

} // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(HoldWhileOpening);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const THeldMessage& m : std::as_const(HeldMessages))
        previous(m.Type, QMessageLogContext(m.File, m.Line, m.Function, m.Category), m.Text);
    HeldMessages.clear();
    return app;
}
