// Test access to the window's state that nothing on screen shows.
#pragma once

#include "window.h"

struct TfrmCalcProbe : TfrmCalc {
    using TfrmCalc::TfrmCalc;

    // The engine's values behind the display (the entry as a number, the
    // pending operator, the memory).
    using TfrmCalc::FEngine;
    // Where the settings go, and whether the window has finished starting.
    using TfrmCalc::FIniPath;
    using TfrmCalc::FReady;
    // The result file named on the command line.
    using TfrmCalc::FOutFile;
};
