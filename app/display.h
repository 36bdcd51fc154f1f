// Starting Qt's GUI where there may be no display.
#pragma once

#include <QApplication>
#include <memory>

// The exit code of a start without a display, agreed with the programs that
// start the calculator.
inline constexpr int NoDisplayExitCode = 1;

// Creates the application. Where Qt finds no display to open (no DISPLAY and
// no WAYLAND_DISPLAY, or one that does not answer) it would print its own
// English texts and abort; instead the process prints "calculadora: no hay
// pantalla disponible" on standard error and ends at once with
// NoDisplayExitCode, having written nothing. Qt's messages from a start that
// succeeds are passed on as usual.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);
