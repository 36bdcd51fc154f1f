#include "run.h"
#include "cmdline.h"
#include "resultfile.h"

void TPickSession::Deliver(const TDecimal& value) {
    if (!FOutFile.isEmpty() && !WriteResultFile(FOutFile, value))
        FNotWritten = true;
}

std::unique_ptr<TCalculatorRun> StartCalculator(const QStringList& args, const QString& iniPath) {
    const TCommandLine line = ReadCommandLine(args, TNumberFormat::Current());
    auto run = std::make_unique<TCalculatorRun>();
    run->Session = TPickSession(line.OutFile);
    run->Window = std::make_unique<TfrmCalc>(nullptr, iniPath);
    TPickSession& session = run->Session;
    run->Window->OnResult = [&session](const TDecimal& value) { session.Deliver(value); };
    run->Window->SetPickMode(line.Pick);
    if (line.StartValue)
        run->Window->SetInitialValue(*line.StartValue);
    return run;
}
