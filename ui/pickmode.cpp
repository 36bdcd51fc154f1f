// Pick mode: another program starts the calculator, the user computes a value
// and confirms it, and the value goes back through a result file.
#include "pickmode.h"
#include "savefile.h"
#include "window.h"

#include <QAction>
#include <QEventLoop>
#include <QThread>

#include <memory>

namespace {

// Writes the result file on a thread of its own while the window goes on
// answering: a lock that another program holds on it, a slow disk or a slow
// reader of a FIFO never freezes the window.
TSaveResult WriteResultFileAside(const TSaveTarget& target, const TDecimal& value) {
    TSaveResult saved = TSaveResult::Success();
    const std::unique_ptr<QThread> writer(
        QThread::create([&saved, &target, &value] { saved = target.Save(ResultFileText(value)); }));
    QEventLoop loop;
    QObject::connect(writer.get(), &QThread::finished, &loop, &QEventLoop::quit);
    writer->start();
    loop.exec();
    // The loop also ends when the program is asked to quit; the write itself
    // is bounded.
    writer->wait();
    return saved;
}

} // namespace

QByteArray ResultFileText(const TDecimal& value) {
    // The error state reads as 0; a value that is not finite has no number text.
    QByteArray text =
        QByteArray::fromStdString(FormatNumber(value.IsFinite() ? value : TDecimal(), "."));
    text.append("\r\n");
    return text;
}

TSaveResult WriteResultFile(const QString& path, const TDecimal& value) {
    // The caller must find either the whole new line or the file as it was.
    return SaveWholeFile(path, ResultFileText(value));
}

void TfrmCalc::SetPickMode(bool on) {
    FPickMode = on;
    FAcceptPanel->setVisible(on);
    FMenuReturnResult->setEnabled(on);
    setWindowTitle(on ? QStringLiteral("Calculadora - seleccionar valor")
                      : QStringLiteral("Calculadora"));
}

void TfrmCalc::SetOutFile(const QString& path) {
    FOutFile = path;
    // The folder as it is now: one put in its place later is not written.
    FOutTarget = path.isEmpty() ? TSaveTarget() : TSaveTarget(path);
}

void TfrmCalc::SetInitialValue(const TDecimal& value) {
    FEngine->SetValue(value);
    UpdateDisplay();
}

void TfrmCalc::ReturnResult() {
    // Confirmed again while the first value is being written.
    if (FWritingResult)
        return;
    const TDecimal x = FEngine->EntryValue();
    FWritingResult = true;
    // No message: the caller learns of a failure from the exit code.
    if (!FOutFile.isEmpty() && !WriteResultFileAside(FOutTarget, x))
        FResultNotWritten = true;
    FWritingResult = false;
    close();
}

int TfrmCalc::ExitCode() const {
    return FResultNotWritten ? 2 : 0;
}

void TfrmCalc::ReturnResultClick() {
    ReturnResult();
}
