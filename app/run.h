// One run of the calculator: the window built for the command line, and the
// pick-mode session that takes the value the user confirms.
#pragma once

#include "decimal.h"
#include "savefile.h"
#include "window.h"

#include <QString>
#include <QStringList>
#include <memory>

// The caller's side of pick mode: the result file it named, and the exit code
// that tells it whether a confirmed value got there.
class TPickSession {
public:
    // The result file's folder is looked up now, once: a folder put in its
    // place later is not written.
    explicit TPickSession(const QString& outFile = QString())
        : FOutFile(outFile), FOutTarget(outFile.isEmpty() ? TSaveTarget() : TSaveTarget(outFile)) {}

    const QString& OutFile() const { return FOutFile; }
    // Writes the confirmed value to the result file, when one was named, on a
    // thread of its own while the window goes on answering. A failure says,
    // for the user, where the value did not go and why; it stands until a
    // later delivery succeeds.
    TSaveResult Deliver(const TDecimal& value);
    // 2 while the last confirmed value could not be written, 0 otherwise.
    int ExitCode() const { return FNotWritten ? 2 : 0; }

private:
    QString FOutFile;
    TSaveTarget FOutTarget;
    bool FNotWritten = false;
};

// A run: the session, and the window that reports to it.
struct TCalculatorRun {
    TPickSession Session;
    // Declared after the session it reports to, so it goes first.
    std::unique_ptr<TfrmCalc> Window;
};

// Builds the main window for the parameters (pick mode, start value, result
// file) with its settings in iniPath. The window is not shown.
std::unique_ptr<TCalculatorRun> StartCalculator(const QStringList& args, const QString& iniPath);
