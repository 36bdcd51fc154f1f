#include "run.h"
#include "cmdline.h"
#include "resultfile.h"

#include <QDir>
#include <QEventLoop>
#include <QThread>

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

TSaveResult TPickSession::Deliver(const TDecimal& value) {
    if (FOutFile.isEmpty())
        return TSaveResult::Success();
    const TSaveResult saved = WriteResultFileAside(FOutTarget, value);
    FNotWritten = !saved.Ok();
    if (saved.Ok())
        return saved;
    QString reason = saved.Error();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    // A path too long to read in a box keeps its start and its file name.
    QString where = QDir::toNativeSeparators(FOutFile);
    constexpr qsizetype Longest = 200;
    if (where.size() > Longest)
        where = where.left(Longest / 2) + QChar(0x2026) + where.right(Longest / 2 - 1);
    return TSaveResult::Failure(
        QStringLiteral("No se pudo devolver el resultado a %1: %2.").arg(where, reason));
}

std::unique_ptr<TCalculatorRun> StartCalculator(const QStringList& args, const QString& iniPath) {
    const TCommandLine line = ReadCommandLine(args, TNumberFormat::Current());
    auto run = std::make_unique<TCalculatorRun>();
    run->Session = TPickSession(line.OutFile);
    run->Window = std::make_unique<TfrmCalc>(nullptr, iniPath);
    TPickSession& session = run->Session;
    run->Window->OnResult = [&session](const TDecimal& value) { return session.Deliver(value); };
    run->Window->SetPickMode(line.Pick);
    if (line.StartValue)
        run->Window->SetInitialValue(*line.StartValue);
    return run;
}
