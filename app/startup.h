// Program-wide set-up around the main window: the terminal-only options, the
// application's identity on the desktop and Qt's own texts.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QApplication;

// The texts printed by --help and --version, each ending with a newline.
QString UsageText();
QString VersionText();

// Prints the usage or the version to standard output when args ask for one
// and returns the exit code, 0, or 1 when the text could not be written: the
// program then ends without a window. Nothing otherwise.
std::optional<int> AnswerTerminalOption(const QStringList& args);

// Names the application, ties its windows to the desktop entry, gives them the
// program's icon in 16, 32, 48 and 64 pixels once the first one is shown, and
// gives Qt's own widgets and dialogs Spanish texts.
void SetUpApplication(QApplication& app);

// On Windows, marks the program's folder as in use for its installer, which
// then replaces nothing there; nothing elsewhere.
void MarkRunning();

// Raises the soft limit of open files to the hard one and has writes over
// the file size limit fail instead of killing the program. Call it first.
void SetUpProcessLimits();

// Exit code 1, with the reason on standard error, when the open-file limit
// is too low for the program to run; nothing otherwise.
std::optional<int> RefuseTooFewFiles();

// A fatal message of Qt ends the program with exit code 1 and a line on
// standard error, after Qt's own text, instead of an abort.
void EndOnFatalMessages();

// Opens /dev/null onto whichever of the standard input, output and error is
// closed. Call it first in main(), before anything opens a file.
void KeepStandardStreamsOpen();
